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

// --- delete, undelete and select -----------------------------------------------------------
// A register is one of the ten text registers (editor.text_registers, roles in
// command/command.h). The transfers take the range registers as an entity left them.

// Moves the text range_start .. range_end - 1 of the current buffer into register r (its
// old text freed) and out of the buffer. The cursor stands at one end of the range and ends
// at range_start; marks, cursor_col and the window follow. Leaves modified flags alone.
void delete_range_to_register(int r);
// The same text becomes register r's content; the buffer is unchanged.
void copy_range_to_register(int r);
// Inserts register r's text at the cursor, which stays before it; marks and the window
// follow. Nothing for a register that is empty or was never filled.
void insert_register(int r);

// The command handlers.
void delete_command();              // "D"
void copy_command();                // "GE"
void delete_append_command();       // "EAP"
void undelete_characters();         // "UC"
void undelete_lines();              // "UL"
void undelete_other();              // "UU"
void undelete_select_range();       // "USR"
void undelete_words();              // "UW"
void undelete_paragraphs();         // "UPAR"
void undelete_pages();              // "UPAG"
void undelete_sentences();          // "USEN"
void set_select_point();            // "SEL"
void remove_select_point();         // "RS"

// The entity "SR": the range between the cursor and the select point (mark 0), or, right
// after a search movement without a select point, the text just found.
void select_range_entity();

}  // namespace vorn
