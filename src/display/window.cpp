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


// Puts the drawing place at column of the window row with offset k, shifted as the
// window is.
void set_window_cursor(std::int16_t k, std::int64_t column) {
    set_shifted_cursor(static_cast<std::int16_t>(editor.display.cursor_line_row + k), column, editor.display.window_shift);
}

// Blanks the rows with offsets first..last.
void blank_rows(std::int16_t first, std::int16_t last) {
    for (std::int16_t k = first; k <= last; ++k) {
        set_cursor(static_cast<std::int16_t>(editor.display.cursor_line_row + k), 1);
        clear_to_eol();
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

// What is remembered of a shifted row still holds for b: nothing before the remembered
// character has changed since.
bool remembered_start_holds(const TextBuffer& b) {
    const ShownRowStart& known = editor.display.shown_row_start;
    return known.text == &b && earliest_change(b) >= known.position;
}

// The newline before the cursor's line, searched for from the cursor back; false at the
// text's first line. Where the cursor's row was drawn shifted, the search stops at the
// first character it showed: the hidden part of the line before it holds no newline, and
// a long line is not read back to its start for every redrawing.
bool find_newline_before_cursor_line(TextBuffer& b) {
    const ShownRowStart& known = editor.display.shown_row_start;
    if (!remembered_start_holds(b) || known.position > b.position) return find_backward(b, newline, 1);
    if (find_backward(b, newline, known.position)) return true;
    if (known.line_start == 1) return false;
    seek(b, known.line_start - 1);
    return true;
}

FirstLine find_first_line(TextBuffer& b, std::int16_t from) {
    if (from <= 0) {
        // The first newline met before the cursor starts line 0, the next line -1, ...
        for (std::int16_t k = 0;; --k) {
            if (!(k == 0 ? find_newline_before_cursor_line(b) : find_backward(b, newline, 1))) return {k, 1};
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

// On a shifted row that starts at p, what is remembered of where it showed last saves
// stepping over the hidden characters from the line's start: p and the drawing place
// move to the remembered character when it lies left of what shows now.
void skip_to_remembered_start(TextBuffer& b, std::int64_t& p) {
    const ShownRowStart& known = editor.display.shown_row_start;
    if (!remembered_start_holds(b) || known.line_start != p || known.column > editor.terminal.hidden_columns + 1) return;
    p = known.position;
    seek(b, p);
    set_cursor_column(known.column);
}

void remember_shown_start(TextBuffer& b, std::int64_t line_start, std::int64_t p) {
    editor.display.shown_row_start = {&b, line_start, p, editor.terminal.cursor_col};
    watch_changes(b);
}

// The next character of a line that shows at least in part: on a shifted row those wholly
// left of the screen are stepped over, counting their columns; p moves past them.
Character next_visible_character(TextBuffer& b, std::int64_t& p) {
    Character c = next_character(b);
    while (editor.terminal.hidden_columns != 0 && c.code != newline && p + c.length <= b.length) {
        const std::int64_t width = character_width(c, editor.terminal.cursor_col);
        if (editor.terminal.cursor_col + width > editor.terminal.hidden_columns + 1) break;
        set_cursor_column(editor.terminal.cursor_col + width);
        p += c.length;
        c = next_character(b);
    }
    return c;
}

// The shift that shows the cursor at column of its line, standing at position of b, from
// the window's shift: kept while the cursor's character shows whole, else whole halves of
// the screen's width at a time, the fewest that bring it in.
std::int64_t shift_showing_cursor(TextBuffer& b, std::int64_t position, std::int64_t shift, std::int64_t column) {
    const std::int64_t width = editor.terminal.screen_width;
    const std::int64_t step = width / 2;
    if (column <= shift) return (column - 1) / step * step;
    seek(b, position);
    const Character c = b.position <= b.length ? next_character(b) : newline_character;
    const std::int64_t last = column + (character_cells(c) == 2 ? 1 : 0);  // the character's last cell
    if (last <= shift + width) return shift;
    // The cursor after a line's last character stands on the last column, as on a screen
    // where every line fits.
    if (c.code == newline && column == shift + width + 1) return shift;
    return (last - width + step - 1) / step * step;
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
    const std::int64_t saved_hidden = editor.terminal.hidden_columns;
    blank_rows(from, static_cast<std::int16_t>(k - 1));  // above the buffer's first line
    set_window_cursor(k, 1);
    seek(b, first.start);
    std::int64_t p = first.start;  // where the next character to draw starts
    std::int64_t row_start = p;    // where the line of the row being drawn starts
    // The character read after combining marks were gathered, not drawn yet.
    std::optional<Character> ahead;

    while (k <= to) {
        if (p > length) {
            if (selection.holds(p)) put_text_char(space_character, {}, true);
            clear_to_eol();
            blank_rows(static_cast<std::int16_t>(k + 1), to);
            break;
        }
        std::int64_t start = p;
        Character c = newline_character;
        if (!ahead && cursor_screen_column() > editor.terminal.screen_width) {
            // Nothing more of this line shows: skip to its end with the store's search
            // rather than reading a long line on character by character.
            if (!find_forward(b, newline, length + 1)) {
                p = length + 1;
                continue;
            }
            p = b.position;
        } else if (ahead) {
            c = *ahead;
            ahead.reset();
            p += c.length;
        } else {
            const bool row_starts = p == row_start && editor.terminal.hidden_columns != 0;
            if (row_starts) skip_to_remembered_start(b, p);
            c = next_visible_character(b, p);
            start = p;
            if (row_starts && k == 0) remember_shown_start(b, row_start, p);
            p += c.length;
        }
        if (c.code == newline) {
            ++k;
            row_start = p;
            // A selected line break shows as a reverse cell after the line's end, drawn
            // before the rest of the row is cleared so that an unchanged cell costs nothing.
            if (selection.holds(p - 1)) put_text_char(space_character, {}, true);
            clear_to_eol();
            set_window_cursor(k, 1);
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
    set_shifted_cursor(saved_row, saved_col, saved_hidden);
}

void follow_selection() {
    const Selection selection = current_selection();
    const Selection shown{editor.display.selection_low, editor.display.selection_high};
    if (selection == shown) return;
    editor.display.selection_low = selection.low;
    editor.display.selection_high = selection.high;
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
}

void follow_cursor_column() {
    // Only while the drawing place is the cursor in the text does cursor_col say where
    // the cursor stands on its line.
    if (editor.terminal.cursor_row != editor.display.cursor_line_row || editor.terminal.hidden_columns != editor.display.window_shift) return;
    const std::int64_t shift = shift_showing_cursor(*editor.current_text, editor.position, editor.display.window_shift,
                                                    editor.terminal.cursor_col);
    if (shift == editor.display.window_shift) return;
    editor.display.window_shift = shift;
    set_shifted_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col, shift);
    show_status();
    show_ruler();
    const Selection selection = current_selection();
    editor.display.selection_low = selection.low;
    editor.display.selection_high = selection.high;
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
}

std::int64_t fresh_window_shift(TextBuffer& text, std::int64_t position, std::int64_t column) {
    return shift_showing_cursor(text, position, 0, column);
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
