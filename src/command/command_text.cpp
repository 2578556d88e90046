// Reading command text: the characters of COM, the numbers and key references ("G"
// optional, "A" or "F", three digits) in it, for the interpreter and for the commands that
// read their own arguments from the same text.
#include "buffer/buffer.h"
#include "command/command.h"
#include "command/command_internal.h"
#include "core/editor_state.h"
#include "display/display.h"

namespace vorn {
namespace {

constexpr std::string_view incomplete = "Incomplete command";

}  // namespace

bool command_text_ended() { return com_buffer.position > com_buffer.length; }

std::uint8_t next_command_char() { return next_char(com_buffer); }

std::uint8_t take_command_char() { return editor.command.command_char = next_command_char(); }

std::int32_t read_number() {
    std::int64_t value = editor.command.command_char - '0';
    for (;;) {
        if (command_text_ended()) return show_error(syntax_error, limited_count(value));
        take_command_char();
        if (!is_digit(editor.command.command_char)) return limited_count(value);
        value = limited_count(value * 10 + (editor.command.command_char - '0'));
    }
}

std::optional<KeyReference> read_key_reference() {
    if (command_text_ended()) return show_error(incomplete, std::nullopt);
    std::uint8_t ch = next_command_char();
    const bool prefixed = ch == 'G';
    if (prefixed) {
        if (command_text_ended()) return show_error(incomplete, std::nullopt);
        ch = next_command_char();
    }
    if (ch != 'A' && ch != 'F') return show_error(syntax_error, std::nullopt);
    const KeyTable table = key_table(prefixed, ch == 'F');
    std::int16_t number = 0;
    for (int digit = 0; digit < 3; ++digit) {
        if (command_text_ended()) return show_error(incomplete, std::nullopt);
        ch = next_command_char();
        if (ch < '0' || ch > '9') return show_error(syntax_error, std::nullopt);
        number = static_cast<std::int16_t>(number * 10 + (ch - '0'));
    }
    // Three digits reach 999; only the entries that can hold a definition may be named.
    if (number >= definable_entries(table)) return show_error("Bad key number", std::nullopt);
    return KeyReference{table, number};
}

}  // namespace vorn
