// The character and key codes the editor names, the case of letters and the grid of tab
// stops: one place for every folder.
#pragma once

#include <cstdint>

namespace vorn {

// --- Characters ---------------------------------------------------------------------------

inline constexpr std::uint8_t bell = 7;
inline constexpr std::uint8_t newline = '\n';  // ends every line of the text
inline constexpr std::uint8_t carriage_return = 13;
inline constexpr std::uint8_t end_of_file_mark = 26;  // Ctrl-Z, which ended old text files
inline constexpr std::uint8_t escape = 27;
inline constexpr std::uint8_t del = 127;

// --- Keys, as read_key returns them ---------------------------------------------------------

inline constexpr std::int16_t return_key = carriage_return;
inline constexpr std::int16_t cancel_key = 21;  // ^U: abandons a count or a typed answer
inline constexpr std::int16_t del_key = del;    // takes back the last character or digit

// The keys that leave a text prompt, a menu, the help pages and the ruler editor, as ^U
// always did: ^C, ^G, ^U and Esc Esc (which reaches the editor as one ESC). Character keys
// only; after the prefix key they leave as well.
constexpr bool is_cancel_key(std::int16_t key, bool function_key) {
    return !function_key && (key == 3 || key == 7 || key == cancel_key || key == escape);
}
// ^V at a prompt: the key after it is typed as it is.
inline constexpr std::int16_t quote_key = 22;

constexpr bool is_digit(std::int16_t c) { return c >= '0' && c <= '9'; }

// --- Letters --------------------------------------------------------------------------------
// ASCII letters, and the Latin-1 ones: capitals 192..222, small letters 224..254, 32 apart
// like the ASCII cases.

constexpr bool is_ascii_small(std::int16_t c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_ascii_capital(std::int16_t c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_small_letter(std::int16_t c) { return is_ascii_small(c) || (c >= 224 && c <= 254); }
constexpr bool is_capital_letter(std::int16_t c) { return is_ascii_capital(c) || (c >= 192 && c <= 222); }

// An ASCII small letter as its capital; every other code as it is.
constexpr std::uint8_t ascii_capital(std::int16_t c) {
    return static_cast<std::uint8_t>(is_ascii_small(c) ? c - 32 : c);
}
// An ASCII or Latin-1 small letter as its capital; every other code as it is.
constexpr std::uint8_t capital(std::int16_t c) {
    return static_cast<std::uint8_t>(is_small_letter(c) ? c - 32 : c);
}
// An ASCII or Latin-1 letter in the other case; every other code as it is.
constexpr std::uint8_t other_case(std::int16_t c) {
    if (is_small_letter(c)) return static_cast<std::uint8_t>(c - 32);
    if (is_capital_letter(c)) return static_cast<std::uint8_t>(c + 32);
    return static_cast<std::uint8_t>(c);
}
static_assert(capital('q') == 'Q' && capital(0xE9) == 0xC9 && capital(0xC9) == 0xC9);
static_assert(other_case(0xDE) == 0xFE && other_case(0xFE) == 0xDE && other_case(0xFF) == 0xFF);
static_assert(other_case('@') == '@' && other_case(0xDF) == 0xDF && other_case(0xBF) == 0xBF);

// --- The tab grid ---------------------------------------------------------------------------
// A stop at every column 8k + 1: the tab stops a ruler starts with, and the columns a tab
// character is drawn to.

inline constexpr std::int64_t tab_grid = 8;
constexpr bool on_tab_grid(std::int64_t column) { return column % tab_grid == 1; }
// The first grid stop after column.
constexpr std::int64_t next_grid_stop(std::int64_t column) {
    return (column - 1) / tab_grid * tab_grid + tab_grid + 1;
}

}  // namespace vorn
