// The entities that reach a given position: characters ("C"), the two ends of the buffer
// ("BB", "EB") and a mark ("M"). Each widens one end of the range registers and keeps
// that end's line number by counting the newlines it crosses.
#include "buffer/characters.h"
#include "display/display.h"
#include "movement/movement.h"
#include "movement/scan.h"

namespace vorn {
namespace {

using scan::buffer_end;
using scan::count_newlines;

// The range end moves forward to target (at or after the cursor).
void extend_end_to(std::int64_t target) {
    editor.movement.range_end_line += count_newlines(editor.position, target);
    editor.movement.range_end = target;
}

// The range start moves back to target (at or before the cursor).
void extend_start_to(std::int64_t target) {
    editor.movement.range_start_line -= count_newlines(target, editor.position);
    editor.movement.range_start = target;
}

// The characters entity with a count of any width: commands move by lengths that a
// 16-bit count does not hold. A negative count reaches past the end it counts away from.
void characters(std::int64_t count, bool ahead) {
    if (ahead) {
        const std::int64_t target = editor.position + count;
        if (count < 0 || target > buffer_end()) return show_error("End of buffer reached");
        return extend_end_to(target);
    }
    const std::int64_t target = editor.position - count;
    if (count < 0 || target < 1) return show_error("Beginning of buffer reached");
    extend_start_to(target);
}

}  // namespace

void character_entity() {
    editor.movement.entity_index = EntityKind::character;
    const std::int64_t count = editor.entity_count;
    if (count <= 0 || !utf8_text()) return characters(count, scan::forward());
    // Whole characters: their bytes are what the range spans.
    TextBuffer& b = scan::text();
    seek(b, editor.position);
    const std::int16_t direction = scan::forward() ? +1 : -1;
    const std::int64_t stepped = step_characters(b, count, direction);
    const std::int64_t length = direction * (b.position - editor.position);
    characters(stepped == count ? length : -1, scan::forward());
}

void byte_span_entity(std::int64_t length) {
    editor.movement.entity_index = EntityKind::character;
    characters(length, scan::forward());
}

void move_by_bytes(std::int64_t length, std::int16_t direction) {
    editor.entity_direction = direction;
    range_at_cursor();
    byte_span_entity(length);
    apply_movement();
}

// Count and direction play no part in the two buffer ends; the kind stays the one of the
// evaluation context. Only a movement in the entity's own direction moves the cursor.
void beginning_of_buffer_entity() {
    editor.movement.range_start = 1;
    editor.movement.range_start_line = 1;
}

void end_of_buffer_entity() { extend_end_to(buffer_end()); }

// The count names the mark (the select point is mark 0). The movement always goes toward
// the mark, so the direction is taken from where the mark lies.
void mark_entity() {
    const std::int32_t number = editor.entity_count;
    if (number < 0 || number > 10) return show_error("Illegal mark number");
    std::int64_t mark = editor.buffers[editor.current_buffer].marks[number];
    if (mark == 0) return show_error("Mark not set");
    // Marks follow every change through adjust_marks; a mark left past the end by an
    // emptied buffer is taken as the end rather than read beyond it.
    if (mark > buffer_end()) mark = buffer_end();
    if (mark <= editor.position) {
        editor.entity_direction = -1;
        return extend_start_to(mark);
    }
    editor.entity_direction = +1;
    extend_end_to(mark);
}

}  // namespace vorn
