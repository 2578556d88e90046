// The screen's geometry and the records of the terminal's state. EditorState holds one of
// each, so they are declared at the bottom; only terminal/ writes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// --- State records (their one instance each is in EditorState) --------------------------

// A cell holds a character's code (a Latin-1 byte is its own code); the right half of a
// character two cells wide holds wide_right_half, and a cell may carry combining marks
// drawn over its character (0: none).
inline constexpr char32_t wide_right_half = 0xFFFFFFFF;
inline constexpr std::size_t cell_mark_limit = 2;
using CellMarks = std::array<char32_t, cell_mark_limit>;
using ScreenRow = std::vector<char32_t>;
using RenditionRow = std::vector<std::int8_t>;
using MarkRow = std::vector<CellMarks>;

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
    std::vector<MarkRow> marks{static_cast<std::size_t>(default_screen_height + 1),
                               MarkRow(image_columns(narrow_screen_width))};
    // Highest column of each row that may hold a visible cell (a character other than a
    // space, or any character in a rendition other than 0); 0 for a blank row.
    std::vector<std::int16_t> last_column =
        std::vector<std::int16_t>(static_cast<std::size_t>(default_screen_height + 1), 0);
};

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
    std::array<char32_t, cell_run_capacity> characters{};
    std::array<CellMarks, cell_run_capacity> marks{};
    std::array<std::uint8_t, cell_run_capacity> attributes{};   // attribute_byte of each cell
    std::array<std::int8_t, cell_run_capacity> renditions{};    // rendition bits of each cell
};

}  // namespace vorn
