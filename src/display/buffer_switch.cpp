// Switching the current buffer: "WI" and switch_buffer. The buffer left keeps where its
// cursor stood and which ruler it had, and stays in view in the lower window of the split
// screen; the buffer switched to comes back as it was left.
#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "display/split_geometry.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

BufferView current_view() {
    return {editor.terminal.cursor_col, editor.position,      editor.line_number, editor.display.window_shift,
            editor.editing.indent_column,      editor.editing.wrap_column,   editor.editing.left_margin, editor.editing.right_margin,
            editor.editing.tab_stops,          editor.editing.word_wrap};
}

void restore_view(const BufferView& view) {
    set_cursor_column(view.column);
    editor.position = view.position;
    editor.line_number = view.line;
    editor.display.window_shift = view.shift;
    editor.editing.indent_column = view.indent;
    editor.editing.wrap_column = view.wrap;
    editor.editing.left_margin = view.left;
    editor.editing.right_margin = view.right;
    editor.editing.tab_stops = view.tabs;
    editor.editing.word_wrap = view.word_wrap;
}

// The lines of the buffer left move, as they are, from around the cursor line to around
// the lower window's cursor line, where the lower window shows them; nothing of them is
// drawn again.
void move_old_text_down() {
    const std::int16_t lower_row = lower_window().cursor_line_row;
    if (editor.display.window_mode == WindowMode::split) {
        scroll_window(static_cast<std::int16_t>(upper_window().cursor_line_row - lower_row),
                      editor.display.window_top_offset,
                      row_offset(last_window_row(), editor.display.cursor_line_row));
        return;
    }
    scroll_window(static_cast<std::int16_t>(single_window().cursor_line_row - lower_row),
                  editor.display.window_top_offset, editor.display.window_bottom_offset);
    set_scroll_region(first_window_row, last_window_row());
    set_window_geometry(upper_window());
    editor.display.window_mode = WindowMode::split;
}

}  // namespace

void switch_buffer(std::int16_t n) {
    // The buffer left becomes the other buffer, also when it is n itself: it then shows
    // in both windows.
    editor.display.other_buffer = editor.current_buffer;
    editor.buffers[editor.current_buffer].view = current_view();
    editor.current_buffer = n;
    editor.current_text = &main_buffers[n];
    const BufferView& view = editor.buffers[n].view;
    if (view.column == 0) {
        // Never left before: the buffer starts at its beginning and takes over the ruler
        // of the buffer just left, which the ruler line shows already unless it was shifted.
        editor.position = 1;
        editor.line_number = 1;
        set_cursor_column(1);
        if (editor.display.window_shift != 0) {
            editor.display.window_shift = 0;
            show_ruler();
        }
    } else {
        restore_view(view);
        show_ruler();
    }
    // The cursor's place, in this buffer's view.
    set_shifted_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col, editor.display.window_shift);
    // A run of vertical moves in the buffer left does not go on in this one.
    editor.movement.last_vertical_line = 0;
    move_old_text_down();
    show_status();
    show_other_status();
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
}

void window_switch_command() {
    if (editor.repeat_count < 0 || editor.repeat_count >= main_buffer_count)
        return show_error("Illegal window number");
    switch_buffer(editor.repeat_count);
}

}  // namespace vorn
