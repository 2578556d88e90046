// The entity table: the names that may follow "@" and their handlers, in their defined
// order, and the evaluation context every entity starts from.
#include <algorithm>
#include <array>
#include <string_view>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "movement/movement.h"

namespace vorn {
namespace {

// Lookup compares whole names from the top, and since no name begins another, the order of the
// rows never changes which handler is found.
constexpr auto entity_table = std::to_array<EntityEntry>({
    {"BB", beginning_of_buffer_entity},
    {"EB", end_of_buffer_entity},
    {"EL", end_of_line_entity},
    {"C", character_entity},
    {"F", find_string_entity},
    {"L", line_entity},
    {"M", mark_entity},
    {"N", next_occurrence_entity},
    {"PAG", page_entity},
    {"PAR", paragraph_entity},
    {"SEN", sentence_entity},
    {"SR", select_range_entity},
    {"TL", this_line_entity},
    {"V", vertical_entity},
    {"W", word_entity},
});

// An empty name would count as the beginning of every other, and a lower-case one would never
// match a name folded to capitals.
constexpr bool is_entity_name(std::string_view name) {
    return !name.empty() && name.size() <= 8 &&
           std::ranges::all_of(name, [](char c) { return c >= 'A' && c <= 'Z'; });
}

static_assert(entity_table.size() == 15);
static_assert(std::ranges::all_of(entity_table, is_entity_name, &EntityEntry::name));
// A row "P", for example, would match before the rest of "PAG" or "PAR" had been read.
static_assert(no_name_begins_another(entity_table, &EntityEntry::name));

}  // namespace

// A partial name such as "PA" gives nullptr just as an unknown one does; a found row lives as long
// as the program.
const EntityEntry* find_entity(std::string_view name) {
    const auto row = std::ranges::find(entity_table, name, &EntityEntry::name);
    return row == entity_table.end() ? nullptr : &*row;
}

void range_at_cursor() {
    // Handlers such as line_entity move one end only, so the other stays at the cursor.
    editor.movement.range_start = editor.movement.range_end = editor.position;
    editor.movement.range_start_line = editor.movement.range_end_line = editor.line_number;
    seek(*editor.current_text, editor.position);
}

// The order of the two ends is not checked here.
void set_range_start(std::int64_t start, std::int64_t line) {
    editor.movement.range_start = start;
    editor.movement.range_start_line = line;
}

void set_range_end(std::int64_t end, std::int64_t line) {
    editor.movement.range_end = end;
    editor.movement.range_end_line = line;
}

void begin_entity_evaluation() {
    // Saved before the reset below, or the previous kind would always read as other.
    editor.movement.previous_entity_index = editor.movement.entity_index;
    editor.movement.entity_index = EntityKind::other;
    range_at_cursor();
}

}  // namespace vorn
