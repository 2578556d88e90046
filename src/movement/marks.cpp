// The marks of each main buffer: the select point (mark 0), the user's marks 1 to 10 and
// the two that fill and centring keep (11, 12). They are positions, so every insertion or
// deletion at the cursor must move them with adjust_marks to keep each on its character.
#include "core/editor_state.h"
#include "movement/movement.h"

namespace vorn {

// The trap: call this with the cursor where the change happens, before or after the text
// operation but before position moves. A mark at the cursor stays before inserted text,
// and marks inside deleted text end at the cursor, never before it.
void adjust_marks(std::int64_t n) { adjust_marks_at(editor.position, n); }

void adjust_marks_at(std::int64_t place, std::int64_t n) {
    for (std::int64_t& mark : editor.buffers[editor.current_buffer].marks) {
        if (mark <= place) continue;
        mark += n;
        if (mark < place) mark = place;
    }
}

}  // namespace vorn
