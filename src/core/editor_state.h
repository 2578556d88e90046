// The editor's one global record. Every field carries its start-up value as its
// initialiser, so `editor = {};` puts the editor back as the program found it, closing
// the files it holds open.
// A folder that keeps state has a struct of its own below, held as the member named after
// the folder (editor.display for display/) and written only by that folder: others call
// its operations (vorn_state_check fails on a plain write from elsewhere; the snapshot
// restore is the one file that sets every part). The core's fields come first.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/characters.h"
#include "core/open_file.h"
#include "core/text_mode.h"
#include "core/screen.h"

namespace vorn {

struct TextBuffer;

inline constexpr int ruler_columns = 132;     // the ruler covers the widest screen

// A tab stop at every grid column.
constexpr std::array<bool, ruler_columns + 1> initial_tab_stops() {
    std::array<bool, ruler_columns + 1> stops{};
    for (int column = 1; column <= ruler_columns; ++column) stops[column] = on_tab_grid(column);
    return stops;
}

// command: a text kept in the PAD buffer (a key definition or a text register).
struct StoredText {
    std::int64_t position = 0;  // PAD position of its first character; 0: nothing ever stored
    std::int64_t length = 0;    // characters; 0: empty (an unprogrammed key)
};
inline constexpr int character_key_entries = 256;  // tables A and GA, by character code
inline constexpr int definable_character_keys = 128;  // only codes 0..127 take a definition
inline constexpr int function_key_entries = 49;    // tables F and GF, function keys 0..48
inline constexpr int text_register_count = 10;
inline constexpr int argument_capacity = 127;      // characters of a string argument

inline constexpr int main_buffer_count = 4;  // MAIN1 to MAIN4
inline constexpr int mark_count = 13;        // the select point and twelve marks

// editing: where a main buffer's cursor stood and which ruler it had when it stopped
// being the current buffer; read when it becomes current again, and by the display when
// it is drawn in the lower window of the split screen.
struct BufferView {
    std::int64_t column = 0;             // cursor_col; 0: never left, nothing saved yet
    std::int64_t position = 0;           // position of the cursor
    std::int64_t line = 0;               // line_number of the cursor
    std::int64_t shift = 0;              // window_shift
    std::int16_t indent = 0;             // indent_column
    std::int16_t wrap = 0;               // wrap_column
    std::int16_t left = 0;               // left_margin
    std::int16_t right = 0;              // right_margin
    std::array<bool, ruler_columns + 1> tabs{};  // tab stops by column 1..132; [0] unused
    bool word_wrap = true;               // word_wrap
};

// One entry of a journal as its replay reads it: a key byte (kind 0, the byte its
// payload) or a record (its kind and payload).
struct JournalEntry {
    char kind = 0;
    std::string payload;
};

// What tells one version of a file on disk from another.
struct FileVersion {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;         // -1: no file
    std::int64_t modified_ns = 0;   // modification time
    bool operator==(const FileVersion&) const = default;
};

// files: a file known to hold exactly the bytes a save of the buffer would write, and
// their hash, so that the journal need not read the file and the text again to tell it:
// the file as it was loaded or saved last, while its version and the text's generation
// are still the same.
struct HashedFile {
    std::string path;               // full path; "": none
    FileVersion version{};
    std::uint64_t generation = 0;   // the text's generation (buffer.h) then
    std::optional<std::uint64_t> hash;  // XXH3 of the file's bytes; nothing: not yet taken (the unchanged text gives it)
};

// files: a main buffer's journal, the journal's read-ahead while it is replayed, and what
// its file on disk was. Only files/ writes it.
struct BufferFilesState {
    FileDescriptor journal_stream;  // the open journal; none open: no journal
    std::string journal_name;       // file name of the journal
    std::string journal_file;       // the file the journal's keys apply to (opened with it)
    FileDescriptor file_lock;       // the lock of a file opened after the session's first, if any
    std::string file_lock_name;     // its name
    std::int64_t replaying = 0;     // 0 not replaying; 1 journal found, nothing replayed; n > 1: n - 1 bytes replayed
    std::array<std::uint8_t, 512> replay_ahead{};  // journal bytes read but not yet replayed
    std::int16_t replay_ahead_next = 0;  // next byte of replay_ahead
    std::int16_t replay_ahead_fill = 0;  // bytes in replay_ahead
    std::vector<JournalEntry> replay_held;  // read from the journal, not yet used; the last comes next
    std::int16_t journal_rows = 0;     // the screen size the journal last recorded; 0: none yet
    std::int16_t journal_columns = 0;
    bool crlf_lines = false;        // the file's lines end with CR LF: saved that way again
    bool read_only = false;         // opened while another editor has the file: never saved
    std::string disk_path;          // full path of the file as loaded or last saved; "": none
    FileVersion disk_version{};     // that file then: a save asks before replacing another
    HashedFile hashed{};
};

// What the editor keeps for each of the four main buffers.
struct MainBufferState {
    bool modified = false;          // changed since loaded or saved; "*" on the status line
    std::string input_name;         // file loaded into the buffer; empty: none
    std::string output_name;        // file the buffer is saved to; empty: none
    std::string file_name_slot;     // storage for a name given to "FE"
    std::array<std::int64_t, mark_count> marks{};  // select point and marks; 0: not set
    BufferFilesState files{};       // written only by files/

    // editing: the saved cursor state
    BufferView view{};              // written by switch_buffer when the buffer is left
};

// editing: one change in a main buffer's history. At `position`, removed_length
// characters went (their text is in the buffer's history log from removed_offset on) and
// inserted_length characters came in their place; their text goes to the log, at
// inserted_offset, only when the change is first undone (-1 until then).
struct TextChangeRecord {
    std::int64_t position = 1;
    std::int64_t removed_offset = 0;
    std::int64_t removed_length = 0;
    std::int64_t inserted_offset = -1;
    std::int64_t inserted_length = 0;
};

// editing: where the cursor and the marks of a main buffer stood.
struct EditPlace {
    std::int64_t position = 1;
    std::int64_t line = 1;
    std::array<std::int64_t, mark_count> marks{};
};

// editing: the changes one key made to a main buffer, undone and redone as one.
struct EditStep {
    std::vector<TextChangeRecord> changes;  // in the order they were made
    EditPlace before{};                     // the place before the step
    EditPlace after{};                      // the place after it (once the step is closed)
    std::int64_t log_low = -1;              // the part of the log its texts use; -1: none
    std::int64_t log_high = -1;
};

// editing: the history of a main buffer. Steps 0 .. done - 1 are done and can be undone;
// the steps from done on were undone and can be redone until a new change drops them.
struct EditHistory {
    std::deque<EditStep> steps;
    std::int64_t done = 0;
    std::int64_t saved = 0;     // done when the text was as last loaded or saved; -1: never again
    bool open = false;          // the last step still takes the changes being made
};

// display: what an activity that waits for keys shows over the editor's own lines (a
// menu on the separator line, a help page over the window), drawn again over the screen
// after a resize. context is the activity's own, handed back to draw.
struct Overlay {
    void (*draw)(const void* context) = nullptr;
    const void* context = nullptr;
};
inline constexpr int overlay_capacity = 8;  // menus within menus, help from a menu

// display: where the cursor's row, drawn shifted last, began to show: the character at
// position starts at column of the line that starts at line_start in text. Good while
// nothing in text changed before position since.
struct ShownRowStart {
    const TextBuffer* text = nullptr;  // none: nothing remembered
    std::int64_t line_start = 0;
    std::int64_t position = 0;
    std::int64_t column = 0;
};

// command: what the last command record says the last command was, for "UM".
enum class CommandKind : std::int8_t { none, movement, substitution };
// movement: the kinds of entity that entity_index holds after an evaluation.
enum class EntityKind : std::int8_t {
    character,     // C
    line,          // V, L, EL
    select_range,  // SR
    other,         // BB, EB, M (left from the evaluation context)
    word,          // W
    paragraph,     // PAR
    page,          // PAG
    sentence,      // SEN
    search,        // F, N
};
// display: one window, or the split screen's two.
enum class WindowMode : std::int8_t { single, split };
// editing: what a case change does to a letter.
enum class CaseMode : std::int8_t { toggle, upper, lower };

// command: the key tables and text registers, the command text's reader, the last key's
// prefix and kind, the last string argument and the last command record that "UM" undoes.
// Only command/ writes it; the interpreter and the commands that "UM" can undo go through
// the record's operations.
struct CommandState {
    std::int64_t keys_handled = 0;        // key dispatch: keys handled so far, this one included
    std::array<StoredText, character_key_entries> keys_a{};   // character keys
    std::array<StoredText, function_key_entries> keys_f{};    // function keys
    std::array<StoredText, character_key_entries> keys_ga{};  // character keys after the prefix
    std::array<StoredText, function_key_entries> keys_gf{};   // function keys after the prefix
    std::array<StoredText, text_register_count> text_registers{};  // roles fixed by number
    std::uint8_t command_char = 0;        // character of the command text being examined
    std::string argument_text;            // the last string argument, at most 127 characters
    CommandKind last_command_kind = CommandKind::none;
    CommandKind previous_command_kind = CommandKind::none;  // last_command_kind when the running ":" began
    std::int64_t last_move_distance = 0;  // signed extent of the last movement
    std::int64_t last_move_lines = 0;     // signed line extent of the last movement
    bool function_key = false;            // the last key read was a function key
    bool prefixed = false;                // the prefix key came before the last key read
};

// movement: the range and kind of the last entity evaluated and the run of vertical moves. Only
// movement/ writes it; a change that knows the text it made sets the range with
// set_range_start and set_range_end.
struct MovementState {
    std::int64_t range_start = 1;         // start of the last entity's range; backward entities pull it back
    std::int64_t range_end = 1;           // end of the range (exclusive); forward entities push it on
    std::int64_t range_start_line = 1;    // line number of range_start
    std::int64_t range_end_line = 1;      // line number of range_end
    std::int64_t goal_column = 0;         // display column a run of vertical moves aims at
    std::int64_t last_vertical_line = 0;  // line on which the last vertical move ended
    std::int64_t last_vertical_column = 0;  // display column at which it ended (cursor_col's width)
    EntityKind entity_index = EntityKind::other;           // kind of the last entity evaluated
    EntityKind previous_entity_index = EntityKind::other;  // entity_index before the entity now evaluated
};

// editing: the ruler, the line typed into and the lines cut last, the case change, the
// pasted text being read, and the history of undo and redo. Only editing/ writes it.
struct EditingState {
    std::int16_t left_margin = 1;         // "L" on the ruler: where a new line starts
    std::int16_t wrap_column = 1;         // "W": where wrapped and filled lines start
    std::int16_t right_margin = 80;       // "R": typing at or past it wraps
    std::int16_t indent_column = 1;       // "I": goal of a tab left of it
    std::array<bool, ruler_columns + 1> tab_stops = initial_tab_stops();  // by column 1..132; [0] unused
    bool word_wrap = true;                // typing at the right margin wraps ("WW" switches it)
    std::int64_t typed_line_key = -1;     // the key that typed into typed_line last
    std::int16_t typed_line_buffer = -1;  // the buffer of that line
    std::int64_t typed_line = 0;          // its line number after the character
    bool typed_line_was_long = false;     // it reached past the right margin before the typing
    bool typed_word_unbreakable = false;  // the word typed last starts at or left of the left margin
    std::int64_t line_cut_key = -1;       // the key whose "LCUT" filled the lines' register last
    std::int16_t line_cut_buffer = -1;    // the buffer it cut in
    std::int64_t line_cut_place = 0;      // where the cursor stood after it
    CaseMode case_mode = CaseMode::toggle;  // the case change of the last CC, CU or CD
    std::array<EditHistory, main_buffer_count> histories{};  // undo and redo, per main buffer
    std::int16_t step_buffer = -1;        // buffer whose place step_place holds; -1: none
    EditPlace step_place{};               // the place when the key being handled began
    bool typing_step = false;             // the key before was a typed character
    bool history_replaying = false;       // undo or redo is changing the text: not recorded
    bool history_capturing = false;       // the text undo removes goes to the history log
    std::int64_t undo_depth = -1;         // steps kept per buffer; -1: VORNUNDO not read yet
    bool reading_paste = false;           // the pasted text is being read, up to its end marker
    std::int16_t paste_end_read = 0;      // bytes of that end marker read so far
};

// buffer: the blocks pulled for the key being handled, counted for "Working...". Only
// buffer/ writes it; a key's start sets the count back with restart_working_count.
struct BufferState {
    std::int16_t working_count = 0;       // blocks pulled since the count was restarted
};

// display: where the window stands on the screen, what the status line and the window
// last showed, the overlays shown and the message line's hint. Only display/ writes it.
struct DisplayState {
    std::int16_t cursor_line_row = 12;      // screen row of the cursor line
    std::int16_t window_top_offset = -9;    // first window row, as an offset from cursor_line_row
    std::int16_t window_bottom_offset = 10; // last window row, as an offset from cursor_line_row
    WindowMode window_mode = WindowMode::single;
    std::int16_t other_buffer = -1;         // buffer of the lower window; -1: none
    std::int64_t window_shift = 0;          // columns of the window's lines hidden left of the screen
    ShownRowStart shown_row_start{};        // saves reading a shifted cursor row from its line's start
    bool ruler_unshifted = false;           // the ruler line shows from column 1 (the ruler editor is on it)
    bool status_modified = false;           // modified flag as the status line last showed it
    std::int16_t status_direction = 0;      // direction last drawn by update_status
    std::int64_t status_line = 0;           // line number the status line last showed
    std::int64_t selection_low = 0;         // the reverse range [low, high) the window was last
    std::int64_t selection_high = 0;        // brought up to date with; 0, 0: none
    std::int32_t resize_count = 0;          // resizes so far: rows taken before one are translated
    std::array<Overlay, overlay_capacity> overlays{};  // shown now, the latest last
    std::int16_t overlay_count = 0;         // overlays shown; those past the capacity are not kept
    std::string_view leave_hint;            // the hint last drawn at the message line's right end
    std::int64_t leave_hint_column = 0;     // the column it begins at
    bool wide_columns_asked = false;        // "WD" last asked the terminal for 132 columns
};

// files: printers still running, the keyboard bytes the interrupt check took, the
// journal's failures and the end of a paste that a replay ended in. Only files/ writes it.
struct FilesState {
    std::vector<std::int32_t> background_printers;  // printer processes not yet seen to end
    std::string keys_read_ahead;          // keyboard bytes read, [keys_ahead_next, end) not yet taken as keys
    std::size_t keys_ahead_next = 0;      // the next of them to take
    std::size_t keys_ahead_journalled = 0;  // keys_read_ahead[0, this) are in the journal
    std::int64_t last_output = 0;         // when pending output was last sent (steady clock, ns)
    std::int8_t stream_pause_ms = 0;      // how long the screen waits for the last read's stream to go on
    std::int64_t checks_since_key = 0;    // interrupt checks passed since the last key byte was read
    bool answering_question = false;      // the keys read answer a question: its answer is journalled, not they
    std::int64_t last_keyboard_look = 0;  // when the interrupt check last looked (steady clock, ns)
    bool journal_restart_due = false;     // the journal starts afresh before the next key
    bool journal_failing = false;         // a journal write failed; nothing is added until a restart works
    std::int64_t journal_retry_at = 0;    // when a failing journal is tried again (steady clock, ns)
    std::int64_t journal_unsynced_since = 0;  // when the first entry not yet on the disk was written (ns); 0: none
    std::int16_t paste_end_due = 0;       // bytes of an end marker still to come: a replay ended in a paste
};

// terminal: the drawing place, the screen as the terminal shows it, the output not yet
// written and the keyboard decoder's bytes. Only terminal/ writes it; other folders move the
// drawing place with set_cursor and set_cursor_column and change the size with
// set_screen_size.
struct TerminalState {
    ScreenImage screen{};                 // what the terminal shows
    EscapeBuffer escapes{};               // the escape channel, not yet written
    CellRun run{};                        // the cell channel, not yet written
    std::int16_t cursor_row = 1;          // row 1..screen_height where the next put_char writes
    std::int64_t cursor_col = 1;          // column of the next put_char; may run past screen_width
    std::int64_t hidden_columns = 0;      // columns of the drawing place's row left of the screen:
                                          // put_char at cursor_col writes screen column
                                          // cursor_col - hidden_columns
    std::int16_t terminal_row = 1;        // where the escape channel has left the terminal's cursor
    std::int16_t terminal_col = 1;
    std::int16_t screen_height = default_screen_height;  // rows of the terminal
    std::int16_t screen_width = narrow_screen_width;     // columns of the terminal
    std::int8_t rendition = 0;            // rendition bits of the cells written next
    std::int16_t region_top = 0;          // scroll region last sent; 0, 0 until one is sent
    std::int16_t region_bottom = 0;
    std::int8_t terminal_rendition = 0;   // rendition the terminal prints escape-channel text in
    bool terminal_utf8 = false;           // cells 160..255 go out as UTF-8 (set by terminal_start)
    bool terminal_modes_set = false;      // terminal_start has switched the terminal over, terminal_end not back
    bool wide_columns_asked = false;      // the terminal was last asked for 132 columns, not 80
    std::string typed_character;          // the bytes of the last typed_character_key
    std::optional<std::uint8_t> key_byte_ahead;  // a byte a typed character could not take
    // While output is held (keys are waiting), screen is what the terminal must show and
    // shown what it shows; the scroll and the cursor placement still to send are kept.
    bool output_held = false;
    ScreenImage shown{};
    std::int16_t held_scroll = 0;         // lines the region below has scrolled, up for > 0
    std::int16_t held_scroll_top = 0;
    std::int16_t held_scroll_bottom = 0;
    bool held_cursor_placed = false;      // place_cursor was called while held, with these
    std::int16_t held_cursor_row = 1;
    std::int64_t held_cursor_col = 1;
};

// menu: whether the menu a handler was chosen from is shown again. Only menu/ writes it;
// a handler asks for it with show_menu_again.
struct MenuState {
    bool menu_again = false;
};

struct EditorState {
    // core
    std::int16_t current_buffer = 0;      // 0..3 for MAIN1..MAIN4
    TextBuffer* current_text = nullptr;   // the TextBuffer of current_buffer (MAIN1 once started)
    std::int64_t position = 1;            // the cursor stands before this character, 1..length+1
    std::int64_t line_number = 1;         // line of the cursor, from 1
    std::int16_t direction = +1;          // +1 forward, -1 reverse
    std::int32_t repeat_count = 0;        // count of the command element being executed
    std::int16_t command_direction = 0;   // direction given by "+" or "-" to the element
    std::int32_t entity_count = 0;        // count for entity evaluation
    std::int16_t entity_direction = 0;    // direction for entity evaluation
    std::int32_t count_argument = 0;      // number typed after the prefix key
    bool aborted = false;                 // set by show_error; stops the running command text
    bool running = false;                 // the main loop goes on while set
    bool message_pending = false;         // row 24 holds text to blank after the next key
    bool paste_as_text = false;           // a bracketed paste read now goes into the text as it is
    bool prompt_arguments = false;        // arguments are asked for on the message line
    std::int32_t start_line = 1;          // line to start on, from the command line
    bool ending_fatally = false;          // fatal_error is emptying the buffers: no second round
    TextMode text_mode = TextMode::latin1;  // what a character of the text is; only set_text_mode writes it
    std::array<MainBufferState, main_buffer_count> buffers{};

    BufferState buffer{};

    TerminalState terminal{};

    DisplayState display{};

    CommandState command{};

    MovementState movement{};

    EditingState editing{};

    FilesState files{};

    MenuState menu{};
};

extern EditorState editor;

}  // namespace vorn
