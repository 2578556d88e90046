// The display: the text window around the fixed cursor row, and the four lines around it
// (status on row 1, ruler on row 2, separator and message line on the last two rows), with the
// editor's three ways of talking to the user: an error, a message and a yes/no question.
// Everything here draws through the terminal module; nothing here writes to the terminal
// directly. The window geometry and the status line cache live in editor.display.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text_mode.h"
#include "core/editor_state.h"
#include "terminal/terminal.h"

namespace vorn {

// The rows this module draws outside the text window: the first two, and the last two of
// a screen of any height.
inline constexpr std::int16_t status_row = 1;
inline constexpr std::int16_t ruler_row = 2;
inline std::int16_t separator_row() { return static_cast<std::int16_t>(editor.terminal.screen_height - 1); }
inline std::int16_t message_row() { return editor.terminal.screen_height; }

// The renditions of the lines drawn here: errors, questions and prompts in bold; status,
// ruler and separator lines and the select point in reverse video.
inline constexpr std::int8_t bold_rendition = rendition_bold;
inline constexpr std::int8_t reverse_rendition = rendition_reverse;

// The rows of a screen as it was when a row was taken: its height and its cursor line.
struct RowFrame {
    std::int16_t height = editor.terminal.screen_height;
    std::int16_t cursor_line_row = editor.display.cursor_line_row;
};
// The row that, on the screen as it is now, means what row meant on the screen of frame:
// the status and ruler lines stay, the separator and message lines are the last two rows,
// and a window row keeps its distance from the cursor line.
std::int16_t translated_row(std::int16_t row, const RowFrame& frame);

// The drawing place (cursor_row, cursor_col) and rendition of a caller, taken when made and
// put back by restore(): whatever draws on a row of its own (status, ruler, separator,
// message line, prompts, menus) uses it so that it may run in the middle of other drawing.
// A place taken before a resize comes back as the row it meant (translated_row).
struct DrawingPlace {
    std::int16_t row = editor.terminal.cursor_row;
    std::int64_t column = editor.terminal.cursor_col;
    std::int64_t hidden = editor.terminal.hidden_columns;
    std::int8_t rendition = editor.terminal.rendition;
    RowFrame frame{};
    std::int32_t resizes = editor.display.resize_count;

    void restore() const {
        if (resizes == editor.display.resize_count) {
            set_shifted_cursor(row, column, hidden);
        } else {
            // A window row is shifted as the window is now.
            const std::int16_t now = translated_row(row, frame);
            const bool window_row = now > ruler_row && now < separator_row();
            set_shifted_cursor(now, column, window_row ? editor.display.window_shift : 0);
        }
        set_rendition(rendition);
    }
};

// --- Status, ruler, separator and message lines ------------------------------------------
// All of these save cursor_row, cursor_col and the rendition and restore them, so they may
// be called in the middle of other drawing.

// Draws the whole status line: modified flag, file name, direction, line and buffer number.
void show_status();
// Redraws only the status fields (modified flag, direction, line number) that differ from
// what the status line last showed; draws nothing when none does.
void update_status();
// Draws the ruler line from the ruler state: tab stops and the letters I, W, L, R, for the
// columns the window shows.
void show_ruler();
// For the ruler editor, which walks the ruler's own columns from 1: while on, the ruler
// line shows them whatever the window shows. Draws the ruler line.
void show_ruler_from_start(bool on);
// Draws the reverse bar on row 23 and blanks the message line.
void show_separator();

// The failure path of every command: rings the bell, shows the message in bold on row 24,
// sets the abort flag and message_pending. Flushes nothing. Usable as a tail call:
// `if (bad) return show_error("...");`
void show_error(std::string_view message);
// The same, in a function that gives a value: result is what it gives after the failure,
// `if (bad) return show_error("...", std::nullopt);`.
template <typename Result>
Result show_error(std::string_view message, Result result) {
    show_error(message);
    return result;
}
// Shows the message in normal rendition on row 24 and sends the screen at once (progress
// messages must be seen before the work starts). An empty message blanks the line.
void show_message(std::string_view message);
// A line that says how to leave what is showing, at the right end of the message line in
// the normal rendition; the cursor and rendition stay. Nothing is drawn while the message
// line holds a message, which says more.
void show_leave_hint(std::string_view hint);

// "Working..." on row 24 while one key's work streams through many blocks: drawn, sent at
// once, and taken out of the screen image again (it stays on the terminal until the next
// flush). The buffer store calls it through its working hook.
void show_working();

// --- Drawing helpers, working at the cursor like put_char ---------------------------------

// The printable form of a character without a glyph of its own: a tab's spaces (computed
// from cursor_col, which must be the tab's column), "<NUL>".."<US>", "<DEL>", "<%3d>" for
// the other codes below 256 and every stray byte, "<U+%04X>" for the other codes.
inline constexpr std::size_t display_form_capacity = 10;  // the widest is "<U+10FFFF>"
using DisplayFormText = std::array<char, display_form_capacity>;
// Fills text and returns its length, which is also its width in columns.
std::int16_t display_form(std::uint8_t ch, DisplayFormText& text);
std::int16_t display_form(const Character& c, DisplayFormText& text);
// True for the characters drawn as themselves, one column wide: 32..126 and 161..254.
constexpr bool draws_as_itself(std::uint8_t ch) {
    return (ch >= 32 && ch <= 126) || (ch >= 161 && ch <= 254);
}
// The columns c takes when it is drawn at column: its cells when it is drawn as itself
// (0 for a combining mark), else the width of its printable form.
std::int64_t character_width(const Character& c, std::int64_t column);
// Draws c at the cursor as itself, with marks over it, or in its printable form.
void put_text_character(const Character& c, const CellMarks& marks = {});

// The file name field of a status line, from the cursor to column field_end: the name, cut
// after its last whole character that fits, and while the window is shifted sideways by
// shift columns, the columns it shows (" Cols 41-120") at the field's end.
void put_name_field(std::string_view name, std::int64_t shift, std::int16_t field_end);
// Where a status line field that stands at column_at_80 on a screen of 80 columns or more
// stands on this screen: further left on a narrower one.
std::int16_t status_column(std::int16_t column_at_80);
// Spaces up to column, or, when the cursor is already past it, a jump back to it.
void pad_to(std::int16_t column);
// The decimal digits of n, without leading zeros ("0" for 0).
void put_number(std::int64_t n);
// The line number, then the buffer field "Buffer=" n: at column 70, or one blank after a
// number that reaches it. Each is shown whole or not at all.
void put_line_and_buffer(std::int64_t line, std::int16_t buffer);

// --- The text window --------------------------------------------------------------------

// Draws the window rows with offsets from..to (inclusive, window_top_offset <= from,
// to <= window_bottom_offset) of the current buffer as they must look for the cursor at
// editor.position on row cursor_line_row. Leaves cursor_row, cursor_col, position and
// line_number as they were, and the buffer's own position wherever drawing stopped:
// seek before using the buffer again.
void redisplay(std::int16_t from, std::int16_t to);
// The window shows the select range (select point to cursor) in reverse video: when it is
// not the range the window was last brought up to date with, the whole window is drawn
// again. Called before each key is read, so the range follows every move.
void follow_selection();
// The window shifts sideways to show the cursor: when the cursor's character is right of
// the screen, its lines are shown from a later column on (window_shift columns hidden,
// whole halves of the screen's width), and back when it returns left of what shows. A
// window whose lines fit is not shifted. Called before each key is read while the drawing
// place is the cursor in the text; the status and ruler lines and the window are drawn
// again when the shift changes.
void follow_cursor_column();
// The shift with which a window freshly drawn at the screen's width shows the cursor
// standing at position of text, on column of its line: the fewest halves of the width, as
// a move there from the line's start gives (for a screen about to be drawn whole).
std::int64_t fresh_window_shift(TextBuffer& text, std::int64_t position, std::int64_t column);
// Adds to cursor_col the widths of the characters from the current buffer's position up
// to target (exclusive); the buffer then stands at target. The buffer must stand at or
// before target on the line whose column cursor_col describes.
void advance_column(std::int64_t target);
// Goes back from the current buffer's position to the start of its line, sets cursor_col
// to 1 and advances it to target.
void column_from_line_start(std::int64_t target);

// --- Split screen, buffer switching and screen width -------------------------------------
// Split, the screen shows the current buffer in an upper window (on 24 rows: rows 3 to 13,
// cursor line on row 8), the status line of the other buffer below it (row 14) and that
// buffer around its saved cursor line in a lower window (rows 15 to 22, cursor line on
// row 18). Only the current buffer is edited, so the lower window stays as the other
// buffer was left.

// After a switch of the current buffer (editing's switch_buffer): buffer_left becomes the
// other buffer and moves to the lower window, splitting the screen; the window shows the
// current buffer shifted by shift, with the ruler line drawn again when the ruler was
// restored or the shift changes; both status lines and the window are drawn.
void show_buffer_switch(std::int16_t buffer_left, std::int64_t shift, bool ruler_restored);
// Row 14: the other buffer's modified flag, file name, line and number, in reverse video;
// a plain bar when there is no other buffer. Cursor and rendition are kept.
void show_other_status();
// Rows 15 to 22: the other buffer around its saved cursor line, or blank rows when there
// is none. Only in split mode; leaves the upper window's geometry set.
void show_other_window();

// The rows of text a screen of one window shows: a page, 20 on 24 rows.
std::int16_t page_rows();

// --- The screen's size -----------------------------------------------------------------
// The screen is as large as the terminal. Below smallest_screen_height by
// smallest_screen_width nothing else is drawn: "Terminal too small" waits for it to grow,
// and the keys typed meanwhile stay unread until then.

// At start-up, before the screen is first drawn: the terminal's size, waited for.
void take_terminal_size();
// After a resize notice: the screen follows the terminal, drawn whole again at once when
// its size changed, with the overlays over it; text and cursor stay as they were.
void follow_terminal_size();
// The screen drawn again for rows by columns (at least the smallest size).
void resize_screen(std::int16_t rows, std::int16_t columns);

// Keeps an overlay in the list that a resize draws again, for as long as it lives.
struct OverlayShown {
    explicit OverlayShown(Overlay overlay);
    ~OverlayShown();
    OverlayShown(const OverlayShown&) = delete;
    OverlayShown& operator=(const OverlayShown&) = delete;
};

void window_split_command();   // "WC": split the screen, or join it back to one window
void refresh_command();        // "RF": redraw the whole screen
void screen_width_command();   // "WD": 80 or 132 columns, then the whole screen again
// Asks the terminal for the columns "WD" last asked for (wide_columns_asked: 132, else 80).
void ask_terminal_columns();

}  // namespace vorn
