// Moving the terminal's cursor with few characters. The cheapest way depends on the
// distance: a few backspaces, a carriage return or line feed followed by re-printing what
// the screen image says is already there, a relative move, or full addressing.
#include "terminal/terminal.h"

#include <algorithm>
#include <string>

#include "core/editor_state.h"
#include "terminal/wire.h"

namespace vorn {
namespace {

// Moves of fewer columns than this are made by re-printing or backspacing.
constexpr std::int16_t short_move = 4;
// A carriage return pays when the target column is below this...
constexpr std::int16_t carriage_return_limit = 4;
// ...and a line feed with a carriage return when it is below this.
constexpr std::int16_t line_feed_limit = 6;

void append_number(std::string& out, std::int64_t n) {
    wire::NumberBytes bytes;
    out += wire::decimal(n, bytes);
}

// CSI n C.
void cursor_right(std::string& out, std::int16_t col) {
    out += "\x1b[";
    append_number(out, col - editor.terminal.terminal_col);
    out += 'C';
    editor.terminal.terminal_col = col;
}

// CSI n D.
void cursor_left(std::string& out, std::int16_t col) {
    out += "\x1b[";
    append_number(out, editor.terminal.terminal_col - col);
    out += 'D';
    editor.terminal.terminal_col = col;
}

// CSI row ; col H.
void cursor_to(std::string& out, std::int16_t row, std::int16_t col) {
    out += "\x1b[";
    append_number(out, row);
    out += ';';
    append_number(out, col);
    out += 'H';
}

// Re-prints one cell that the image says the terminal shows; the cursor moves right.
void echo_char(std::string& out, char32_t ch) {
    wire::GlyphBytes glyph;
    out += wire::cell_glyph(ch, editor.terminal.terminal_utf8, glyph);
    ++editor.terminal.terminal_col;
}

// Moves right to col on the terminal's row by printing the cells already there. The
// terminal prints them in terminal_rendition, so the first cell in another rendition ends
// the printing and a relative move covers the rest.
void resend_up_to(std::string& out, std::int16_t col) {
    const auto row = static_cast<std::size_t>(editor.terminal.terminal_row);
    while (editor.terminal.terminal_col != col) {
        const auto cell = static_cast<std::size_t>(editor.terminal.terminal_col - 1);
        // Only a cell of one code that moves the cursor by one can be printed again.
        const char32_t ch = editor.terminal.screen.characters[row][cell];
        const bool single = ch < 256 && editor.terminal.screen.marks[row][cell] == CellMarks{} &&
                            (cell + 1 >= editor.terminal.screen.characters[row].size() ||
                             editor.terminal.screen.characters[row][cell + 1] != wide_right_half);
        if (editor.terminal.screen.renditions[row][cell] != editor.terminal.terminal_rendition || !single) {
            cursor_right(out, col);
            return;
        }
        echo_char(out, ch);
    }
}

}  // namespace

void wire::cursor_motion(std::string& out, std::int16_t row, std::int64_t col_wanted) {
    // No terminal has a column 0 or one past its width.
    const auto col =
        static_cast<std::int16_t>(std::clamp<std::int64_t>(col_wanted, 1, editor.terminal.screen_width));
    const std::int16_t from = editor.terminal.terminal_col;

    if (row == editor.terminal.terminal_row) {
        if (col == from) {
            // already there
        } else if (col > from) {
            if (col - from < short_move) {
                resend_up_to(out, col);
            } else {
                cursor_right(out, col);
            }
        } else if (from > editor.terminal.screen_width) {
            cursor_to(out, row, col);
        } else if (from - col < short_move) {
            for (std::int16_t i = col; i < from; ++i) out += '\b';
        } else if (col < carriage_return_limit) {
            out += '\r';
            editor.terminal.terminal_col = 1;
            resend_up_to(out, col);
        } else {
            cursor_left(out, col);
        }
    } else if (row == editor.terminal.terminal_row + 1 && col < line_feed_limit &&
               editor.terminal.terminal_row != editor.terminal.region_bottom) {
        // A line feed on the bottom row of the scroll region would scroll it.
        out += "\n\r";
        editor.terminal.terminal_row = row;
        editor.terminal.terminal_col = 1;
        resend_up_to(out, col);
    } else {
        cursor_to(out, row, col);
    }
    editor.terminal.terminal_row = row;
    editor.terminal.terminal_col = col;
}

void place_cursor(std::int16_t row, std::int64_t col) {
    const std::int64_t screen_column = std::max<std::int64_t>(col - editor.terminal.hidden_columns, 1);
    if (editor.terminal.output_held) {
        editor.terminal.held_cursor_placed = true;
        editor.terminal.held_cursor_row = row;
        editor.terminal.held_cursor_col = screen_column;
        return;
    }
    // The motion starts where the pending cells leave the cursor.
    commit_cell_run();
    std::string motion;
    wire::cursor_motion(motion, row, screen_column);
    out_string(motion);
}

}  // namespace vorn
