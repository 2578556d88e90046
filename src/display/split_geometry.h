// Inside the display module: the geometries of the text window, single and split, for the
// split screen, buffer switching and the full redraw. They follow the height of the
// screen: the window rows are those between the ruler line and the separator line; a
// window's cursor line is its middle row (the upper one of two); split, the upper window
// takes half the rows and one more, the other buffer's status line follows, and the lower
// window takes the rest. On 24 rows: single 3 to 22 around 12; upper 3 to 13 around 8,
// status 14, lower 15 to 22 around 18. Not for other modules.
#pragma once

#include <cstdint>

#include "core/editor_state.h"
#include "display/display.h"

namespace vorn {

// Where a window's cursor line stands and how far the window reaches above and below it.
struct WindowGeometry {
    std::int16_t cursor_line_row;
    std::int16_t top_offset;
    std::int16_t bottom_offset;
};

// A window of `rows` rows from row `first`, around its middle row.
constexpr WindowGeometry window_over(std::int16_t first, std::int16_t rows) {
    const auto cursor_line_row = static_cast<std::int16_t>(first + (rows - 1) / 2);
    return {cursor_line_row, static_cast<std::int16_t>(first - cursor_line_row),
            static_cast<std::int16_t>(first + rows - 1 - cursor_line_row)};
}

inline constexpr std::int16_t first_window_row = ruler_row + 1;
inline std::int16_t last_window_row() { return static_cast<std::int16_t>(separator_row() - 1); }
inline std::int16_t window_rows() {
    return static_cast<std::int16_t>(last_window_row() - first_window_row + 1);
}

// One window over all the window rows, as the editor starts.
inline WindowGeometry single_window() { return window_over(first_window_row, window_rows()); }
// The split screen: the upper window, the other buffer's status line, the lower window.
inline std::int16_t other_status_row() {
    return static_cast<std::int16_t>(first_window_row + window_rows() / 2 + 1);
}
inline WindowGeometry upper_window() {
    return window_over(first_window_row, static_cast<std::int16_t>(other_status_row() - first_window_row));
}
inline WindowGeometry lower_window() {
    return window_over(static_cast<std::int16_t>(other_status_row() + 1),
                       static_cast<std::int16_t>(last_window_row() - other_status_row()));
}

// Makes the geometry the window's and puts the cursor on its cursor line.
void set_window_geometry(const WindowGeometry& geometry);

// The window's rows as offsets from the cursor line that stands on cursor_line_row.
constexpr std::int16_t row_offset(std::int16_t row, std::int16_t cursor_line_row) {
    return static_cast<std::int16_t>(row - cursor_line_row);
}

// The single window's geometry is proved against the 24 rows the editor always had.
static_assert(window_over(first_window_row, 20).cursor_line_row == 12);
static_assert(window_over(first_window_row, 11).cursor_line_row == 8);
static_assert(window_over(15, 8).cursor_line_row == 18 && window_over(15, 8).bottom_offset == 4);

}  // namespace vorn
