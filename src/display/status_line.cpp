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
#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::int16_t direction_column = 44;   // the field starts with a space
constexpr std::int16_t line_label_column = 55;
constexpr std::int16_t line_number_column = 60;
constexpr std::int16_t buffer_label_column = 70;
// The longest line number that leaves a blank before the buffer field at its column.
constexpr std::int64_t longest_number_before_buffer = 999'999'999;

std::string_view direction_word(std::int16_t direction) {
    return direction == +1 ? "Forward" : "Reverse";
}

char modified_mark(bool modified) { return modified ? '*' : ' '; }

bool current_modified() { return editor.buffers[editor.current_buffer].modified; }

}  // namespace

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
    put_string(std::string_view(digits.data(), end));
}

void put_line_and_buffer(std::int64_t line, std::int16_t buffer) {
    put_number(line);
    pad_to(std::max(buffer_label_column, static_cast<std::int16_t>(editor.terminal.cursor_col + 1)));
    put_string("Buffer=");
    put_number(buffer);
}

void put_name_field(std::string_view name, std::int64_t shift, std::int16_t field_end) {
    const std::string columns =
        shift == 0 ? "" : " Cols " + std::to_string(shift + 1) + '-' + std::to_string(shift + editor.terminal.screen_width);
    const auto columns_start = static_cast<std::int16_t>(field_end + 1 - static_cast<std::int16_t>(columns.size()));
    put_string_within(name, columns_start - 1);
    pad_to(columns_start);
    put_string(columns);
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
                   direction_column - 1);
    pad_to(direction_column);
    put_char(' ');
    put_string(direction_word(editor.direction));
    pad_to(line_label_column);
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
        set_cursor(status_row, direction_column + 1);
        put_string(direction_word(editor.direction));
        pad_to(line_label_column);
    }
    if (editor.line_number != editor.display.status_line) {
        // Only a ten-digit number, shown or to be shown, moves the buffer field.
        const bool field_moves = std::max(editor.line_number, editor.display.status_line) > longest_number_before_buffer;
        editor.display.status_line = editor.line_number;
        set_cursor(status_row, line_number_column);
        if (field_moves) {
            put_line_and_buffer(editor.line_number, editor.current_buffer);
            pad_to(static_cast<std::int16_t>(editor.terminal.screen_width + 1));
        } else {
            put_number(editor.line_number);
            pad_to(buffer_label_column);  // blanks what a longer number left behind
        }
    }
    saved.restore();
}

}  // namespace vorn
