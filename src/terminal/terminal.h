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
// escape buffer and the run) lives in EditorState's terminal section.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorn {

// --- Geometry ----------------------------------------------------------------------------
// The screen is as large as the terminal says (screen_height and screen_width in
// EditorState); these are the sizes the editor knows of its own.

// The size taken when the terminal tells none.
inline constexpr std::int16_t default_screen_height = 24;
inline constexpr std::int16_t narrow_screen_width = 80;
// The other width the column mode sequence asks for.
inline constexpr std::int16_t wide_screen_width = 132;
// Below this the editor cannot draw its lines and waits for the terminal to grow.
inline constexpr std::int16_t smallest_screen_height = 10;
inline constexpr std::int16_t smallest_screen_width = 40;
// Cells of one pending run; a longer row goes out as several runs one after the other.
inline constexpr std::int16_t cell_run_capacity = 132;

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

// --- State records (their one instance each is in EditorState) --------------------------

using ScreenRow = std::vector<std::uint8_t>;
using RenditionRow = std::vector<std::int8_t>;

// Cells kept per row for a screen of this width: at least the 132 columns of the wide
// mode, so that the image answers for every column "WD" may ask for before the terminal
// reports its new width.
constexpr std::size_t image_columns(std::int16_t width) {
    return static_cast<std::size_t>(width > wide_screen_width ? width : wide_screen_width);
}

// What the terminal shows, cell by cell, blank (spaces in rendition 0) when made. Indexed
// [row][column - 1], rows 1..height (row 0 is unused).
struct ScreenImage {
    std::int16_t height = default_screen_height;
    std::vector<ScreenRow> characters{static_cast<std::size_t>(default_screen_height + 1),
                                      ScreenRow(image_columns(narrow_screen_width), ' ')};
    std::vector<RenditionRow> renditions{static_cast<std::size_t>(default_screen_height + 1),
                                         RenditionRow(image_columns(narrow_screen_width), 0)};
    // Highest column of each row that may hold a visible cell (a character other than a
    // space, or any character in a rendition other than 0); 0 for a blank row.
    std::vector<std::int16_t> last_column =
        std::vector<std::int16_t>(static_cast<std::size_t>(default_screen_height + 1), 0);
};

// A blank image for a screen of height rows and width columns.
ScreenImage blank_screen_image(std::int16_t height, std::int16_t width);

// The escape channel's buffer: at most escape_buffer_limit characters are held; one more
// flushes first.
inline constexpr std::int16_t escape_buffer_limit = 1023;
struct EscapeBuffer {
    std::array<char, escape_buffer_limit + 1> bytes{};
    std::int16_t fill = 0;
};

// The pending cell run. All counters are 0 when no run is pending.
struct CellRun {
    std::int16_t row = 0;
    std::int16_t column = 0;
    std::int16_t next_row = 0;     // the cell that would extend the run
    std::int16_t next_column = 0;
    std::int16_t count = 0;        // 0..cell_run_capacity
    std::array<std::uint8_t, cell_run_capacity> characters{};
    std::array<std::uint8_t, cell_run_capacity> attributes{};   // attribute_byte of each cell
    std::array<std::int8_t, cell_run_capacity> renditions{};    // rendition bits of each cell
};

// --- Drawing: every other module draws only through these --------------------------------

// Where the next put_char writes. Sends nothing.
void set_cursor(std::int16_t row, std::int64_t col);
// The rendition of the cells written next. Callers that change it restore it when done.
void set_rendition(std::int8_t rendition);
// Writes ch in the current rendition at (cursor_row, cursor_col), then cursor_col + 1.
// Past screen_width the character is dropped while cursor_col still advances, so a caller
// can write a long line and find its logical end in cursor_col.
void put_char(std::uint8_t ch);
void put_string(std::string_view text);
// Blanks cursor_row from cursor_col to the row's last used column, in the current
// rendition; cursor_col is unchanged.
void clear_to_eol();
// Scrolls screen rows cursor_line_row + top_offset .. cursor_line_row + bottom_offset by n
// lines, up for n > 0, down for n < 0, and moves the image rows with them. Writes no cells:
// callers redraw the rows that became blank. The scroll region stays set afterwards.
void scroll_window(std::int16_t n, std::int16_t top_offset, std::int16_t bottom_offset);
// Writes the pending cell run, then the escape buffer.
void flush_output();
// Brings the terminal's cursor to (row, col), col limited to screen_width, with as few
// characters as the motion rules allow.
void place_cursor(std::int16_t row, std::int64_t col);

// Blanks the image (made for screen_height and screen_width) and the terminal, homes the
// cursor, makes the whole screen the scroll region and discards a pending run. Flushes
// nothing.
void init_screen();
// Mode sequences at start-up (no auto-wrap, 80 columns, application keypad, normal
// rendition; buffered) and at the end (normal rendition, 80 columns, numeric keypad,
// auto-wrap back on, then a flush).
// terminal_start also learns whether the terminal takes UTF-8 (editor.terminal_utf8).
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
// CSI 2 J.
void erase_screen();
// ESC >: the keypad sends its digits again.
void select_numeric_keypad();

}  // namespace vorn
