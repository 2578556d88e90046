// Undo: "UM" takes back the last movement or the last substitution, the two things the
// last command record describes. Everything else is undone by hand with the text
// registers.
#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"
#include "movement/movement.h"

namespace vorn {
namespace {

TextBuffer& text() { return *editor.current_text; }

// The cursor crosses the last movement's distance the other way, and the record then
// describes this movement, so the next "UM" goes back again. The lines crossed are
// counted in the text rather than taken from the record: typing since the movement (which
// leaves the record alone) may have wrapped a line inside the distance, and a wrong line
// count would leave the line number and the window wrong.
void undo_movement() {
    reset_range();
    const std::int64_t distance = editor.command.last_move_distance;
    std::int64_t lines = 0;  // signed, as the record keeps them
    if (distance > 0) {
        editor.entity_direction = -1;
        const std::int64_t start = editor.position - distance;
        lines = -count_line_breaks(text(), start, editor.position);
        set_range_start(start, editor.line_number + lines);
    } else {
        const std::int64_t end = editor.position - distance;
        lines = count_line_breaks(text(), editor.position, end);
        set_range_end(end, editor.line_number + lines);
    }
    record_movement(-distance, lines);
    seek(text(), editor.position);
    apply_movement();
}

// The replacement stands after the cursor: it goes to register 3 and the search string
// takes its place, the cursor before it. Typing since the substitution went in before the
// replacement, so it is still the text after the cursor.
void undo_substitution() {
    const StoredText replacement = editor.command.text_registers[replacement_register];
    const std::int64_t end = editor.position + replacement.length;
    set_range_start(editor.position, editor.line_number);
    set_range_end(end, editor.line_number + count_line_breaks(text(), editor.position, end));
    seek(text(), editor.position);
    delete_range_to_register(other_register);
    insert_register(search_register);
    mark_buffer_modified();
}

}  // namespace

void undo_command() {
    switch (editor.command.previous_command_kind) {
        case CommandKind::movement:
            return undo_movement();
        case CommandKind::substitution:
            // last_command_kind stays none, so a second "UM" has nothing to undo.
            return undo_substitution();
        default:
            return show_error("Last command cannot be undone");
    }
}

}  // namespace vorn
