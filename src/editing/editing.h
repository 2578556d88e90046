// Editing: typing with word wrap, new lines and tabs, and the marks that follow the text.
// Every insertion or deletion at the cursor moves the marks with adjust_marks; the text
// operations themselves never touch marks, flags or the screen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "core/editor_state.h"

namespace vorn {

struct StoredText;

// --- Typing --------------------------------------------------------------------------------

// Inserts ch (0..255, never a newline) at the cursor, wrapping the word before the cursor
// to a new line at wrap_column when ch is not a blank and the cursor is at or right of
// right_margin, and shows it. Does not set the modified flag: its callers do.
void self_insert(std::uint8_t ch);
// The same for the bytes of one typed character (in UTF-8 text, its whole sequence, or
// stray bytes that make none, each kept).
void type_character(std::string_view bytes);

// Fills white space up to goal: while cursor_col < goal, inserts a tab when the next
// eight-column grid stop (9, 17, 25, ...) is at or before goal, else a space.
void fill_to_column(std::int16_t goal);

// "NL": new line, the rest of the line moved to it and indented to left_margin.
void new_line_command();
// "OL": opens a line after the cursor; the cursor stays before the new line break.
void open_line_command();
// "TAB": to indent_column when left of it, else to the next ruler tab stop (132 at most).
void tab_command();

// After the start marker of a bracketed paste: reads the pasted text up to the end marker
// and inserts it at the cursor as it is (CR LF and CR become line ends), the cursor after
// it. Does not set the modified flag: its caller does.
void insert_pasted_text();

// --- After a change ------------------------------------------------------------------------

// The window after text holding `lines` line breaks went in at the cursor, the cursor
// still before it: the cursor row alone, or the rows from the cursor row down moved down
// and the rows of the new text drawn, or the whole lower window redrawn.
void show_insertion(std::int64_t lines);

// The current buffer has been changed since it was loaded or saved: the commands that
// change text set its modified flag with this once they are done.
void mark_buffer_modified();

// --- delete, undelete and select -----------------------------------------------------------
// A register is one of the ten text registers (editor.command.text_registers, roles in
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
// The same for any text stored in the PAD (a register's or a key's); false, and nothing
// done, when it is empty or was never filled. Leaves modified flags alone.
bool insert_stored_text(StoredText stored);
// The register that "D", "GE" and "EAP" use for an entity of the kind.
int register_for_entity_kind(EntityKind kind);

// The command handlers.
void delete_command();              // "D"
void copy_command();                // "GE"
void delete_append_command();       // "EAP"
// "LCUT": deletes whole lines, as many as the count, from the start of the cursor's line
// into the lines' register. Keys that cut lines one after the other at one place collect
// them: the register then holds the whole run.
void line_cut_command();
// "WW": word wrap off, or on again; the ruler line says which.
void word_wrap_command();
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


// --- history: undo and redo ----------------------------------------------------------------
// Every change of a main buffer's text is kept in that buffer's history, in steps: what one
// key changed, or a run of typed characters. The cursor and marks are kept with each step.

// The key about to be handled begins a new step, unless it is a typed character (`typing`)
// right after another, which goes on with the step of the run.
void begin_key_step(bool typing);
// The current buffer's text is as its file now (just saved): clears the modified flag, and
// undoing or redoing back to this text clears it again.
void mark_buffer_saved();
// The store's change hooks that keep each main buffer's history; start-up connects them.
ChangeHooks edit_history_hooks();
// The current buffer holds a text just loaded: its history starts afresh.
void start_history_afresh();
// "UNDO": takes back the last repeat_count steps of the current buffer, text, cursor and
// marks; "Nothing to undo" when there is none (left).
void undo_step_command();
// "REDO": makes the last repeat_count undone steps again; "Nothing to redo" when there is
// none. A new change drops the steps that were undone.
void redo_step_command();

// --- undo of the last movement or substitution ----------------------------------------------
// The last command record (editor.command: last_command_kind, previous_command_kind,
// last_move_distance, last_move_lines) is kept through command/'s operations by the
// interpreter, the substitution and "UM" itself; "UM" reads it.

// "UM": after a movement, moves the cursor back over the same distance (and a second "UM"
// forward again); after a substitution, puts the search string back in place of the
// replacement, which goes to register 3. Anything else: "Last command cannot be undone".
void undo_command();

// --- ruler, indentation, fill and centring -------------------------------------------------
// The ruler state (left_margin, wrap_column, right_margin, indent_column, tab_stops) lives
// in editor.editing. Ruler files hold entries of a letter and a decimal
// number: L, W, R and I name a field, T sets the tab stop of a column.

// How the entries of a ruler file are separated.
enum class RulerEntryForm : std::int8_t {
    spaced,      // "%c%d ": any amount of white space after each number ("RL" loading)
    one_after,   // "%c%d%c": exactly one character after each number (start-up)
};

// Reads a ruler file into the ruler state. First every tab stop is cleared and the margins
// become L 1, W 1, R 132; the indent column keeps its value unless the file names one.
// Columns outside 1..132 are brought to the nearest end; a T entry outside them is ignored.
// Returns false when an entry that is not one of the five letters with a number stopped
// the reading (the entries before it stay in force); the caller decides whether that is
// reported. Does not redraw.
bool read_ruler_entries(std::FILE* file, RulerEntryForm form);

void ruler_command();          // "RL": edit the ruler on its own line until Return

// How the ruler editor writes a ruler file: through the replacer that the files folder
// connects, the one saves use (a temporary file beside the file and a rename; never
// through another user's symbolic link). contents writes the file's bytes into fd.
enum class FileReplaced : std::int8_t { done, not_created, not_written };
struct FileReplacement {
    FileReplaced outcome = FileReplaced::done;
    std::string reason;  // why not, for a message: ": Permission denied"
};
using FileContents = std::function<bool(int fd)>;
using FileReplacer = FileReplacement (*)(const std::string& name, const FileContents& contents);
void set_ruler_file_replacer(FileReplacer replacer);
void indent_at_cursor();       // "LS": indent column to the cursor's column
void indent_left();            // "LD": indent column repeat_count columns left
void indent_right();           // "LI": indent column repeat_count columns right
void fill_command();           // "TF": fill the text of an entity between the margins
void centre_line_command();    // "CL": centre the cursor's line between the margins


// "REP": right after a search movement, the text just found goes to text register 3 and
// text register 4 is inserted in its place; otherwise "Last command not search".
void replace_found_command();

// --- substitution and case change (src/editing/substitute*.cpp, case*.cpp) ----------------
// The replacement string is text register 6; each replaced occurrence goes to register 3.

// The substitution loop of "SUB" and "NS": repeat_count times, stopping at the first search
// that fails, the next occurrence of the search string in command_direction is replaced by
// the replacement; the cursor stays at the start of the last replacement.
void substitute_occurrences();

void substitute_command();          // "SUB": asks "String: " and "With: ", then substitutes
void next_substitution_command();   // "NS": substitutes with the strings it has

// Changes the letters of range_start .. range_end - 1 by editor.editing.case_mode (the last "CC",
// "CU" or "CD" leaves its mode for "CE"): the ASCII ones in Latin-1 text, every one with
// another case form in UTF-8 text. Redraws the rows the range covers and sets the modified
// flag. The cursor stays on its character; where a character's other form takes more or
// fewer bytes, range_end, the cursor and the marks after it move with the text.
void change_case_of_range();

void toggle_case_command();         // "CC"
void lower_case_command();          // "CD"
void upper_case_command();          // "CU"
void change_case_command();         // "CE": the select range, the text just found, or a character

// --- switching buffers ---------------------------------------------------------------------
// Makes main buffer n (0 to 3) current with the cursor and ruler it had when it was left
// (a buffer never left starts at its beginning with the ruler it finds), and shows the
// buffer left in the lower window of a split screen.
void switch_buffer(std::int16_t n);
void window_switch_command();  // "WI": switch to the buffer whose number is the count

}  // namespace vorn
