// "TF": fills the text of an entity between the margins. The cursor walks the range word
// by word: a single line break between two words becomes a space, a word that ends beyond
// the right margin goes to a new line that starts at wrap_column, and blank lines (two
// line breaks or more) stay, so paragraphs keep apart. The window follows the cursor as
// it goes, as it does for word wrap.
#include "buffer/buffer.h"
#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "editing/editing.h"
#include "editing/fill_internal.h"
#include "editing/insert_internal.h"
#include "movement/movement.h"

namespace vorn {
namespace {

constexpr std::uint8_t form_feed = 12;

TextBuffer& text() { return *editor.current_text; }

constexpr bool is_white(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == form_feed || c == newline;
}

// The characters from the cursor on that are all white or all not, up to the end of the
// text to fill.
struct Run {
    std::int64_t end = 0;       // first position after the run
    std::int64_t newlines = 0;  // line breaks in it
};

Run run_at_cursor(bool white) {
    const std::int64_t limit = kept_mark(range_end_mark);
    Run run{editor.position, 0};
    seek(text(), run.end);
    while (run.end < limit) {
        const std::uint8_t c = next_char(text());
        if (is_white(c) != white) break;
        if (c == newline) ++run.newlines;
        ++run.end;
    }
    return run;
}

// A new line at the cursor, the rest of the line moved onto it and indented to
// wrap_column; the white space before the cursor stays at the end of the line above.
// When the cursor's place to return to is here (a fill from the cursor breaking before
// its first word), it goes on with the word: a mark at the cursor would stay before the
// break, at the end of the line above.
void break_line() {
    const bool returns_here = kept_mark(return_mark) == editor.position;
    break_line_at_cursor();
    if (returns_here) kept_mark(return_mark) = editor.position;
}

// The run of white space, holding one line break, becomes one space. The space goes in
// first: a mark on the word after the run then stays on that word, where a mark at the
// cursor would stay before a space inserted after the deletion.
void join_lines(const Run& run) {
    self_insert(' ');
    range_at_cursor();
    set_range_end(run.end + 1, editor.line_number + run.newlines);
    delete_range_to_register(other_register);
}

// Each returns whether it broke the line before the word that comes next.

bool fill_white() {
    const Run run = run_at_cursor(true);
    // White space at the end of the text to fill stays as it is: joining or breaking
    // there would take in the text after the range.
    if (run.end == kept_mark(range_end_mark)) {
        move_cursor_to(run.end);
        return false;
    }
    if (run.newlines == 1) {
        join_lines(run);
    } else {
        move_cursor_to(run.end);
    }
    if (editor.terminal.cursor_col <= editor.editing.right_margin) return false;
    break_line();
    return true;
}

// A word may end in the right margin's own column. A word that was carried to a new line
// and still does not fit stays there: when wrap_column is right of the left margin,
// breaking before it again would never end.
bool fill_word(bool carried) {
    const std::int64_t start_col = editor.terminal.cursor_col;
    const std::int64_t start = editor.position;
    move_cursor_to(run_at_cursor(false).end);
    if (editor.terminal.cursor_col - 1 <= editor.editing.right_margin) return false;
    // A word that starts at or left of the left margin is never moved.
    if (carried || start_col <= editor.editing.left_margin) return false;
    move_cursor_to(start);
    break_line();
    return true;
}

}  // namespace

void fill_command() {
    read_entity_argument();
    if (editor.aborted) return;
    kept_mark(range_end_mark) = editor.movement.range_end;
    kept_mark(return_mark) = editor.position;
    move_to_range_start();
    bool carried = false;
    while (editor.position < kept_mark(range_end_mark)) {
        seek(text(), editor.position);
        carried = is_white(next_char(text())) ? fill_white() : fill_word(carried);
    }
    move_cursor_to(kept_mark(return_mark));
    seek(text(), editor.position);
    mark_buffer_modified();
}

}  // namespace vorn
