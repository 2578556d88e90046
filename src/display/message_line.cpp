// The message line on row 24 and the separator bar above it. The editor talks to the
// user here in two ways, an error (bell, bold, abort flag) and a message (normal, sent at
// once); the yes/no question, which reads a key, is command/'s. Whatever they leave on the
// line stays until the key after it has been read (message_pending; read_key blanks the
// line).
#include <algorithm>

#include "buffer/buffer.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/terminal.h"

namespace vorn {

namespace {

// Whether the message line has room for the hint from column on: the cells it takes and
// the one before are blank, or show the hint already.
bool hint_fits(std::string_view hint, std::int64_t column) {
    if (column < 2) return false;
    const ScreenImage& image = editor.terminal.screen;
    const auto row = static_cast<std::size_t>(message_row());
    const auto free_for = [&](std::int64_t at, char wanted) {
        const auto cell = static_cast<std::size_t>(at - 1);
        const unsigned char shown = image.characters[row][cell];
        return (shown == ' ' && image.renditions[row][cell] == 0) || shown == static_cast<unsigned char>(wanted);
    };
    if (!free_for(column - 1, ' ')) return false;
    for (std::size_t i = 0; i < hint.size(); ++i)
        if (!free_for(column + static_cast<std::int64_t>(i), hint[i])) return false;
    return true;
}

}  // namespace

void show_separator() {
    const DrawingPlace saved;
    set_cursor(separator_row(), 1);
    set_rendition(reverse_rendition);
    pad_to(static_cast<std::int16_t>(editor.terminal.screen_width + 1));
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
    editor.message_pending = editor.terminal.cursor_col > 1;
    saved.restore();
    place_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col);
    flush_output();
}

void show_leave_hint(std::string_view hint) {
    if (editor.message_pending) return;
    const std::int64_t column = editor.terminal.screen_width - static_cast<std::int64_t>(hint.size()) + 1;
    // The hint stands whole at the line's right end, a blank after what the line shows, or
    // not at all: cut, or over a prompt or a menu's typed letters, it would garble both.
    if (!hint_fits(hint, column)) {
        editor.display.leave_hint = {};
        return;
    }
    const DrawingPlace saved;
    editor.display.leave_hint = hint;
    editor.display.leave_hint_column = column;
    set_cursor(message_row(), column);
    set_rendition(0);
    put_string(hint);
    saved.restore();
}

void show_working() {
    // While keys typed ahead are handled the screen follows within a second anyway.
    if (output_held()) return;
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
