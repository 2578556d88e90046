// The entity "SR": the range between the cursor and the select point (mark 0).
#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "movement/movement.h"
#include "movement/scan.h"

namespace vorn {
namespace {

// The command before the running one moved the cursor to a search's find (the entity of
// this evaluation has taken entity_index already).
bool after_search_movement() {
    return editor.command.previous_command_kind == CommandKind::movement &&
           editor.movement.previous_entity_index == EntityKind::search;
}

}  // namespace

void select_range_entity() {
    std::int64_t other_end = editor.buffers[editor.current_buffer].marks[0];
    if (other_end == 0) {
        if (!after_search_movement()) return show_error("No select point");
        // The cursor stands before the text just found.
        other_end = editor.position + found_length();
    }
    editor.movement.entity_index = EntityKind::select_range;
    if (other_end > editor.position) {
        editor.movement.range_end_line += scan::count_newlines(editor.position, other_end);
        editor.movement.range_end = other_end;
    } else {
        editor.movement.range_start_line -= scan::count_newlines(other_end, editor.position);
        editor.movement.range_start = other_end;
    }
}

}  // namespace vorn
