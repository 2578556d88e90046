// Keyboard decoding: the only code that knows the escape sequences the keyboard sends.
// It consumes raw key bytes and never looks ahead or puts a byte back, so a journal
// replayed through it gives the same keys as the keyboard did.
#include "core/characters.h"
#include "terminal/keyboard.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/editor_state.h"
#include "core/text_mode.h"
#include "platform/platform.h"

namespace vorn {
namespace {

// The keyboard itself, until start-up connects the journal; 0 when the wait ends without
// a byte (a termination or a resize), which only the journal's reader tells apart.
std::uint8_t keyboard_byte() { return platform::read_keyboard_byte().value_or(0); }

KeyByteSource key_byte_source = keyboard_byte;

bool never_stop() { return false; }
bool keyboard_has_byte() { return platform::keyboard_byte_waiting(); }

KeyboardQuestions keyboard_questions{never_stop, keyboard_has_byte, keyboard_has_byte, never_stop};

// The byte a typed character could not take, else the next byte from the source.
std::uint8_t next_key_byte() {
    if (const std::optional<std::uint8_t> ahead = editor.terminal.key_byte_ahead) {
        editor.terminal.key_byte_ahead.reset();
        return *ahead;
    }
    return key_byte_source();
}

// A key sequence as the bytes that follow its ESC, and the function key number it sends.
struct KeySequence {
    std::string_view bytes;
    std::int16_t number;
};

// The sequences of the keypad in application mode, the cursor keys in either mode and
// the function and editing keys of the VT220 family, then the forms today's terminals
// send for the same keys: xterm and VTE send Home and End as ESC [ H and ESC [ F (or
// ESC O H and ESC O F) where tmux and the Linux console send ESC [ 1 ~ and ESC [ 4 ~;
// F5 is ESC [ 1 5 ~ everywhere; the Linux console sends F1 to F5 as ESC [ [ A to E.
// Numbers 1, 2, 3 and 5 come only from those forms.
constexpr auto key_sequences = std::to_array<KeySequence>({
    {"[10~", 0},  {"[14~", 4},  {"[17~", 6},  {"[18~", 7},  {"[19~", 8},  {"[20~", 9},
    {"[21~", 10}, {"[23~", 11}, {"[24~", 12}, {"[25~", 13}, {"[26~", 14}, {"[28~", 15},
    {"[29~", 16}, {"[31~", 17}, {"[32~", 18}, {"[33~", 19}, {"[34~", 20},
    {"[1~", 21},  {"[2~", 22},  {"[3~", 23},  {"[4~", 24},  {"[5~", 25},  {"[6~", 26},
    {"[A", 27},   {"OA", 27},   {"[D", 28},   {"OD", 28},   {"[B", 29},   {"OB", 29},
    {"[C", 30},   {"OC", 30},
    {"Op", 31},   {"Oq", 32},   {"Or", 33},   {"Os", 34},   {"Ot", 35},   {"Ou", 36},
    {"Ov", 37},   {"Ow", 38},   {"Ox", 39},   {"Oy", 40},   {"Ol", 41},   {"Om", 42},
    {"On", 43},   {"OP", 44},   {"OQ", 45},   {"OR", 46},   {"OS", 47},   {"OM", 48},
    // Compatibility forms.
    {"[H", 21},   {"OH", 21},   {"[F", 24},   {"OF", 24},   {"[15~", 5},
    {"[[A", 1},   {"[[B", 2},   {"[[C", 3},   {"[[D", 4},   {"[[E", 5},
});

// ECMA-48 byte classes of a control sequence: CSI, then parameter bytes, intermediate
// bytes and one final byte. A control character also ends a sequence, since no key
// sends one inside a sequence and reading past it would swallow the keys that follow.
constexpr bool is_parameter_byte(std::uint8_t c) { return c >= 0x30 && c <= 0x3f; }
constexpr bool is_final_byte(std::uint8_t c) { return c >= 0x40 && c <= 0x7e; }
constexpr bool is_control(std::uint8_t c) { return c < 0x20 || c == 0x7f; }
constexpr bool ends_control_sequence(std::uint8_t c) { return is_final_byte(c) || is_control(c); }

constexpr std::uint8_t byte_at(std::string_view bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

// What the readers below gather for each introducer must be able to reach every row:
// after "[" parameter bytes and a final byte (or "[" and one letter, the console's form),
// after "O" parameter bytes and one other byte.
constexpr bool readable_sequence(const KeySequence& s) {
    const std::string_view b = s.bytes;
    if (b.size() < 2 || s.number < 0 || s.number >= function_key_count) return false;
    const std::size_t last = b.size() - 1;
    if (b[0] == '[' && b[1] == '[') return b.size() == 3;
    if (b[0] != '[' && b[0] != 'O') return false;
    for (std::size_t i = 1; i < last; ++i)
        if (!is_parameter_byte(byte_at(b, i))) return false;
    return b[0] == '[' ? is_final_byte(byte_at(b, last)) : !is_parameter_byte(byte_at(b, last));
}

constexpr bool no_sequence_twice() {
    for (std::size_t i = 0; i < key_sequences.size(); ++i)
        for (std::size_t j = i + 1; j < key_sequences.size(); ++j)
            if (key_sequences[i].bytes == key_sequences[j].bytes) return false;
    return true;
}

static_assert(std::ranges::all_of(key_sequences, readable_sequence));
static_assert(no_sequence_twice());

constexpr std::size_t longest_sequence =
    std::ranges::max(key_sequences, {}, [](const KeySequence& s) { return s.bytes.size(); }).bytes.size();

// Keeps a byte of the sequence being read. Once the sequence is longer than every row
// it can match none, so further bytes need not be kept.
void keep(std::string& sequence, std::uint8_t c) {
    if (sequence.size() <= longest_sequence) sequence += static_cast<char>(c);
}

// After ESC [: reads to the final byte (or a control character), so that no piece of an
// unknown key, such as the "5C" of a modified arrow ESC [ 1 ; 5 C, is left to be taken
// for typed characters. The console's ESC [ [ letter ends at its letter.
void read_control_sequence(std::string& sequence) {
    for (;;) {
        const std::uint8_t c = next_key_byte();
        keep(sequence, c);
        if (sequence == "[[") continue;
        if (ends_control_sequence(c)) return;
    }
}

// After ESC O: one byte names the key; parameter bytes before it (ESC O 2 P, a modified
// keypad key) are read on.
void read_keypad_sequence(std::string& sequence) {
    std::uint8_t c = 0;
    do {
        c = next_key_byte();
        keep(sequence, c);
    } while (is_parameter_byte(c));
}

// The key of the sequence that followed ESC; undefined_key when the keyboard defines none.
KeyCode decode_sequence() {
    const std::uint8_t introducer = next_key_byte();
    if (introducer == escape) return escape;
    std::string sequence(1, static_cast<char>(introducer));
    if (introducer == '[') {
        read_control_sequence(sequence);
    } else if (introducer == 'O') {
        read_keypad_sequence(sequence);
    } else {
        return undefined_key;
    }
    for (const KeySequence& row : key_sequences)
        if (row.bytes == sequence) return function_key(row.number);
    if (sequence == paste_start_sequence) return paste_start_key;
    if (sequence == paste_end_sequence) return paste_end_key;
    return undefined_key;
}

// A typed character's bytes after its lead byte. A byte that cannot continue the
// sequence is kept for the next key, so that nothing typed after a stray byte is lost.
KeyCode read_typed_character(std::uint8_t lead) {
    editor.terminal.typed_character.assign(1, static_cast<char>(lead));
    const auto expected = static_cast<std::size_t>(utf8_sequence_length(lead));
    while (editor.terminal.typed_character.size() < expected) {
        const std::uint8_t c = next_key_byte();
        if ((c & 0xC0) != 0x80) {
            editor.terminal.key_byte_ahead = c;
            break;
        }
        editor.terminal.typed_character += static_cast<char>(c);
    }
    return typed_character_key;
}

}  // namespace

KeyByteSource set_key_byte_source(KeyByteSource source) {
    const KeyByteSource previous = key_byte_source;
    key_byte_source = source != nullptr ? source : keyboard_byte;
    return previous;
}

void set_keyboard_questions(const KeyboardQuestions& questions) {
    keyboard_questions.interruption_point = questions.interruption_point ? questions.interruption_point : never_stop;
    keyboard_questions.key_waiting = questions.key_waiting ? questions.key_waiting : keyboard_has_byte;
    keyboard_questions.key_waiting_at_point =
        questions.key_waiting_at_point ? questions.key_waiting_at_point : keyboard_has_byte;
    keyboard_questions.keys_read_ahead = questions.keys_read_ahead ? questions.keys_read_ahead : never_stop;
}

bool interruption_point() { return keyboard_questions.interruption_point(); }
bool key_waiting() { return keyboard_questions.key_waiting(); }
bool key_waiting_at_point() { return keyboard_questions.key_waiting_at_point(); }
bool keys_read_ahead() { return keyboard_questions.keys_read_ahead(); }

std::uint8_t read_key_byte() { return key_byte_source(); }

KeyCode decode_key_bytes() {
    const std::uint8_t c = next_key_byte();
    if (c >= 0x80 && editor.text_mode == TextMode::utf8) return read_typed_character(c);
    if (c != escape) return c;
    return decode_sequence();
}

}  // namespace vorn
