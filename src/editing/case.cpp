// Case change: "CC", "CU" and "CD" toggle, raise or lower the letters of an entity's text;
// "CE" does the same, in the mode the last of them left, to the select range, to the text
// a search has just found, or to the character at the cursor. In Latin-1 text only the
// ASCII letters change: the Latin-1 letters that search folds keep their case here. In
// UTF-8 text every character with a simple upper- or lower-case form changes (the C
// library's, for the session's UTF-8 locale), and its other form may take more or fewer
// bytes (ı to I, K to k): the marks and the cursor after it move with the text.
#include <algorithm>
#include <cstdint>

#include "buffer/buffer.h"
#include "buffer/characters.h"
#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "core/text_mode.h"
#include "display/display.h"
#include "editing/editing.h"
#include "movement/movement.h"

namespace vorn {
namespace {

TextBuffer& text() { return *editor.current_text; }

constexpr std::uint8_t ascii_in_mode(std::uint8_t c, CaseMode mode) {
    if (is_ascii_small(c) && mode != CaseMode::lower) return ascii_capital(c);
    if (is_ascii_capital(c) && mode != CaseMode::upper) return other_case(c);
    return c;
}
static_assert(ascii_in_mode('a', CaseMode::toggle) == 'A' && ascii_in_mode('A', CaseMode::toggle) == 'a');
static_assert(ascii_in_mode('A', CaseMode::upper) == 'A' && ascii_in_mode('a', CaseMode::lower) == 'a');
static_assert(ascii_in_mode(0xE9, CaseMode::upper) == 0xE9 && ascii_in_mode(0xC9, CaseMode::lower) == 0xC9);

// The form the mode gives c. Toggling raises a character that has an upper-case form of
// its own and lowers any other, so a title-case digraph (U+01C5) goes to its capital.
Character in_mode(const Character& c, CaseMode mode) {
    if (!utf8_text()) return {ascii_in_mode(static_cast<std::uint8_t>(c.code), mode), 1, c.well_formed};
    if (mode != CaseMode::lower) {
        const Character upper = upper_case(c);
        if (upper != c) return upper;
    }
    return mode == CaseMode::upper ? c : lower_case(c);
}

// Puts `to` in place of the character `from` at b's position, which then stands after it.
// When the two differ in bytes, the marks and the cursor after the place move by the
// difference, which is returned.
std::int64_t replace_character(TextBuffer& b, const Character& from, const Character& to) {
    CharacterBytes bytes;
    const std::string_view replacement = character_bytes(to, editor.text_mode, bytes);
    if (to.length == from.length) {
        for (const char byte : replacement) overwrite_char(b, static_cast<std::uint8_t>(byte));
        return 0;
    }
    const std::int64_t place = b.position;
    delete_chars(b, from.length);
    insert_text(b, replacement);
    const std::int64_t difference = to.length - from.length;
    adjust_marks_at(place, difference);
    if (editor.position > place) editor.position += difference;
    return difference;
}

// The window rows between the cursor row and the far end of the range, as far as the
// window reaches: a range that begins on an earlier line ends at the cursor.
void redraw_range_rows() {
    if (editor.movement.range_start_line >= editor.line_number) {
        const std::int64_t below = editor.movement.range_end_line - editor.line_number;
        return redisplay(0, static_cast<std::int16_t>(std::min<std::int64_t>(below, editor.display.window_bottom_offset)));
    }
    const std::int64_t above = editor.movement.range_start_line - editor.line_number;
    redisplay(static_cast<std::int16_t>(std::max<std::int64_t>(above, editor.display.window_top_offset)), 0);
}

void change_case_of_entity(CaseMode mode) {
    editor.editing.case_mode = mode;
    read_entity_argument();
    if (editor.aborted) return;
    change_case_of_range();
}

// The command before the running one moved the cursor to a search's find.
bool after_search_movement() {
    return editor.command.previous_command_kind == CommandKind::movement &&
           editor.movement.entity_index == EntityKind::search;
}

}  // namespace

void change_case_of_range() {
    TextBuffer& b = text();
    bool lengths_changed = false;
    seek(b, editor.movement.range_start);
    while (b.position < editor.movement.range_end) {
        const std::int64_t p = b.position;
        const Character c = next_character(b);
        const Character changed = in_mode(c, editor.editing.case_mode);
        // A character the range ends inside is not the range's to change.
        if (changed == c || p + c.length > editor.movement.range_end) continue;
        seek(b, p);
        const std::int64_t difference = replace_character(b, c, changed);
        set_range_end(editor.movement.range_end + difference, editor.movement.range_end_line);
        lengths_changed = lengths_changed || difference != 0;
    }
    seek(b, editor.position);
    if (lengths_changed) column_from_line_start(editor.position);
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
        byte_span_entity(found_length());
        if (editor.aborted) return;
        return change_case_of_range();
    }
    // One character, and the cursor passes it, so that repeating "CE" walks along the text.
    character_entity();
    if (editor.aborted) return;
    change_case_of_range();
    seek(text(), editor.movement.range_start);
    apply_movement();
}

}  // namespace vorn
