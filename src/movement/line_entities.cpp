// The line entities: line starts ("L"), line ends ("EL"), the cursor's own line ("TL") and
// vertical movement with a goal column ("V"). All of them find lines with the newline searches of the text store,
// so a long line costs one block scan, not a loop over its characters.
#include "display/display.h"
#include "movement/movement.h"
#include "movement/scan.h"

namespace vorn {
namespace {

using scan::buffer_end;
using scan::text;

// The newline after the buffer's position, up to the end of the buffer; the buffer then
// stands just after it.
bool newline_ahead() { return find_forward(text(), newline, buffer_end()); }
// The newline before the buffer's position, down to position 1; the buffer then stands
// just before it.
bool newline_behind() { return find_backward(text(), newline, 1); }

// The newlines are found all at once, counted a run at a time, so that going to a line far
// on costs a pass over the text, not a search per line.
void line_starts_forward(std::int32_t count) {
    if (count <= 0) return;
    if (editor.movement.range_end == buffer_end()) return show_error("End of buffer reached");
    seek(text(), editor.movement.range_end);
    const FoundChars found = find_many_forward(text(), newline, count, buffer_end());
    if (found.count > 0) {
        editor.movement.range_end = found.after_last;
        editor.movement.range_end_line += found.count;
    }
    if (found.count == count) return;
    // Fewer newlines than lines asked for: the end of a last line without a newline is
    // the last line's goal, and the line number stays.
    if (editor.movement.range_end == buffer_end() || found.count + 1 < count) {
        return show_error("End of buffer reached");
    }
    editor.movement.range_end = buffer_end();
}

void line_starts_reverse(std::int32_t count) {
    if (editor.movement.range_start == 1) return show_error("Beginning of buffer reached");
    // One step back first, so that from a line start the previous line is the goal.
    seek(text(), editor.movement.range_start);
    if (prev_char(text()) == newline) --editor.movement.range_start_line;
    editor.movement.range_start = text().position;
    for (int i = 1; i <= count; ++i) {
        const bool found = newline_behind();
        if (i < count) {
            if (!found) return show_error("Beginning of buffer reached");
            --editor.movement.range_start_line;
        } else {
            editor.movement.range_start = found ? text().position + 1 : 1;
        }
    }
}

void line_ends_forward(std::int32_t count) {
    // A count of 0 is an empty range at the cursor.
    if (count <= 0) return;
    if (editor.position == buffer_end()) return show_error("End of buffer reached");
    seek(text(), editor.position);
    // From the end of a line the goal is the end of the next one.
    if (next_char(text()) == newline) ++editor.movement.range_end_line;
    for (int i = 1; i <= count; ++i) {
        if (newline_ahead()) {
            ++editor.movement.range_end_line;
        } else if (i == count) {
            editor.movement.range_end = buffer_end();
            return;
        } else {
            return show_error("End of buffer reached");
        }
    }
    // The last newline found is not crossed: the range ends just before it.
    editor.movement.range_end = text().position - 1;
    --editor.movement.range_end_line;
}

void line_ends_reverse(std::int32_t count) {
    if (editor.position == 1) return show_error("Beginning of buffer reached");
    seek(text(), editor.position);
    for (int i = 1; i <= count; ++i) {
        if (!newline_behind()) return show_error("Beginning of buffer reached");
        --editor.movement.range_start_line;
    }
    editor.movement.range_start = text().position;
}

// Walks from the line start `from` toward the goal column: stops at the first character
// boundary at or past the goal, before the line's newline, or at the buffer's end.
// Returns the position reached; `column` is left at its display column.
std::int64_t walk_to_goal(std::int64_t from, std::int64_t& column) {
    std::int64_t p = from;
    column = 1;
    seek(text(), p);
    while (column < editor.movement.goal_column && p < buffer_end()) {
        const Character c = next_character(text());
        if (c.code == newline) break;
        column += character_width(c, column);
        p += c.length;
    }
    // The marks drawn over the character before stay with it.
    while (p < buffer_end()) {
        const Character c = next_character(text());
        if (!is_combining_mark(c)) break;
        p += c.length;
    }
    return p;
}

}  // namespace

void line_entity() {
    editor.movement.entity_index = EntityKind::line;
    if (scan::forward()) return line_starts_forward(editor.entity_count);
    line_starts_reverse(editor.entity_count);
}

void end_of_line_entity() {
    editor.movement.entity_index = EntityKind::line;
    if (scan::forward()) return line_ends_forward(editor.entity_count);
    line_ends_reverse(editor.entity_count);
}

// The cursor's own line ("TL"): forward to its end, backward to its start, never further;
// a count of n reaches n - 1 lines beyond it. From the end or the start of a line it stays
// there, so a key bound to it can be pressed again and again.
void this_line_entity() {
    editor.movement.entity_index = EntityKind::line;
    const std::int16_t count = editor.entity_count;
    if (count <= 0) return;
    seek(text(), editor.position);
    if (scan::forward()) {
        for (int i = 1; i < count; ++i) {
            if (!newline_ahead()) return show_error("End of buffer reached");
            ++editor.movement.range_end_line;
        }
        editor.movement.range_end = newline_ahead() ? text().position - 1 : buffer_end();
        return;
    }
    for (int i = 1; i < count; ++i) {
        if (!newline_behind()) return show_error("Beginning of buffer reached");
        --editor.movement.range_start_line;
    }
    editor.movement.range_start = newline_behind() ? text().position + 1 : 1;
}

void vertical_entity() {
    editor.movement.entity_index = EntityKind::line;
    const std::int32_t count = editor.entity_count;
    // A count of 0 is an empty range at the cursor and leaves the goal memory alone.
    if (count <= 0) return;
    // A run of vertical moves keeps the column it began at, also across shorter lines.
    if (editor.line_number != editor.movement.last_vertical_line ||
        editor.terminal.cursor_col != editor.movement.last_vertical_column)
        editor.movement.goal_column = editor.terminal.cursor_col;
    std::int64_t column = 1;
    if (scan::forward()) {
        seek(text(), editor.position);
        for (int i = 0; i < count; ++i) {
            if (!newline_ahead()) return show_error("End of buffer reached");
            ++editor.movement.range_end_line;
        }
        editor.movement.range_end = walk_to_goal(text().position, column);
        editor.movement.last_vertical_line = editor.movement.range_end_line;
    } else {
        seek(text(), editor.position);
        for (int i = 0; i < count; ++i) {
            if (!newline_behind()) return show_error("Beginning of buffer reached");
            --editor.movement.range_start_line;
        }
        const std::int64_t line_start = newline_behind() ? text().position + 1 : 1;
        editor.movement.range_start = walk_to_goal(line_start, column);
        editor.movement.last_vertical_line = editor.movement.range_start_line;
    }
    editor.movement.last_vertical_column = column;
}

void end_vertical_run() { editor.movement.last_vertical_line = 0; }

}  // namespace vorn
