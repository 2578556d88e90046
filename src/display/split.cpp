// The split screen: the other buffer's status line below the upper window and the other
// buffer itself in the lower window, the screen after a buffer switch, and "WC", which
// splits the screen or joins it back to one window. The lower window is drawn by the same redisplay as the upper one, with
// the other buffer made current for the time it takes and the lower window's geometry set.
#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "display/split_geometry.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::int16_t other_line_label_at_80 = 54;  // " Line=" runs to column 59

// How far the cursor line moves between the single window and the upper one.
std::int16_t join_distance() {
    return static_cast<std::int16_t>(single_window().cursor_line_row - upper_window().cursor_line_row);
}

void split_screen() {
    editor.display.window_mode = WindowMode::split;
    // The cursor line moves up from the single window's middle to the upper window's with
    // the lines around it; the rows below come up blank, to be drawn over by the other
    // buffer.
    scroll_window(join_distance(), editor.display.window_top_offset, editor.display.window_bottom_offset);
    set_scroll_region(first_window_row, last_window_row());
    set_window_geometry(upper_window());
    show_other_status();
    show_other_window();
}

void join_screen() {
    editor.display.window_mode = WindowMode::single;
    const WindowGeometry single = single_window();
    const std::int16_t distance = join_distance();
    const std::int16_t upper_last_row = static_cast<std::int16_t>(other_status_row() - 1);
    set_window_geometry(single);
    // The upper window's lines move down to where the single window shows them. The rows
    // above them come in blank; the rows from the upper window's last one down held the
    // other buffer's status line and lines.
    scroll_window(static_cast<std::int16_t>(-distance), single.top_offset, single.bottom_offset);
    set_scroll_region(first_window_row, last_window_row());
    const std::int16_t row = single.cursor_line_row;
    redisplay(single.top_offset, row_offset(static_cast<std::int16_t>(first_window_row + distance - 1), row));
    redisplay(row_offset(static_cast<std::int16_t>(upper_last_row + distance), row), single.bottom_offset);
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

void show_buffer_switch(std::int16_t buffer_left, std::int64_t shift, bool ruler_restored) {
    // Also when it is the current buffer itself: it then shows in both windows.
    editor.display.other_buffer = buffer_left;
    if (ruler_restored || shift != editor.display.window_shift) {
        editor.display.window_shift = shift;
        show_ruler();
    }
    // The cursor's place, in this buffer's view.
    set_shifted_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col, editor.display.window_shift);
    move_old_text_down();
    show_status();
    show_other_status();
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
}

void set_window_geometry(const WindowGeometry& geometry) {
    set_shifted_cursor(geometry.cursor_line_row, editor.terminal.cursor_col, editor.display.window_shift);
    editor.display.cursor_line_row = geometry.cursor_line_row;
    editor.display.window_top_offset = geometry.top_offset;
    editor.display.window_bottom_offset = geometry.bottom_offset;
}

std::int16_t page_rows() { return window_rows(); }

void show_other_status() {
    const DrawingPlace saved;
    set_cursor(other_status_row(), 1);
    set_rendition(reverse_rendition);
    const std::int16_t other = editor.display.other_buffer;
    if (other >= 0) {
        const MainBufferState& state = editor.buffers[other];
        const bool is_current = other == editor.current_buffer;
        put_char(state.modified ? '*' : ' ');
        put_string("File: ");
        // A name that reaches the line field ends after its last whole character there.
        const std::int16_t line_label_column = status_column(other_line_label_at_80);
        put_name_field(is_current ? state.input_name : state.output_name,
                       is_current ? editor.display.window_shift : state.view.shift, line_label_column - 1);
        pad_to(line_label_column);
        put_string(" Line=");
        put_line_and_buffer(is_current ? editor.line_number : state.view.line, other);
    }
    pad_to(static_cast<std::int16_t>(editor.terminal.screen_width + 1));
    saved.restore();
}

void show_other_window() {
    const DrawingPlace saved;
    set_rendition(0);
    const std::int16_t other = editor.display.other_buffer;
    if (other < 0) {
        for (auto row = static_cast<std::int16_t>(other_status_row() + 1); row <= last_window_row(); ++row) {
            set_cursor(row, 1);
            clear_to_eol();
        }
    } else if (other == editor.current_buffer) {
        const WindowGeometry lower = lower_window();
        set_window_geometry(lower);
        redisplay(lower.top_offset, lower.bottom_offset);
    } else {
        // The other buffer is current for as long as its lines are drawn, standing where it
        // was left, so that its own select point shows.
        const std::int16_t buffer = editor.current_buffer;
        TextBuffer* const text = editor.current_text;
        const std::int64_t line = editor.line_number;
        const std::int64_t column = editor.terminal.cursor_col;
        const std::int64_t position = editor.position;
        const std::int64_t shift = editor.display.window_shift;
        const BufferView& view = editor.buffers[other].view;
        editor.current_buffer = other;
        editor.current_text = &main_buffers[other];
        editor.line_number = view.line;
        set_cursor_column(view.column);
        editor.position = view.position;
        editor.display.window_shift = view.shift;
        const WindowGeometry lower = lower_window();
        set_window_geometry(lower);
        redisplay(lower.top_offset, lower.bottom_offset);
        editor.current_buffer = buffer;
        editor.current_text = text;
        editor.line_number = line;
        set_cursor_column(column);
        editor.position = position;
        editor.display.window_shift = shift;
    }
    saved.restore();
    set_window_geometry(upper_window());
}

void window_split_command() {
    if (editor.display.window_mode == WindowMode::single) return split_screen();
    join_screen();
}

}  // namespace vorn
