// Screen output: the only way the editor writes to the terminal.
//
// Two channels leave this module. The escape channel gathers control sequences (cursor
// motion, scroll region, index, erase, modes), the bell and the few characters the
// cursor-motion rules re-print, in a 1024-byte buffer. The cell channel gathers changed
// character cells into one pending run of up to 132 adjacent cells of a row. Both reach the
// terminal only at a flush, the run first, so they arrive in the order they were made.
//
// The screen image remembers every cell written, which lets put_char skip cells that are
// already right, scroll_window move rows the terminal has moved, clear_to_eol stop at the
// last used column, and place_cursor move the cursor by re-printing what is on the screen.
//
// The screen state itself (cursor_row, cursor_col, terminal_row, terminal_col,
// screen_width, rendition, region_top, region_bottom, terminal_rendition, the image, the
// escape buffer and the run) is editor.terminal, a TerminalState; it and its records are
// declared in core/, below every folder, because EditorState holds them. Only this folder
// writes it; the others go through the operations below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/screen.h"

namespace vorn {

// --- Rendition bits ---------------------------------------------------------------------

inline constexpr std::int8_t rendition_bold = 1;
inline constexpr std::int8_t rendition_blink = 2;
inline constexpr std::int8_t rendition_underline = 4;
inline constexpr std::int8_t rendition_reverse = 8;

// The attribute byte a cell carries on the cell channel, by rendition 0..15: bit 0 reverse,
// bit 1 not bold, bit 2 not underlined, bit 3 not blinking.
constexpr std::uint8_t attribute_byte(std::int8_t rendition) {
    const int r = rendition & 15;
    return static_cast<std::uint8_t>(((r & rendition_reverse) ? 1 : 0) |
                                     ((r & rendition_bold) ? 0 : 2) |
                                     ((r & rendition_underline) ? 0 : 4) |
                                     ((r & rendition_blink) ? 0 : 8));
}

// A blank image for a screen of height rows and width columns.
ScreenImage blank_screen_image(std::int16_t height, std::int16_t width);

// --- Drawing: every other module draws only through these --------------------------------

// Where the next put_char writes, a screen column. Sends nothing.
void set_cursor(std::int16_t row, std::int64_t col);
// The same on a row shown shifted sideways: col counts from the row's own first column,
// of which the first `hidden` are left of the screen (put_char drops what falls there).
void set_shifted_cursor(std::int16_t row, std::int64_t col, std::int64_t hidden);
// The same on the row it writes on now, shifted as it is.
void set_cursor_column(std::int64_t col);
// The screen column put_char writes next: cursor_col less the hidden columns; below 1 or
// past screen_width nothing written there shows.
std::int64_t cursor_screen_column();
// Whether the cursor's row shows anything from the cursor's screen column on (which
// clear_to_eol would blank).
bool row_shows_from_cursor();
// The rendition of the cells written next. Callers that change it restore it when done.
void set_rendition(std::int8_t rendition);
// Writes ch in the current rendition at (cursor_row, cursor_col), then cursor_col + 1.
// Past screen_width (and left of the screen on a shifted row) the character is dropped
// while cursor_col still advances, so a caller can write a long line and find its logical
// end in cursor_col.
void put_char(char32_t ch);
// A character of `cells` cells (1 or 2) with the combining marks drawn over it. A wide
// character that would be cut at either edge of the screen shows as a blank there instead.
void put_cell(char32_t ch, std::int16_t cells, const CellMarks& marks);
// The characters of text (in the session's text mode), each in as many cells as it
// takes; combining marks are drawn over the cell before them, and a character that cannot
// be shown takes one cell shown as "?".
void put_string(std::string_view text);
// The same in the columns up to last_column only: the text is cut after the last
// character that ends there, and the columns left up to last_column become blanks, so a
// field after it is never overwritten.
void put_string_within(std::string_view text, std::int64_t last_column);
// Blanks cursor_row from cursor_col to the row's last used column, in the current
// rendition; cursor_col is unchanged.
void clear_to_eol();
// Scrolls screen rows cursor_line_row + top_offset .. cursor_line_row + bottom_offset by n
// lines, up for n > 0, down for n < 0, and moves the image rows with them. Writes no cells:
// callers redraw the rows that became blank. The scroll region stays set afterwards.
void scroll_window(std::int16_t n, std::int16_t top_offset, std::int16_t bottom_offset);
// Writes the pending cell run, then the escape buffer. Output held is sent first.
void flush_output();
// While keys are waiting: from now on cells, scrolls and cursor placements change only the
// image, until the next flush (or any other escape sequence) sends the terminal the
// difference between what it shows and what it must show, scrolling where that saves
// redrawing.
void hold_output();
bool output_held();
// Turns the pending cell run into escape-channel bytes (the motion to its first cell,
// renditions where they change, the glyphs), so that what is sent after it starts from
// where it leaves the terminal's cursor.
void commit_cell_run();
// Brings the terminal's cursor to (row, col) of the drawing place (so on a shifted row col
// counts as set_shifted_cursor's does), the screen column limited to screen_width, with as
// few characters as the motion rules allow.
void place_cursor(std::int16_t row, std::int64_t col);

// The terminal's size from now on; the image keeps its size until init_screen.
void set_screen_size(std::int16_t rows, std::int16_t columns);
// The image as it is, leaving none until init_screen makes one.
ScreenImage take_screen_image();
// Blanks the image (made for screen_height and screen_width) and the terminal, homes the
// cursor, makes the whole screen the scroll region and discards a pending run. Flushes
// nothing.
void init_screen();
// Mode sequences at start-up (the alternate screen, no auto-wrap, application keypad,
// bracketed paste, normal rendition; buffered) and at the end (normal rendition, 80
// columns only where the session asked for 132 last, numeric keypad, auto-wrap back on,
// bracketed paste off, the shell's screen back; then a flush).
// terminal_start also learns whether the terminal takes UTF-8 (editor.terminal.terminal_utf8).
void terminal_start();
void terminal_end();
// The column mode sequences; the caller sets screen_width and redraws.
void select_132_columns();
void select_80_columns();

// --- The escape channel -----------------------------------------------------------------

void out_char(char ch);
void out_string(std::string_view text);
// Decimal digits, no leading zeros; nothing for n <= 0 (every number sent is at least 1).
void out_number(std::int64_t n);
// CSI row ; col H.
void address_cursor(std::int16_t row, std::int16_t col);
// CSI top ; bottom r, only when the region differs from the one last sent. The terminal
// homes its cursor on this sequence, and terminal_row and terminal_col say so.
void set_scroll_region(std::int16_t top, std::int16_t bottom);
// CSI 0 [;1] [;5] [;4] [;7] m; terminal_rendition = bits.
void send_rendition(std::int8_t bits);
// Terminals blank the cells that erasing and scrolling make in the rendition they have:
// the normal rendition first, sent only when the terminal has another.
void blank_in_normal_rendition();
// CSI 2 J, in the normal rendition.
void erase_screen();
// ESC >: the keypad sends its digits again.
void select_numeric_keypad();

}  // namespace vorn
