// Text typed on the message line: the answer to a "?" prompt of a definition and a string
// argument asked for while prompt_arguments is set. Both echo what is typed the same way,
// so DEL can take back exactly the columns a character took.
#include "command/command_internal.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/keyboard.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

// On the message line a tab is named like the other control characters, not spread to
// the next tab stop as in the text window.
constexpr std::string_view tab_name = "<HT>";
constexpr std::string_view cancel_hint = "Esc Esc or ^C cancels";

std::int64_t echo_width(const Character& c) {
    if (c.code == '\t') return static_cast<std::int64_t>(tab_name.size());
    return character_width(c, editor.terminal.cursor_col);
}

}  // namespace

MessageInput begin_message_input() {
    MessageInput input{};
    set_cursor(message_row(), 1);
    editor.message_pending = false;
    set_rendition(bold_rendition);
    return input;
}

void begin_typing(MessageInput& input) {
    set_rendition(0);
    clear_to_eol();
    input.input_col = editor.terminal.cursor_col;
    show_leave_hint(cancel_hint);
}

void echo_input_char(const Character& c) {
    if (c.code == '\t') return put_string(tab_name);
    put_text_character(c);
}

void echo_input_text(std::string_view bytes) {
    echo_input_char(decode_character(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                     editor.text_mode));
}

std::string key_text(std::int16_t key) {
    if (key == typed_character_key) return editor.terminal.typed_character;
    return std::string(1, static_cast<char>(key));
}

void unecho_input_char(const Character& c) {
    const std::int64_t width = echo_width(c);
    const std::int64_t column = editor.terminal.cursor_col - width;
    set_cursor(message_row(), column);
    for (std::int64_t i = 0; i < width; ++i) put_char(' ');
    set_cursor(message_row(), column);
}

void restore_place(const MessageInput& input) { input.saved.restore(); }

void end_message_input(const MessageInput& input) {
    clear_to_eol();  // the hint after the answer
    restore_place(input);
    editor.message_pending = true;
}

void cancel_message_input(const MessageInput& input) {
    input.saved.restore();
    show_error("Cancelled");
}

std::optional<std::uint8_t> read_quoted_key() {
    const std::int16_t key = read_key();
    if (!editor.command.function_key) return static_cast<std::uint8_t>(key);
    ring_bell();
    return std::nullopt;
}

void ring_bell() { out_char(bell); }

}  // namespace vorn
