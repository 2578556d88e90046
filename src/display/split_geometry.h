// Inside the display module: the geometries of the text window, single and split, for the
// split screen, buffer switching and the full redraw. Not for other modules.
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

inline constexpr std::int16_t first_window_row = ruler_row + 1;
inline constexpr std::int16_t last_window_row = separator_row - 1;

// One window over rows 3 to 22 around row 12, as the editor starts.
inline constexpr WindowGeometry single_window{12, first_window_row - 12, last_window_row - 12};
// The upper window of the split screen: rows 3 to 13 around row 8.
inline constexpr WindowGeometry upper_window{upper_cursor_line_row,
                                             first_window_row - upper_cursor_line_row,
                                             other_status_row - 1 - upper_cursor_line_row};

// Makes the geometry the window's and puts the cursor on its cursor line.
void set_window_geometry(const WindowGeometry& geometry);

// The window's rows as offsets from the cursor line that stands on cursor_line_row.
constexpr std::int16_t row_offset(std::int16_t row, std::int16_t cursor_line_row) {
    return static_cast<std::int16_t>(row - cursor_line_row);
}

}  // namespace vorn
