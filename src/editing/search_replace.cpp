// "REP": the text a search movement has just found, which starts at the cursor, is replaced
// by the paste register (text register 4); the text it replaces goes to register 3.
#include "command/command.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"
#include "movement/movement.h"

namespace vorn {

void replace_found_command() {
    // entity_index still tells the kind of that movement: a command evaluates no entity
    // before it runs.
    if (editor.command.previous_command_kind != CommandKind::movement ||
        editor.movement.entity_index != EntityKind::search)
        return show_error("Last command not search");
    reset_range();
    byte_span_entity(found_length());
    if (editor.aborted) return;
    delete_range_to_register(other_register);
    insert_register(select_register);
    mark_buffer_modified();
}

}  // namespace vorn
