// Deleting and copying: the text of an entity's range goes into the text register of the
// entity's kind, where it stays until the next transfer into that register ("D", "GE"), or
// is added to the end of what the register holds ("EAP"). The cursor row stays where it is
// on the screen: a deletion that takes line breaks with it scrolls the rows after the
// cursor up (or those before it down) and draws only the rows that come into view.
#include <algorithm>
#include <array>
#include <string_view>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"
#include "movement/movement.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

TextBuffer& text() { return *editor.current_text; }

// The register of each kind of entity, by entity_index.
constexpr auto register_of_kind = std::to_array<int>({
    character_register,  // C
    line_register,       // V, L, EL
    select_register,     // SR
    other_register,      // BB, EB, M
    word_register,       // W
    paragraph_register,  // PAR
    page_register,       // PAG
    sentence_register,   // SEN
    other_register,      // F, N
});
static_assert(register_of_kind.size() == static_cast<std::size_t>(EntityKind::search) + 1);
static_assert(std::ranges::none_of(register_of_kind, [](int r) {
    return r == search_register || r == replacement_register;
}));

// The register for the entity just evaluated. Taking the select range, or copying it, uses
// the select point up.
int register_for_entity() {
    if (editor.movement.entity_index == EntityKind::select_range)
        editor.buffers[editor.current_buffer].marks[0] = 0;
    return register_for_entity_kind(editor.movement.entity_index);
}

// The window after text holding `lines` line breaks was deleted after the cursor. At
// column 1 the cursor row scrolls with the rows below it, but is still drawn again: the
// range may have ended inside a line whose deleted beginning the scrolled row still shows,
// and a row that is already right costs nothing on the wire.
void show_forward_deletion(std::int64_t lines) {
    const std::int16_t bottom = editor.display.window_bottom_offset;
    if (lines == 0) return redisplay(0, 0);
    if (lines >= bottom) return redisplay(0, bottom);
    const auto moved = static_cast<std::int16_t>(lines);
    scroll_window(moved, editor.terminal.cursor_col == 1 ? 0 : 1, bottom);
    redisplay(0, 0);
    redisplay(static_cast<std::int16_t>(bottom - moved + 1), bottom);
}

// The window after text holding `lines` line breaks was deleted before the cursor, which
// now stands where the text began: the rows above the cursor row move down and the ones
// that come into view at the top are drawn.
void show_backward_deletion(std::int64_t lines) {
    const std::int16_t top = editor.display.window_top_offset;
    if (lines == 0) return redisplay(0, 0);
    if (lines >= -top) return redisplay(top, 0);
    const auto moved = static_cast<std::int16_t>(lines);
    scroll_window(static_cast<std::int16_t>(-moved), top, -1);
    redisplay(0, 0);
    redisplay(top, static_cast<std::int16_t>(top + moved - 1));
}

}  // namespace

int register_for_entity_kind(EntityKind kind) {
    return register_of_kind[static_cast<std::size_t>(kind)];
}

void mark_buffer_modified() { editor.buffers[editor.current_buffer].modified = true; }

void delete_range_to_register(int r) {
    StoredText& slot = text_register(r);
    if (editor.aborted) return append_stored_text(slot, std::string_view{});
    const std::int64_t n = editor.movement.range_end - editor.movement.range_start;
    const std::int64_t lines = editor.movement.range_end_line - editor.movement.range_start_line;
    append_stored_text(slot, text(), editor.movement.range_start, n);
    seek(text(), editor.movement.range_start);
    delete_chars(text(), n);
    if (editor.position == editor.movement.range_start) {
        adjust_marks(-n);
        show_forward_deletion(lines);
    } else {
        editor.position -= n;
        editor.line_number -= lines;
        adjust_marks(-n);
        show_backward_deletion(lines);
        seek(text(), editor.position);
        column_from_line_start(editor.position);
    }
    seek(text(), editor.position);
}

void copy_range_to_register(int r) {
    const std::int64_t n = editor.movement.range_end - editor.movement.range_start;
    append_stored_text(text_register(r), text(), editor.movement.range_start, n);
    seek(text(), editor.position);
}

void delete_command() {
    read_entity_argument();
    if (editor.aborted) return;
    delete_range_to_register(register_for_entity());
    mark_buffer_modified();
}

void copy_command() {
    read_entity_argument();
    if (editor.aborted) return;
    const bool select_range = editor.movement.entity_index == EntityKind::select_range;
    const int r = register_for_entity();
    // The select point's reverse-video cell may stand on any row.
    if (select_range) redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    copy_range_to_register(r);
}

namespace {

// The range's text is deleted and added to the end of the register's text.
void append_range_to_register(StoredText& slot) {
    const std::int64_t n = editor.movement.range_end - editor.movement.range_start;
    const std::int64_t lines = editor.movement.range_end_line - editor.movement.range_start_line;
    // From the range's end the cursor first goes to its start: the text is then always
    // taken from after the cursor.
    if (editor.position != editor.movement.range_start) {
        editor.entity_direction = -1;
        apply_movement();
    }
    adjust_marks(-n);
    extend_stored_text(slot, text(), editor.position, n);
    seek(text(), editor.position);
    delete_chars(text(), n);
    show_forward_deletion(lines);
    seek(text(), editor.position);
}

}  // namespace

void delete_append_command() {
    read_entity_argument();
    if (editor.aborted) return;
    append_range_to_register(text_register(register_for_entity()));
    mark_buffer_modified();
}

void line_cut_command() {
    // The run goes on while nothing came between: the key just before this one cut lines
    // at this very place.
    const bool run_goes_on = editor.editing.line_cut_key == editor.command.keys_handled - 1 &&
                             editor.editing.line_cut_buffer == editor.current_buffer &&
                             editor.editing.line_cut_place == editor.position;
    const std::int16_t count = editor.repeat_count;
    reset_range();
    editor.entity_direction = -1;
    this_line_entity();
    if (editor.aborted) return;
    apply_movement();
    reset_range();
    editor.entity_count = count;
    line_entity();
    if (editor.aborted) return;
    if (run_goes_on) {
        append_range_to_register(text_register(line_register));
    } else {
        delete_range_to_register(line_register);
    }
    mark_buffer_modified();
    editor.editing.line_cut_key = editor.command.keys_handled;
    editor.editing.line_cut_buffer = editor.current_buffer;
    editor.editing.line_cut_place = editor.position;
}

}  // namespace vorn
