// What typing shares with fill inside the editing module; no other module includes it.
#pragma once

namespace vorn {

// A new line at the cursor: the rest of the line moves onto it, indented to wrap_column,
// and the cursor goes on to the end of the indent. The rows below the cursor row scroll
// down to make room; the marks follow.
void break_line_at_cursor();

}  // namespace vorn
