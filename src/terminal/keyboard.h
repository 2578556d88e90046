// Keyboard decoding: turns the raw key bytes into key numbers. The only code that knows
// the escape sequences the terminal's keyboard sends.
#pragma once

#include <cstdint>

namespace vorn {

// A character key is its code 0 to 255; function key n (0 to 48) is 256 + n.
using KeyCode = std::int16_t;

inline constexpr KeyCode function_key_base = 256;
inline constexpr std::int16_t function_key_count = 49;  // function keys 0 to 48
inline constexpr std::int16_t prefix_key_number = 44;   // the first keypad function key

constexpr KeyCode function_key(std::int16_t n) { return static_cast<KeyCode>(function_key_base + n); }
constexpr bool is_function_key(KeyCode key) { return key >= function_key_base; }

// Reads raw key bytes (read_raw_key) until they make one key and returns it. Clears the
// abort flag first. A sequence the keyboard does not define is reported with show_error
// ("Undefined escape sequence"), dropped whole, and decoding starts again, so only a
// valid key is ever returned.
KeyCode decode_key();

}  // namespace vorn
