// "CL": centres the cursor's line between the left and the right margin, by the columns
// it takes on the screen. The line's own indentation is taken out and new indentation put
// in, tabs and spaces as fill_to_column makes them; the cursor stays with the character it
// stood on.
#include <algorithm>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "core/text_mode.h"
#include "display/display.h"
#include "editing/editing.h"
#include "editing/fill_internal.h"
#include "movement/movement.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {


TextBuffer& text() { return *editor.current_text; }

constexpr bool is_blank(std::uint8_t c) { return c == ' ' || c == '\t'; }

std::int64_t line_start() {
    seek(text(), editor.position);
    return find_backward(text(), newline, 1) ? text().position + 1 : 1;
}

// The first position from the cursor on that is not a space or a tab.
std::int64_t after_blanks() {
    std::int64_t p = editor.position;
    seek(text(), p);
    while (p <= text().length && is_blank(next_char(text()))) ++p;
    return p;
}

// Nothing but blanks up to the line's end or the buffer's.
bool nothing_at(std::int64_t p) {
    if (p > text().length) return true;
    seek(text(), p);
    return next_char(text()) == newline;
}

// The columns of the line from the cursor on, its newline counted as one: in Latin-1 text
// its characters, in UTF-8 text the cells they take from the cursor's column (a wide
// character two, a combining mark none).
std::int64_t rest_of_line_width() {
    seek(text(), editor.position);
    const bool line_ends = find_forward(text(), newline, text().length + 1);
    const std::int64_t end = text().position;
    if (!utf8_text()) return end - editor.position;
    const std::int64_t column = editor.terminal.cursor_col;
    seek(text(), editor.position);
    advance_column(line_ends ? end - 1 : end);
    const std::int64_t width = editor.terminal.cursor_col - column + (line_ends ? 1 : 0);
    set_cursor_column(column);
    return width;
}

}  // namespace

void centre_line_command() {
    kept_mark(range_end_mark) = editor.position;
    move_cursor_to(line_start());
    const std::int64_t text_start = after_blanks();
    if (nothing_at(text_start)) {
        move_cursor_to(kept_mark(range_end_mark));
        return show_error("Empty line");
    }
    // A cursor on the line's text stays on its character; a mark there would be left at
    // the line start, before the new indentation.
    const bool on_text = kept_mark(range_end_mark) >= text_start;
    // A line without indentation leaves the register of other deletions as it was.
    if (text_start > editor.position) {
        range_at_cursor();
        set_range_end(text_start, editor.line_number);
        delete_range_to_register(other_register);
    }
    const std::int64_t width = rest_of_line_width();
    // Both divisions truncate; a line wider than the margins starts at column 1.
    const EditingState& ruler = editor.editing;
    const std::int64_t goal = ruler.left_margin + (ruler.right_margin - ruler.left_margin) / 2 - width / 2;
    fill_to_column(static_cast<std::int16_t>(std::max<std::int64_t>(goal, 1)));
    if (on_text) kept_mark(range_end_mark) = std::max(kept_mark(range_end_mark), editor.position);
    move_cursor_to(kept_mark(range_end_mark));
    seek(text(), editor.position);
    mark_buffer_modified();
}

}  // namespace vorn
