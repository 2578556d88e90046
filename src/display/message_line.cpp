// The message line on row 24 and the separator bar above it. The editor talks to the
// user here in three ways: an error (bell, bold, abort flag), a message (normal, sent at
// once) and a yes/no question. Whatever they leave on the line stays until the key after
// it has been read (message_pending; read_key blanks the line).
#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr char bell = 7;

KeySource key_source = read_key;

bool is_yes_or_no(std::int16_t key) {
    return key == 'Y' || key == 'y' || key == 'N' || key == 'n';
}

// The store pulls blocks without knowing the screen; "Working..." reaches it through the
// hook, connected as soon as the display is part of the program.
const bool working_hook_connected = (set_working_hook(show_working), true);

}  // namespace

void set_key_source(KeySource source) { key_source = source != nullptr ? source : read_key; }

std::int16_t read_answer_key() { return key_source(); }

void show_separator() {
    const DrawingPlace saved;
    set_cursor(separator_row(), 1);
    set_rendition(reverse_rendition);
    pad_to(static_cast<std::int16_t>(editor.screen_width + 1));
    set_cursor(message_row(), 1);
    set_rendition(saved.rendition);
    clear_to_eol();
    saved.restore();
}

void show_error(std::string_view message) {
    const DrawingPlace saved;
    set_cursor(message_row(), 1);
    editor.message_pending = true;
    editor.aborted = true;
    set_rendition(bold_rendition);
    out_char(bell);
    put_string(message);
    clear_to_eol();  // in bold, like the message
    saved.restore();
}

void show_message(std::string_view message) {
    const DrawingPlace saved;
    set_cursor(message_row(), 1);
    set_rendition(0);
    put_string(message);
    clear_to_eol();
    editor.message_pending = editor.cursor_col > 1;
    saved.restore();
    place_cursor(editor.cursor_row, editor.cursor_col);
    flush_output();
}

bool ask_yes_no(std::string_view question) {
    const DrawingPlace saved;
    set_cursor(message_row(), 1);
    set_rendition(bold_rendition);
    put_string(question);
    clear_to_eol();
    editor.message_pending = false;  // read_key must not blank the question
    std::int16_t key = key_source();
    while (editor.function_key || !is_yes_or_no(key)) {
        out_char(bell);
        key = key_source();
    }
    put_char(static_cast<std::uint8_t>(key));
    saved.restore();
    flush_output();
    editor.message_pending = true;
    return key == 'Y' || key == 'y';
}

void show_working() {
    const DrawingPlace saved;
    set_cursor(message_row(), 1);
    set_rendition(0);
    put_string("Working...");
    clear_to_eol();
    editor.message_pending = false;
    flush_output();
    // Gone from the image already, so the next flush takes it off the terminal.
    set_cursor(message_row(), 1);
    clear_to_eol();
    saved.restore();
}

}  // namespace vorn
