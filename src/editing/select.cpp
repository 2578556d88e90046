// The select point: mark 0 of each main buffer, one end of the select range whose other end
// is the cursor. "SEL" sets it, "RS" takes it away, and the entity "SR" makes the range
// between it and the cursor, for any command that takes an entity (movement/ evaluates it). The window shows the
// select point as a reverse-video cell, so each change of it redraws the rows it was on.
#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"
#include "movement/movement.h"

namespace vorn {
namespace {

std::int64_t& select_point() { return editor.buffers[editor.current_buffer].marks[0]; }

void redraw_window() { redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset); }

}  // namespace

void set_select_point() {
    const bool was_set = select_point() != 0;
    select_point() = editor.position;
    // The old point's cell may stand on any row; a new one can only be on the cursor row.
    if (was_set) return redraw_window();
    redisplay(0, 0);
}

void remove_select_point() {
    select_point() = 0;
    redraw_window();
    // Nothing after "RS" in the running text is done, and nothing is reported.
    editor.aborted = true;
}

}  // namespace vorn
