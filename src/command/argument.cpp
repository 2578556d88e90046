// String arguments of commands: read from the command text between two delimiters, or,
// while prompt_arguments is set (the menus), typed by the user on the message line.
#include "command/command.h"
#include "command/command_internal.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/keyboard.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::string_view missing_delimiter = "Missing delimiter";

// Whatever character comes first is the delimiter, so it cannot occur in the text: "/a b/" gives
// "a b", and "//" an empty argument. COM is left just after the closing delimiter.
void argument_from_command_text() {
    if (command_text_ended()) return show_error(missing_delimiter);
    const std::uint8_t delimiter = next_command_char();
    editor.command.argument_text.clear();
    for (;;) {
        if (command_text_ended()) return show_error(missing_delimiter);
        const std::uint8_t ch = next_command_char();
        if (ch == delimiter) return;
        // Tested after the delimiter, so a text that fills the argument exactly is still accepted
        // when its delimiter follows.
        if (editor.command.argument_text.size() == argument_capacity) return show_error("Too long command argument");
        editor.command.argument_text.push_back(static_cast<char>(ch));
    }
}

// Takes the bytes of one key whole or not at all, so a UTF-8 sequence is never cut at the limit,
// which counts bytes.
void type_argument_char(std::string_view bytes) {
    // The argument holds no more.
    if (editor.command.argument_text.size() + bytes.size() > argument_capacity) return ring_bell();
    editor.command.argument_text += bytes;
    echo_input_text(bytes);
}

void argument_typed(std::string_view prompt) {
    MessageInput input = begin_message_input();
    put_string(prompt);
    begin_typing(input);
    editor.command.argument_text.clear();
    for (;;) {
        const std::int16_t key = read_key();
        // Must come before the comparisons below: read_key returns n for function key n, which
        // could equal the code of Return or DEL.
        if (editor.command.function_key || editor.command.prefixed) {
            ring_bell();
        } else if (key == return_key) {
            return end_message_input(input);
        } else if (is_cancel_key(key, false)) {
            return cancel_message_input(input);
        } else if (key == del_key) {
            // With nothing typed DEL does nothing, so the prompt is not eaten into.
            if (!editor.command.argument_text.empty()) {
                const Character last = last_character(editor.command.argument_text);
                unecho_input_char(last);
                // Drops all the bytes of the character, so one DEL takes back a two-byte character
                // whole.
                editor.command.argument_text.resize(editor.command.argument_text.size() - static_cast<std::size_t>(last.length));
            }
        } else if (key == quote_key) {
            if (const std::optional<std::uint8_t> quoted = read_quoted_key()) type_argument_char(std::string(1, static_cast<char>(*quoted)));
        } else {
            type_argument_char(key_text(key));
        }
    }
}

}  // namespace

// The prompt is used only when the argument is typed. After a failure argument_text may hold a
// partial or earlier text, so callers must go by the abort flag.
void get_argument(std::string_view prompt) {
    if (editor.prompt_arguments) return argument_typed(prompt);
    argument_from_command_text();
}

}  // namespace vorn
