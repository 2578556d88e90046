// The command language: the interpreter of the command text in COM and the readers that
// commands use for their own arguments; the command table; the stored texts of the PAD
// buffer (key tables and text registers); the key definition file, "K" and the prompts of
// a definition. Nothing here inserts a printable key or decodes the keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/editor_state.h"

namespace vorn {

struct TextBuffer;

// --- The interpreter ------------------------------------------------------------------

// Interprets the command text of COM from start until the end of COM, a ")" at its own
// level, or the abort flag. Reentrant: repetitions and command files call it again.
void run_commands(std::int64_t start);

// ":" has been read: reads the command name from COM and runs its handler once, keeping
// the last command record.
void execute_command();

// "@" has been read and entity_count, entity_direction are set: sets up the range
// registers at the cursor, reads the entity name from COM and calls its handler.
void evaluate_entity();

// command_char holds the first digit: reads the rest of the number from COM (16-bit) and
// leaves the first non-digit in command_char. A number at the end of COM is a syntax error.
std::int16_t read_number();

// Reads and evaluates a command's entity argument ("+" or "-", a count, "@" and a name);
// its direction defaults to the editor's direction. Failure: the abort flag.
void read_entity_argument();

// The evaluation context at the cursor: entity_count 1, entity_direction +1, both range
// ends at position and line_number, the current buffer positioned at position.
void reset_range();

// One string argument into editor.argument_text (at most 127 characters). From the
// command text: the next character is the delimiter, the text runs to its next occurrence.
// With editor.prompt_arguments set: typed on the message line after the prompt.
// False on every error (already reported); callers then do nothing further.
bool get_argument(std::string_view prompt);

// COM has no character left to read.
bool command_text_ended();
// The next character of COM; the caller has checked command_text_ended().
std::uint8_t next_command_char();

// --- The command table ----------------------------------------------------------------

using CommandHandler = void (*)();
struct CommandEntry {
    std::string_view name;   // 1 to 4 upper-case letters
    CommandHandler handler;  // reads its parameters from editor and the command text
};

// The rows in their defined order (the first equal name wins).
std::span<const CommandEntry> command_entries();
// The row whose name equals name exactly; nullptr when there is none.
const CommandEntry* find_command(std::string_view name);

// --- Stored texts in the PAD buffer ---------------------------------------------------

// The ten text registers by role (editor.text_registers).
inline constexpr int search_register = 0;       // search string
inline constexpr int character_register = 1;    // characters deleted or copied
inline constexpr int line_register = 2;         // lines
inline constexpr int other_register = 3;        // other deletions, replaced text
inline constexpr int select_register = 4;       // select range, paste
inline constexpr int word_register = 5;         // words
inline constexpr int replacement_register = 6;  // replacement string
inline constexpr int paragraph_register = 7;    // paragraphs
inline constexpr int page_register = 8;         // pages
inline constexpr int sentence_register = 9;     // sentences

enum class KeyTable : std::int8_t { a, f, ga, gf };

// The entry of a table; index below 256 for A and GA, below 49 for F and GF.
StoredText& key_entry(KeyTable table, std::int16_t index);
// Entries that may hold a definition: 128 for A and GA, 49 for F and GF.
std::int16_t definable_entries(KeyTable table);

// Removes a stored text's characters from the PAD and moves every reference stored after
// it. Leaves the slot that held it alone: the caller overwrites it.
void free_stored_text(std::int64_t position, std::int64_t length);

// Replaces slot's text: frees the old one and appends the new characters at the end of
// the PAD. The buffer form copies length characters of source from position from.
void append_stored_text(StoredText& slot, std::string_view text);
void append_stored_text(StoredText& slot, TextBuffer& source, std::int64_t from,
                        std::int64_t length);

// Adds characters at the end of slot's text in place ("EAP"), moving the texts after it.
void extend_stored_text(StoredText& slot, std::string_view text);
void extend_stored_text(StoredText& slot, TextBuffer& source, std::int64_t from,
                        std::int64_t length);

// The whole text of a stored text, read from the PAD (for tests and short texts).
std::string stored_text(const StoredText& slot);

// A key reference read from COM: "G" (optional), "A" or "F", three digits.
struct KeyReference {
    KeyTable table;
    std::int16_t number;
};
// Reads one from COM. On "Incomplete command", "Command syntax error" or a number beyond
// the table's definable entries ("Bad key number") reports it and returns nothing.
std::optional<KeyReference> read_key_reference();

// --- Key definitions and prompts ------------------------------------------------------

// The editor's home directory, where its own files lie: <prefix>/share/vorn beside an
// installed program (<prefix>/bin/vorn), else the share/ folder of the source tree.
std::string editor_home_directory();

// The key definition file: VORNKEYS if set, else "vornkeys.txt" in the editor's home
// directory, else "Vornkeys.Txt" in the current directory.
std::string key_definition_file_name();

// Start-up: reads the key definition file into the empty PAD and key tables. A file that
// cannot be opened is fatal ("Could not open key definition file"); each bad line is
// reported with show_error and skipped, and loading goes on.
void load_key_definitions(const std::string& file_name);

// Expands the key prompts ("!"), then the text prompts ("?") of the text in COM.
// Failure ("Missing delimiter", "Cancelled"): the abort flag.
void expand_prompts();

// Inserts a key's definition into COM at COM's position and shows it on the message line.
void type_key_definition(KeyTable table, std::int16_t index);

// --- Key dispatch (src/command/key_dispatch*.cpp) -------------------------------------
// Every key the editor reads comes through read_key, and every turn of the main loop is
// one handle_key. A printable key inserts itself; any other key runs the definition its
// table entry holds, gathered into COM with the definitions of its continuation keys
// while a definition does not end with ".".

// Waits for one key and returns its value 0..255: the character code of a character key,
// or n for function key n. Leaves editor.function_key and editor.prefixed describing it.
// The prefix key is never returned itself: it marks the key after it. Refreshes the status
// line only when no key is waiting, moves the terminal's cursor to the text cursor, and
// blanks a pending message once the key is read.
std::int16_t read_key();

// One step of the main loop: reads a key (with a count after the prefix key) and inserts
// it or runs its definition.
void handle_key();

// Count entry after the prefix key and a digit: shows the digits in bold on row 24 and
// builds editor.count_argument. DEL takes back a digit, ^U abandons the count (count 1).
// Returns the key that ended the entry, with function_key and prefixed describing it.
std::int16_t read_count(std::int16_t first_digit);

// Inserts the decimal digits of n into COM at COM's position (counts of 2 and more).
void write_count(std::int16_t n);

// Gathers the definition of key k (looked up by the flags read_key left), and of every
// continuation key while a definition is incomplete, expands its prompts, runs it, and
// empties COM whatever happened.
void run_key(std::int16_t key);

// Appends the definition of one key table entry to COM, or reports "Unprogrammed Key" for
// an entry of length 0. Sets editor.definition_complete when it ends with ".".
void append_key_definition(KeyTable table, std::int16_t index);


}  // namespace vorn
