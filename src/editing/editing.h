// Editing: typing with word wrap, new lines and tabs, and the marks that follow the text.
// Every insertion or deletion at the cursor moves the marks with adjust_marks; the text
// operations themselves never touch marks, flags or the screen.
#pragma once

#include <cstdint>

namespace vorn {

// --- Typing --------------------------------------------------------------------------------

// Inserts ch (0..255, never a newline) at the cursor, wrapping the word before the cursor
// to a new line at wrap_column when ch is not a blank and the cursor is at or right of
// right_margin, and shows it. Does not set the modified flag: its callers do.
void self_insert(std::uint8_t ch);

// Fills white space up to goal: while cursor_col < goal, inserts a tab when the next
// eight-column grid stop (9, 17, 25, ...) is at or before goal, else a space.
void fill_to_column(std::int16_t goal);

// "NL": new line, the rest of the line moved to it and indented to left_margin.
void new_line_command();
// "OL": opens a line after the cursor; the cursor stays before the new line break.
void open_line_command();
// "TAB": to indent_column when left of it, else to the next ruler tab stop (132 at most).
void tab_command();

// --- Marks ---------------------------------------------------------------------------------

// After n characters were inserted at the cursor (n > 0) or removed after it (n < 0),
// moves each mark of the current buffer that lies after the cursor by n, never to before
// the cursor. Marks at or before the cursor, and unset marks, stay.
void adjust_marks(std::int64_t n);

}  // namespace vorn
