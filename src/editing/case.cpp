// Case change: "CC", "CU" and "CD" toggle, raise or lower the letters of an entity's text;
// "CE" does the same, in the mode the last of them left, to the select range, to the text
// a search has just found, or to the character at the cursor. Only the ASCII letters
// change: the Latin-1 letters that search folds keep their case here. The text is
// overwritten in place, so no mark moves and the cursor stays where it is.
#include <algorithm>
#include <cstdint>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"
#include "movement/movement.h"

namespace vorn {
namespace {

TextBuffer& text() { return *editor.current_text; }

constexpr std::uint8_t in_mode(std::uint8_t c, CaseMode mode) {
    if (is_ascii_small(c) && mode != CaseMode::lower) return ascii_capital(c);
    if (is_ascii_capital(c) && mode != CaseMode::upper) return other_case(c);
    return c;
}
static_assert(in_mode('a', CaseMode::toggle) == 'A' && in_mode('A', CaseMode::toggle) == 'a');
static_assert(in_mode('A', CaseMode::upper) == 'A' && in_mode('a', CaseMode::lower) == 'a');
static_assert(in_mode(0xE9, CaseMode::upper) == 0xE9 && in_mode(0xC9, CaseMode::lower) == 0xC9);

// The window rows between the cursor row and the far end of the range, as far as the
// window reaches: a range that begins on an earlier line ends at the cursor.
void redraw_range_rows() {
    if (editor.range_start_line >= editor.line_number) {
        const std::int64_t below = editor.range_end_line - editor.line_number;
        return redisplay(0, static_cast<std::int16_t>(std::min<std::int64_t>(below, editor.display.window_bottom_offset)));
    }
    const std::int64_t above = editor.range_start_line - editor.line_number;
    redisplay(static_cast<std::int16_t>(std::max<std::int64_t>(above, editor.display.window_top_offset)), 0);
}

void change_case_of_entity(CaseMode mode) {
    editor.case_mode = mode;
    read_entity_argument();
    if (editor.aborted) return;
    change_case_of_range();
}

// The command before the running one moved the cursor to a search's find.
bool after_search_movement() {
    return editor.previous_command_kind == CommandKind::movement && editor.entity_index == EntityKind::search;
}

}  // namespace

void change_case_of_range() {
    TextBuffer& b = text();
    seek(b, editor.range_start);
    for (std::int64_t p = editor.range_start; p < editor.range_end; ++p) {
        const std::uint8_t c = next_char(b);
        const std::uint8_t changed = in_mode(c, editor.case_mode);
        if (changed == c) continue;
        seek(b, p);
        overwrite_char(b, changed);
    }
    redraw_range_rows();
    seek(b, editor.position);
    mark_buffer_modified();
}

void toggle_case_command() { change_case_of_entity(CaseMode::toggle); }
void upper_case_command() { change_case_of_entity(CaseMode::upper); }
void lower_case_command() { change_case_of_entity(CaseMode::lower); }

void change_case_command() {
    reset_range();
    if (editor.buffers[editor.current_buffer].marks[0] != 0) {
        select_range_entity();  // the select point stays
        if (editor.aborted) return;
        return change_case_of_range();
    }
    if (after_search_movement()) {
        byte_span_entity(editor.text_registers[search_register].length);
        if (editor.aborted) return;
        return change_case_of_range();
    }
    // One character, and the cursor passes it, so that repeating "CE" walks along the text.
    character_entity();
    if (editor.aborted) return;
    change_case_of_range();
    seek(text(), editor.range_start);
    apply_movement();
}

}  // namespace vorn
