// apply_movement: takes the cursor to one end of the range registers and keeps the window
// right. The cursor line never leaves cursor_line_row; the text moves under it. A move
// within the line redraws nothing; a move of up to window_bottom_offset lines scrolls the
// window one line per crossed newline and draws only the row that comes into view; a
// longer move redraws the whole window once, which is cheaper than scrolling it through.
#include <cstdlib>

#include "buffer/buffer.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "movement/movement.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {


TextBuffer& text() { return *editor.current_text; }

void redraw_window() { redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset); }

// Forward across the newlines before target: the window scrolls up a line for each one,
// and the row that comes in at the bottom is drawn.
void scroll_forward_to(std::int64_t target) {
    for (;;) {
        seek(text(), editor.position);
        if (!find_forward(text(), newline, target)) break;
        editor.position = text().position;
        scroll_window(1, editor.display.window_top_offset, editor.display.window_bottom_offset);
        redisplay(editor.display.window_bottom_offset, editor.display.window_bottom_offset);
    }
}

// Back across the newlines after target: the window scrolls down a line for each one,
// and the row that comes in at the top is drawn.
void scroll_back_to(std::int64_t target) {
    for (;;) {
        seek(text(), editor.position);
        if (!find_backward(text(), newline, target)) break;
        editor.position = text().position;
        scroll_window(-1, editor.display.window_top_offset, editor.display.window_bottom_offset);
        redisplay(editor.display.window_top_offset, editor.display.window_top_offset);
    }
}

void move_cursor_to(std::int64_t target, std::int64_t target_line) {
    const std::int64_t old = editor.position;
    const std::int64_t lines = std::abs(target_line - editor.line_number);
    // A long move never goes back to where the cursor was: in a writing pass that streamed
    // to the target already, a step back would end the pass, and the next change would
    // stream the whole text again.
    if (lines > editor.display.window_bottom_offset) {
        editor.position = target;
        editor.line_number = target_line;
        seek(text(), target);
        column_from_line_start(target);
        return redraw_window();
    }
    seek(text(), old);
    if (lines == 0) {
        editor.position = target;
        if (target >= old) return advance_column(target);
        return column_from_line_start(target);
    }
    if (target > old) {
        scroll_forward_to(target);
        set_cursor_column(1);
        editor.line_number = target_line;
        seek(text(), editor.position);
        editor.position = target;
        return advance_column(target);
    }
    scroll_back_to(target);
    editor.line_number = target_line;
    editor.position = target;
    seek(text(), target);
    column_from_line_start(target);
}

}  // namespace

void move_to_range_end() { move_cursor_to(editor.movement.range_end, editor.movement.range_end_line); }
void move_to_range_start() { move_cursor_to(editor.movement.range_start, editor.movement.range_start_line); }

void apply_movement() {
    if (editor.aborted) return;
    if (editor.entity_direction == +1) return move_to_range_end();
    move_to_range_start();
}

}  // namespace vorn
