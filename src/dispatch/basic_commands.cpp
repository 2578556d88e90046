// The small commands of the table that belong to the language itself: the direction ("A",
// "B"), a character by its code ("CH"), a text argument ("I"), a mark ("M") and the stop
// for a waiting key ("TI").
#include "buffer/buffer.h"
#include "command/command.h"
#include "dispatch/dispatch_internal.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"
#include "movement/movement.h"
#include "terminal/keyboard.h"

namespace vorn {

void set_direction_forward() { editor.direction = 1; }

void set_direction_reverse() { editor.direction = -1; }

void insert_character_code() {
    // A line break goes in by "NL", which keeps the margins; codes above 255 are no character.
    if (editor.repeat_count == 10 || editor.repeat_count < 0 || editor.repeat_count > 255) {
        return show_error("Illegal ascii character for insert");
    }
    self_insert(static_cast<std::uint8_t>(editor.repeat_count));
    mark_buffer_modified();
}

void insert_text_argument() {
    get_argument("Text: ");
    if (editor.aborted) return;
    TextBuffer& text = *editor.current_text;
    const auto n = static_cast<std::int64_t>(editor.command.argument_text.size());
    seek(text, editor.position);
    insert_text(text, editor.command.argument_text);
    adjust_marks(n);
    reset_range();
    byte_span_entity(n);
    show_insertion(editor.movement.range_end_line - editor.line_number);
    apply_movement();
    mark_buffer_modified();
}

void set_mark() {
    if (editor.repeat_count < 0 || editor.repeat_count > 10) return show_error("Illegal mark number");
    editor.buffers[editor.current_buffer].marks[editor.repeat_count] = editor.position;
}

void stop_if_key_waiting() {
    // The key stays unread: the main loop handles it next.
    if (key_waiting_at_point()) editor.aborted = true;
}

}  // namespace vorn
