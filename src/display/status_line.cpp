// The status line on row 1: modified flag, file name, direction, line and buffer number,
// in reverse video. show_status draws it whole; update_status, which runs before every key
// the editor waits for, compares first and redraws only the fields that changed.
//
//   column 1 "*" | 2 "File: " name (8..43) | 44 " Forward" | 55 "Line=" n (60..) | 70 "Buffer=" n
//
// A ten-digit line number reaches column 69: the buffer field then starts one blank after
// it, at 71, so that the two never run together.
//
// While the window is shifted sideways the name field ends in the columns it shows,
// " Cols 41-120", over the end of a long name.
//
// On a screen narrower than 80 columns the fields after the name move left by as many
// columns, the name field giving up at most 24 of its 36 cells; a number or field that
// still does not fit whole is not shown at all, never cut (a line number 10 cut to "1"
// would say another line).
#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::int16_t direction_at_80 = 44;   // the field starts with a space
constexpr std::int16_t line_label_at_80 = 55;
constexpr std::int16_t line_number_at_80 = 60;
constexpr std::int16_t buffer_label_at_80 = 70;
constexpr std::int16_t name_cells_given_up = 24;

std::int16_t direction_column() { return status_column(direction_at_80); }
std::int16_t line_label_column() { return status_column(line_label_at_80); }
std::int16_t line_number_column() { return status_column(line_number_at_80); }
std::int16_t buffer_label_column() { return status_column(buffer_label_at_80); }
// The longest line number that leaves a blank before the buffer field at its column.
constexpr std::int64_t longest_number_before_buffer = 999'999'999;

std::string_view direction_word(std::int16_t direction) {
    return direction == +1 ? "Forward" : "Reverse";
}

char modified_mark(bool modified) { return modified ? '*' : ' '; }

bool current_modified() { return editor.buffers[editor.current_buffer].modified; }

// Text that fits whole before the screen's end, else blanks there.
void put_whole_or_blank(std::string_view text) {
    const std::int64_t last = editor.terminal.cursor_col + static_cast<std::int64_t>(text.size()) - 1;
    if (last <= editor.terminal.screen_width) {
        put_string(text);
    } else {
        pad_to(static_cast<std::int16_t>(std::min<std::int64_t>(last, editor.terminal.screen_width) + 1));
    }
}

}  // namespace

std::int16_t status_column(std::int16_t column_at_80) {
    const std::int16_t moved = std::clamp<std::int16_t>(
        static_cast<std::int16_t>(80 - editor.terminal.screen_width), 0, name_cells_given_up);
    return static_cast<std::int16_t>(column_at_80 - moved);
}

void pad_to(std::int16_t column) {
    if (column < editor.terminal.cursor_col) {
        set_cursor_column(column);
        return;
    }
    while (editor.terminal.cursor_col < column) put_char(' ');
}

void put_number(std::int64_t n) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    put_whole_or_blank(std::string_view(digits.data(), end));
}

void put_line_and_buffer(std::int64_t line, std::int16_t buffer) {
    put_number(line);
    pad_to(std::max(buffer_label_column(), static_cast<std::int16_t>(editor.terminal.cursor_col + 1)));
    put_whole_or_blank("Buffer=" + std::to_string(buffer));
}

void put_name_field(std::string_view name, std::int64_t shift, std::int16_t field_end) {
    const std::string columns =
        shift == 0 ? "" : " Cols " + std::to_string(shift + 1) + '-' + std::to_string(shift + editor.terminal.screen_width);
    const std::int16_t field_start = editor.terminal.cursor_col;
    // Columns too many for the field are not shown: the name field is narrow only on a
    // narrow screen.
    const bool columns_fit = static_cast<std::int64_t>(columns.size()) <= field_end + 1 - field_start;
    const auto columns_start =
        static_cast<std::int16_t>(field_end + 1 - (columns_fit ? static_cast<std::int16_t>(columns.size()) : 0));
    put_string_within(name, columns_start - 1);
    pad_to(columns_start);
    if (columns_fit) put_string(columns);
}

void show_status() {
    const DrawingPlace saved;
    set_cursor(status_row, 1);
    set_rendition(reverse_rendition);
    editor.display.status_modified = current_modified();
    put_char(modified_mark(editor.display.status_modified));
    put_string("File: ");
    // A name that reaches the direction field ends after its last whole character there.
    put_name_field(editor.buffers[editor.current_buffer].output_name, editor.display.window_shift,
                   direction_column() - 1);
    pad_to(direction_column());
    put_char(' ');
    put_string(direction_word(editor.direction));
    pad_to(line_label_column());
    put_string("Line=");
    editor.display.status_line = editor.line_number;
    put_line_and_buffer(editor.line_number, editor.current_buffer);
    pad_to(static_cast<std::int16_t>(editor.terminal.screen_width + 1));
    saved.restore();
}

void update_status() {
    if (current_modified() == editor.display.status_modified &&
        editor.line_number == editor.display.status_line && editor.direction == editor.display.status_direction)
        return;
    const DrawingPlace saved;
    set_rendition(reverse_rendition);
    if (current_modified() != editor.display.status_modified) {
        editor.display.status_modified = current_modified();
        set_cursor(status_row, 1);
        put_char(modified_mark(editor.display.status_modified));
    }
    if (editor.direction != editor.display.status_direction) {
        editor.display.status_direction = editor.direction;
        set_cursor(status_row, direction_column() + 1);
        put_string(direction_word(editor.direction));
        pad_to(line_label_column());
    }
    if (editor.line_number != editor.display.status_line) {
        // Only a ten-digit number, shown or to be shown, moves the buffer field.
        const bool field_moves = std::max(editor.line_number, editor.display.status_line) > longest_number_before_buffer;
        editor.display.status_line = editor.line_number;
        set_cursor(status_row, line_number_column());
        if (field_moves) {
            put_line_and_buffer(editor.line_number, editor.current_buffer);
            pad_to(static_cast<std::int16_t>(editor.terminal.screen_width + 1));
        } else {
            put_number(editor.line_number);
            pad_to(buffer_label_column());  // blanks what a longer number left behind
        }
    }
    saved.restore();
}

}  // namespace vorn
