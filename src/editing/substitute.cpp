// Substitution: "SUB" takes a search string and a replacement and replaces the next
// occurrences; "NS" does the same with the strings it already has. Each occurrence is found
// by the search step of entity "N", goes to text register 3, and the replacement (register
// 6) is inserted in its place, the cursor before it. The next search then starts one
// character after the cursor, so a replacement that holds the search string after its
// first character is found again.
#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "editing/editing.h"
#include "movement/movement.h"

namespace vorn {
namespace {

// One occurrence in command_direction replaced; false when the search failed.
bool substitute_next() {
    reset_range();
    editor.entity_direction = editor.command_direction;
    search_step();
    if (editor.aborted) return false;
    apply_movement();
    reset_range();
    byte_span_entity(found_length());
    if (editor.aborted) return false;
    delete_range_to_register(other_register);
    insert_register(replacement_register);
    mark_buffer_modified();
    return true;
}

}  // namespace

void substitute_occurrences() {
    // Without a search string the search finds nothing and reports nothing; replacing the
    // empty text at the cursor would insert the replacement there instead.
    if (editor.command.text_registers[search_register].length == 0) return;
    for (std::int32_t n = 0; n < editor.repeat_count; ++n) {
        if (!substitute_next()) return;
    }
    // Only a substitution that took place can be undone: "UM" takes the replacement's length
    // of text at the cursor for it, so a count of 0 leaves nothing to undo.
    if (editor.repeat_count > 0) record_substitution();
}

void substitute_command() {
    read_string_into_register("String: ", search_register);
    if (editor.aborted) return;
    // In command text the delimiter that ends the search string also opens the replacement:
    // :SUB/old/new/.
    if (!editor.prompt_arguments) seek(com_buffer, com_buffer.position - 1);
    read_string_into_register("With: ", replacement_register);
    if (!editor.aborted) substitute_occurrences();
}

void next_substitution_command() { substitute_occurrences(); }

}  // namespace vorn
