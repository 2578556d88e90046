// Keyboard decoding: turns the raw key bytes into key numbers. The only code that knows
// the escape sequences the terminal's keyboard sends.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn {

// A character key is its code 0 to 255; function key n (0 to 48) is 256 + n.
using KeyCode = std::int16_t;

inline constexpr KeyCode function_key_base = 256;
inline constexpr std::int16_t function_key_count = 49;  // function keys 0 to 48
inline constexpr std::int16_t prefix_key_number = 44;   // the first keypad function key

constexpr KeyCode function_key(std::int16_t n) { return static_cast<KeyCode>(function_key_base + n); }
constexpr bool is_function_key(KeyCode key) {
    return key >= function_key_base && key < function_key_base + function_key_count;
}

// In UTF-8 text every byte from 128 on comes as part of this one key: a character typed
// as its UTF-8 sequence, or a byte that starts none (kept as it is). Its bytes are in
// editor.terminal.typed_character; it types them and is never looked up as a key definition.
inline constexpr KeyCode typed_character_key = function_key_base + function_key_count;

// What decode_key_bytes returns for a sequence the keyboard does not define.
inline constexpr KeyCode undefined_key = -1;
// The markers a terminal in bracketed paste mode puts around pasted text, without their
// ESC, and what decode_key_bytes returns for them.
inline constexpr std::string_view paste_start_sequence = "[200~";
inline constexpr std::string_view paste_end_sequence = "[201~";
inline constexpr std::string_view paste_end_marker = "\x1b[201~";
inline constexpr KeyCode paste_start_key = -2;
inline constexpr KeyCode paste_end_key = -3;

// Where the raw key bytes come from: the keyboard itself until start-up connects the
// journal, which records them and replays them after a crash. nullptr puts the keyboard
// back. Returns the previous source.
using KeyByteSource = std::uint8_t (*)();
KeyByteSource set_key_byte_source(KeyByteSource source);
// The next raw key byte from that source: the pasted text between the markers is read so.
std::uint8_t read_key_byte();

// What a running command asks of the keyboard without waiting: whether to stop here (a
// check point of the interpreter and long scans; ^C interrupts), whether a key is waiting,
// and the same for "TI", whose answer a replay must find again. Start-up connects the
// journal's answers, which record and replay them; until then the keyboard answers (no
// check point stops, a key is waiting when the keyboard has a byte). nullptr members put
// the keyboard's answers back.
struct KeyboardQuestions {
    bool (*interruption_point)() = nullptr;
    bool (*key_waiting)() = nullptr;
    bool (*key_waiting_at_point)() = nullptr;
    // Whether bytes read already wait to be taken as keys (no system call to find out).
    bool (*keys_read_ahead)() = nullptr;
};
void set_keyboard_questions(const KeyboardQuestions& questions);
bool interruption_point();
bool key_waiting();
bool key_waiting_at_point();
bool keys_read_ahead();

// Reads raw key bytes until they make one key and returns it; a sequence the keyboard does
// not define is read to its end and gives undefined_key.
KeyCode decode_key_bytes();

}  // namespace vorn
