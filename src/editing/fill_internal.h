// What fill and centring share inside the editing module: the two marks they keep and a
// cursor move to a known position.
#pragma once

#include <cstdint>

#include "core/editor_state.h"
#include "movement/movement.h"

namespace vorn {

// Marks 11 and 12 are beyond the reach of the mark entity (0 to 10): fill and centring
// keep their places in them while the text changes, since every insertion and deletion
// moves the marks.
inline constexpr int range_end_mark = 11;   // fill: where the text to fill ends; centring: the cursor
inline constexpr int return_mark = 12;      // fill: where the cursor returns

inline std::int64_t& kept_mark(int n) {
    return editor.buffers[editor.current_buffer].marks[static_cast<std::size_t>(n)];
}

// The cursor crosses the characters up to p, forward or back, with the window kept right.
inline void move_cursor_to(std::int64_t p) {
    if (p >= editor.position) return move_by_bytes(p - editor.position, +1);
    move_by_bytes(editor.position - p, -1);
}

}  // namespace vorn
