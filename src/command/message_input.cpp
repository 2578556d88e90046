// Text typed on the message line: the answer to a "?" prompt of a definition and a string
// argument asked for while prompt_arguments is set. Both echo what is typed the same way,
// so DEL can take back exactly the columns a character took.
#include "command/command_internal.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

// On the message line a tab is named like the other control characters, not spread to
// the next tab stop as in the text window.
constexpr std::string_view tab_name = "<HT>";
constexpr std::string_view cancel_hint = "Esc Esc or ^C cancels";

std::int16_t echo_width(std::uint8_t ch) {
    if (draws_as_itself(ch)) return 1;
    if (ch == '\t') return static_cast<std::int16_t>(tab_name.size());
    DisplayFormText form;
    return display_form(ch, form);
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
    input.input_col = editor.cursor_col;
    show_leave_hint(cancel_hint);
}

void echo_input_char(std::uint8_t ch) {
    if (draws_as_itself(ch)) return put_char(ch);
    if (ch == '\t') return put_string(tab_name);
    DisplayFormText form;
    const std::int16_t width = display_form(ch, form);
    put_string(std::string_view(form.data(), static_cast<std::size_t>(width)));
}

void unecho_input_char(std::uint8_t ch) {
    const std::int16_t width = echo_width(ch);
    const std::int64_t column = editor.cursor_col - width;
    set_cursor(message_row(), column);
    for (std::int16_t i = 0; i < width; ++i) put_char(' ');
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
    if (!editor.function_key) return static_cast<std::uint8_t>(key);
    ring_bell();
    return std::nullopt;
}

void ring_bell() { out_char(bell); }

}  // namespace vorn
