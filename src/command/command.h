// The command language: the interpreter of the command text in COM and the readers that
// commands use for their own arguments; the command table; the stored texts of the PAD
// buffer (key tables and text registers); the key definition file, "K" and the prompts of
// a definition. Nothing here inserts a printable key or decodes the keyboard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/characters.h"
#include "core/editor_state.h"
#include "terminal/keyboard.h"

namespace vorn {

struct TextBuffer;

// --- Reading command text -------------------------------------------------------------
// The interpreter (dispatch/) and the commands that take their arguments from the text
// read COM through these.

inline constexpr std::string_view syntax_error = "Command syntax error";
// A name is looked up after each letter; this many letters without a match is unknown.
inline constexpr std::size_t longest_name = 8;
// Counts stop growing here rather than wrapping to a negative count.
inline constexpr std::int32_t largest_count = INT32_MAX;

constexpr bool is_sign(std::uint8_t ch) { return ch == '+' || ch == '-'; }
constexpr std::int16_t sign_direction(std::uint8_t ch) { return ch == '+' ? 1 : -1; }

constexpr std::int32_t limited_count(std::int64_t count) {
    return static_cast<std::int32_t>(count > largest_count ? largest_count : count);
}

// A name collected letter by letter, compared after each one.
struct NameBuffer {
    std::array<char, longest_name> letters{};
    std::size_t size = 0;
    std::string_view text() const { return {letters.data(), size}; }
};

// How the names of a constant table (commands, entities, menu labels) are told apart when
// they are read letter by letter and looked up after each letter.
struct NameRule {
    std::size_t choosing_letters = SIZE_MAX;  // a name is chosen within this many letters
    bool fold_case = false;                   // "a" matches "A"
    bool repeats_allowed = false;             // a name may stand twice; the first row wins
};

// A name is found as soon as the letters read fit it, so no name may begin a different
// one, nor share as many letters as choose one with another.
template <typename Row, std::size_t n>
constexpr bool no_name_begins_another(const std::array<Row, n>& rows, std::string_view Row::*name,
                                      NameRule rule = {}) {
    const auto same = [&](char a, char b) {
        return rule.fold_case ? ascii_capital(a) == ascii_capital(b) : a == b;
    };
    for (const Row& a : rows) {
        for (const Row& b : rows) {
            const std::string_view x = a.*name;
            const std::string_view y = b.*name;
            if (&a == &b || (rule.repeats_allowed && x == y)) continue;
            std::size_t common = 0;
            while (common < x.size() && common < y.size() && same(x[common], y[common])) ++common;
            if (common == x.size() || common == y.size() || common >= rule.choosing_letters) return false;
        }
    }
    return true;
}

// command_char holds the first digit: reads the rest of the number from COM (16-bit) and
// leaves the first non-digit in command_char. A number at the end of COM is a syntax error.
std::int32_t read_number();

// One string argument into editor.command.argument_text (at most 127 characters). From the
// command text: the next character is the delimiter, the text runs to its next occurrence.
// With editor.prompt_arguments set: typed on the message line after the prompt.
// An error or a cancelled prompt is shown and sets the abort flag; callers then do nothing
// further.
void get_argument(std::string_view prompt);

// COM has no character left to read.
bool command_text_ended();
// The next character of COM; the caller has checked command_text_ended().
std::uint8_t next_command_char();
// The same, kept in command_char as well, where read_number and the interpreter look.
std::uint8_t take_command_char();

// --- Stored texts in the PAD buffer ---------------------------------------------------

// The ten text registers by role (editor.command.text_registers).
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
// Text register r (0 to 9), for the stored-text operations below to change.
StoredText& text_register(int r);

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

// Expands the key prompts ("!"), then the text prompts ("?") of the text in COM.
// Failure ("Missing delimiter", "Cancelled"): the abort flag.
void expand_prompts();

// Inserts a key's definition into COM at COM's position and shows it on the message line.
void type_key_definition(KeyTable table, std::int16_t index);

// --- Reading keys (src/command/key_dispatch.cpp, answers.cpp) ------------------------
// Every key the editor reads comes through read_key, and every turn of the main loop is
// one handle_key (dispatch/). A printable key inserts itself; any other key runs the
// definition its table entry holds, gathered into COM with the definitions of its
// continuation keys while a definition does not end with ".".

// Reads raw key bytes until they make one key and returns it. Clears the abort flag
// first. A sequence the keyboard does not define is reported with show_error ("Undefined
// escape sequence"), dropped whole, and decoding starts again, so only a valid key is
// ever returned.
KeyCode decode_key();

// Waits for one key and returns its value 0..255: the character code of a character key,
// or n for function key n. Leaves editor.command.function_key and editor.command.prefixed describing it.
// The prefix key is never returned itself: it marks the key after it. Refreshes the status
// line only when no key is waiting, moves the terminal's cursor to the text cursor, and
// blanks a pending message once the key is read.
std::int16_t read_key();

// A yes/no question in the one form every question of the editor takes: its text ends
// with " <Y/N>: ". A question of another form does not compile.
struct YesNoQuestion {
    static constexpr std::string_view answer_form = " <Y/N>: ";
    consteval YesNoQuestion(const char* question) : text(question) {
        if (!text.ends_with(answer_form)) throw "a yes/no question ends with \" <Y/N>: \"";
    }
    // A question that names something known only when it is asked (a process id): its
    // fixed end is the form's, and question must outlive the asking.
    static YesNoQuestion naming(const std::string& question) { return YesNoQuestion(question, 0); }
    std::string_view text;

private:
    YesNoQuestion(std::string_view question, int) : text(question) {}
};
// Shows the question in bold on row 24 and waits for Y, y, N or n; every other key rings
// the bell. Returns the answer key. The question and the answer stay until the next key.
char answer_yes_no(YesNoQuestion question);
bool answer_is_yes(char answer);  // Y or y
// answer_yes_no, true for Y or y.
bool ask_yes_no(YesNoQuestion question);
// The question with an answer known already (a replay's), shown as answer_yes_no shows
// it, leaving the key state as that answer key read would.
void show_answered(YesNoQuestion question, char answer);

// The key source of ask_yes_no: returns a key value 0 to 255 and leaves editor.command.function_key
// describing it, as read_key does. It is read_key unless a test sets another; nullptr
// puts read_key back.
using KeySource = std::int16_t (*)();
void set_key_source(KeySource source);
// The next key from that source, for the other prompts that wait for one answer key.
std::int16_t read_answer_key();

// Rings the bell: a key the input or the menu does not take.
void ring_bell();

// A key typed into a count on row 24 (its digits from column 1, the count in
// editor.count_argument): a digit is appended, or refused with the bell when it would
// carry the count past 2147483647; DEL takes back the last digit, and the count of no digit at
// all is empty_count. False, with nothing done, for any other key or a function key.
bool take_count_key(std::int16_t key, std::int16_t empty_count);

// Count entry after the prefix key and a digit: shows the digits in bold on row 24 and
// builds editor.count_argument. DEL takes back a digit, ^U abandons the count (count 1).
// Returns the key that ended the entry, with function_key and prefixed describing it.
std::int16_t read_count(std::int16_t first_digit);

// Inserts the decimal digits of n into COM at COM's position (counts of 2 and more).
void write_count(std::int32_t n);

// Appends the definition of one key table entry to COM, or reports "Unprogrammed Key" for
// an entry of length 0. True when the definition ends with ".": no further key belongs to it.
bool append_key_definition(KeyTable table, std::int16_t index);

// A key of the main loop is being handled: keys_handled counts it.
void count_handled_key();

// --- The last command record: what "UM" undoes ---------------------------------------

// The command that begins takes the record over: what it said goes to
// previous_command_kind and the record says nothing until the command leaves something.
void begin_command_record();
// A movement across distance characters and lines line breaks, both signed.
void record_movement(std::int64_t distance, std::int64_t lines);
// A substitution: its replacement stands after the cursor.
void record_substitution();
// The command failed: nothing for "UM".
void forget_last_command();


}  // namespace vorn
