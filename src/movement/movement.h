// Entities and cursor movement. An entity handler moves nothing: it looks at the text
// around the cursor and widens the range registers (editor.movement.range_start/range_end and their
// line numbers): forward entities push range_end forward, backward ones pull range_start
// back, and entity_index tells which kind of entity it was. apply_movement then takes the
// cursor to one end of the range and brings the window up to date.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn {

// One row of the entity table: the upper-case name after "@" and its handler. A handler
// reads entity_count, entity_direction, position, line_number and the range registers,
// and leaves its result in the range registers and entity_index; it fails only through
// show_error (the range registers are then not to be used).
using EntityHandler = void (*)();
struct EntityEntry {
    std::string_view name;
    EntityHandler handler;
};

// The row whose name equals name (already folded to upper case), or nullptr. No name of
// the table begins another, so a name read letter by letter can be looked up after each.
const EntityEntry* find_entity(std::string_view name);

// The evaluation context every entity starts from: previous_entity_index = entity_index,
// entity_index = EntityKind::other, both range ends at the cursor with its line number, and the current
// buffer positioned at the cursor. The interpreter calls it for "@" before the lookup;
// the caller sets entity_count and entity_direction.
void begin_entity_evaluation();

// Both range ends at the cursor, with its line number, and the current buffer positioned
// there; entity_count and entity_direction are left as they are.
void range_at_cursor();
// One end of the range and its line number, for a change that knows the text it made or
// is about to take.
void set_range_start(std::int64_t start, std::int64_t line);
void set_range_end(std::int64_t end, std::int64_t line);

// "@" has been read and entity_count, entity_direction are set: sets up the range
// registers at the cursor, reads the entity name from COM and calls its handler.
void evaluate_entity();

// Reads and evaluates a command's entity argument ("+" or "-", a count, "@" and a name);
// its direction defaults to the editor's direction. Failure: the abort flag.
void read_entity_argument();

// The evaluation context at the cursor: entity_count 1, entity_direction +1, both range
// ends at position and line_number, the current buffer positioned at position.
void reset_range();

// --- Marks ---------------------------------------------------------------------------------

// After n characters were inserted at the cursor (n > 0) or removed after it (n < 0),
// moves each mark of the current buffer that lies after the cursor by n, never to before
// the cursor. Marks at or before the cursor, and unset marks, stay.
void adjust_marks(std::int64_t n);
// The same for a change at place instead of the cursor.
void adjust_marks_at(std::int64_t place, std::int64_t n);

// The entity "SR": the range between the cursor and the select point (mark 0), or, right
// after a search movement without a select point, the text just found.
void select_range_entity();

// The entity handlers that other modules call directly.
void beginning_of_buffer_entity();  // "BB"
void end_of_buffer_entity();        // "EB"
void end_of_line_entity();          // "EL"
void character_entity();            // "C"
void line_entity();                 // "L"
void this_line_entity();            // "TL"
void mark_entity();                 // "M"
void page_entity();                 // "PAG"
void paragraph_entity();            // "PAR"
void sentence_entity();             // "SEN"
void vertical_entity();             // "V"
void word_entity();                 // "W"
// A run of vertical moves ends (the buffer changed): the next "V" aims at the column it
// starts from.
void end_vertical_run();

// Moves the cursor to range_end (entity_direction +1) or range_start (otherwise) and
// updates the window: same line, nothing redrawn; up to window_bottom_offset lines away,
// the window scrolls one line per crossed newline; further, it is redrawn whole. The
// cursor line stays on cursor_line_row. Does nothing while the abort flag is set.
void apply_movement();
// Its two halves, callable directly whatever entity_direction holds and without the
// abort test.
void move_to_range_end();
void move_to_range_start();

// The range of the length bytes after (entity_direction +1) or before the cursor, of the
// kind of C: what commands use for a text of a known length, such as the search string.
// Reports the buffer end as C does.
void byte_span_entity(std::int64_t length);
// That entity and the movement in one: the cursor crosses length bytes forward (+1) or
// back (-1), with the window kept right.
void move_by_bytes(std::int64_t length, std::int16_t direction);


// --- Search (src/movement/search*.cpp) -----------------------------------------------------
// The search string is text register 0; length 0 means none has been given yet. Every
// comparison folds case: in Latin-1 text "a".."z" to "A".."Z" and 224..254 to 192..222, in
// UTF-8 text every character with another case form (core/text_mode.h, folded).

// One search step, the one "N" repeats and the find menu's "Same String" runs: forward
// (entity_direction +1) from range_end, which then stands at the start of the next
// occurrence after it; reverse from range_start, which then stands at the start of the
// nearest occurrence that begins before it. The line register of that end follows, and
// entity_index becomes EntityKind::search. An empty search string does nothing and reports
// nothing. Failure: "End of buffer reached" or "Beginning of buffer reached".
void search_step();

// The bytes of the occurrence of the search string that starts at the cursor, as a search
// has just found it there: in UTF-8 text its forms may take more or fewer bytes than the
// search string (ı for I). The search string's length when none starts there.
std::int64_t found_length();

// "F": asks for a string (prompt "String: "); a non-empty answer becomes the search string,
// an empty one keeps the old. Then as "N". An argument error ends it before the search.
void find_string_entity();
// "N": entity_count search steps in entity_direction, stopping at the first that fails.
void next_occurrence_entity();

// get_argument with prompt; a non-empty answer replaces text register r (the old text freed,
// the new one at the PAD's end), an empty one keeps what r holds. An argument error sets the
// abort flag.
void read_string_into_register(std::string_view prompt, int r);


}  // namespace vorn
