// The text window. The line that holds the cursor is always drawn on row cursor_line_row
// and the text moves under it; rows are addressed as offsets from that row. There is no
// line index: the lines around the cursor are found by searching for newlines from the
// cursor, backwards and forwards, at most one window's height of them per call.
//
// Rows are drawn cell by cell through put_char, so cells that are already right cost
// nothing on the wire, and clear_to_eol is called only where a row shows something.
#include <algorithm>
#include <optional>

#include "buffer/buffer.h"
#include "buffer/characters.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {


bool row_shows_from(std::int16_t row, std::int64_t column) {
    return editor.terminal.screen.last_column[row] >= column;
}

// Blanks the rows with offsets first..last.
void blank_rows(std::int16_t first, std::int16_t last) {
    for (std::int16_t k = first; k <= last; ++k) {
        const auto row = static_cast<std::int16_t>(editor.display.cursor_line_row + k);
        set_cursor(row, 1);
        if (row_shows_from(row, 1)) clear_to_eol();
    }
}

// The characters drawn in reverse video: the select range, from the select point to the
// cursor (the text that "D@SR" would take), or the select point's character alone while
// the cursor stands on it. [low, high) of positions; 0, 0 without a select point.
struct Selection {
    std::int64_t low = 0;
    std::int64_t high = 0;
    bool operator==(const Selection&) const = default;
    bool holds(std::int64_t p) const { return p >= low && p < high; }
};

Selection current_selection() {
    const std::int64_t point = editor.buffers[editor.current_buffer].marks[0];
    if (point == 0) return {};
    if (point == editor.position) return {point, point + 1};
    return {std::min(point, editor.position), std::max(point, editor.position)};
}

constexpr Character newline_character{newline, 1, true};
constexpr Character space_character{' ', 1, true};

// Draws one character of a line at the cursor in its display form; a selected one in
// reverse video on top of the current rendition.
void put_text_char(const Character& c, const CellMarks& marks, bool selected) {
    const std::int8_t rendition = editor.terminal.rendition;
    if (selected) set_rendition(static_cast<std::int8_t>(rendition + reverse_rendition));
    put_text_character(c, marks);
    set_rendition(rendition);
}

// The offset of the first line to draw, and where it starts. Backwards, the search may
// reach the buffer's first line before offset from; that line's offset is then above from.
struct FirstLine {
    std::int16_t offset;
    std::int64_t start;
};

FirstLine find_first_line(TextBuffer& b, std::int16_t from) {
    if (from <= 0) {
        // The first newline met before the cursor starts line 0, the next line -1, ...
        for (std::int16_t k = 0;; --k) {
            if (!find_backward(b, newline, 1)) return {k, 1};
            if (k == from) return {k, b.position + 1};
        }
    }
    std::int16_t k = 0;
    while (k < from) {
        const bool found = find_forward(b, newline, b.length + 1);
        ++k;
        if (!found) break;  // the text ends before offset from
    }
    return {k, b.position};
}

}  // namespace

void redisplay(std::int16_t from, std::int16_t to) {
    TextBuffer& b = *editor.current_text;
    const std::int64_t length = b.length;
    const Selection selection = current_selection();
    seek(b, editor.position);
    const FirstLine first = find_first_line(b, from);
    std::int16_t k = first.offset;

    const std::int16_t saved_row = editor.terminal.cursor_row;
    const std::int64_t saved_col = editor.terminal.cursor_col;
    blank_rows(from, static_cast<std::int16_t>(k - 1));  // above the buffer's first line
    set_cursor(static_cast<std::int16_t>(editor.display.cursor_line_row + k), 1);
    seek(b, first.start);
    std::int64_t p = first.start;  // where the next character to draw starts
    // The character read after combining marks were gathered, not drawn yet.
    std::optional<Character> ahead;

    while (k <= to) {
        if (p > length) {
            if (selection.holds(p)) put_text_char(space_character, {}, true);
            if (row_shows_from(editor.terminal.cursor_row, editor.terminal.cursor_col)) clear_to_eol();
            blank_rows(static_cast<std::int16_t>(k + 1), to);
            break;
        }
        const std::int64_t start = p;
        Character c = newline_character;
        if (!ahead && editor.terminal.cursor_col > editor.terminal.screen_width) {
            // Nothing more of this line shows: skip to its end with the store's search
            // rather than reading a long line on character by character.
            if (!find_forward(b, newline, length + 1)) {
                p = length + 1;
                continue;
            }
            p = b.position;
        } else {
            c = ahead ? *ahead : next_character(b);
            ahead.reset();
            p += c.length;
        }
        if (c.code == newline) {
            ++k;
            // A selected line break shows as a reverse cell after the line's end, drawn
            // before the rest of the row is cleared so that an unchanged cell costs nothing.
            if (selection.holds(p - 1)) put_text_char(space_character, {}, true);
            if (row_shows_from(editor.terminal.cursor_row, editor.terminal.cursor_col)) clear_to_eol();
            set_cursor(static_cast<std::int16_t>(editor.terminal.cursor_row + 1), 1);
            continue;
        }
        // The combining marks after a character are drawn in its cell.
        CellMarks marks{};
        for (std::size_t n = 0; editor.text_mode == TextMode::utf8 && p <= length;) {
            const Character next = next_character(b);
            if (!is_combining_mark(next)) {
                ahead = next;
                break;
            }
            if (n < marks.size()) marks[n++] = next.code;
            p += next.length;
        }
        put_text_char(c, marks, selection.holds(start));
    }
    set_cursor(saved_row, saved_col);
}

void follow_selection() {
    const Selection selection = current_selection();
    const Selection shown{editor.display.selection_low, editor.display.selection_high};
    if (selection == shown) return;
    editor.display.selection_low = selection.low;
    editor.display.selection_high = selection.high;
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
}

void advance_column(std::int64_t target) {
    TextBuffer& b = *editor.current_text;
    while (b.position < target) {
        const Character c = next_character(b);
        const std::int64_t column = editor.terminal.cursor_col;
        set_cursor_column(column + (c.code < 127 && c.code >= 32 ? 1 : character_width(c, column)));
    }
}

void column_from_line_start(std::int64_t target) {
    TextBuffer& b = *editor.current_text;
    if (find_backward(b, newline, 1)) next_char(b);
    set_cursor_column(1);
    advance_column(target);
}

}  // namespace vorn
