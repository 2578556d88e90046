// Switching the current buffer: "WI" and switch_buffer. The buffer left keeps where its
// cursor stood and which ruler it had, and stays in view in the lower window of the split
// screen; the buffer switched to comes back as it was left.
#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"
#include "movement/movement.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

BufferView current_view() {
    const EditingState& ruler = editor.editing;
    return {editor.terminal.cursor_col, editor.position,    editor.line_number, editor.display.window_shift,
            ruler.indent_column,        ruler.wrap_column,  ruler.left_margin,  ruler.right_margin,
            ruler.tab_stops,            ruler.word_wrap};
}

// The cursor and the ruler as the view keeps them; the shift is the display's.
void restore_view(const BufferView& view) {
    set_cursor_column(view.column);
    editor.position = view.position;
    editor.line_number = view.line;
    EditingState& ruler = editor.editing;
    ruler.indent_column = view.indent;
    ruler.wrap_column = view.wrap;
    ruler.left_margin = view.left;
    ruler.right_margin = view.right;
    ruler.tab_stops = view.tabs;
    ruler.word_wrap = view.word_wrap;
}

}  // namespace

void switch_buffer(std::int16_t n) {
    const std::int16_t left = editor.current_buffer;
    editor.buffers[left].view = current_view();
    editor.current_buffer = n;
    editor.current_text = &main_buffers[n];
    const BufferView& view = editor.buffers[n].view;
    const bool never_left = view.column == 0;
    if (never_left) {
        // The buffer starts at its beginning, unshifted, and takes over the ruler of the
        // buffer just left.
        editor.position = 1;
        editor.line_number = 1;
        set_cursor_column(1);
    } else {
        restore_view(view);
    }
    // A run of vertical moves in the buffer left does not go on in this one.
    end_vertical_run();
    show_buffer_switch(left, never_left ? 0 : view.shift, !never_left);
}

void window_switch_command() {
    if (editor.repeat_count < 0 || editor.repeat_count >= main_buffer_count)
        return show_error("Illegal window number");
    switch_buffer(editor.repeat_count);
}

}  // namespace vorn
