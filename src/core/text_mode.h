// Characters of the text: what steps, counts and measures text steps over. Positions and
// lengths stay in bytes; a character is one byte in Latin-1 text and one well-formed
// UTF-8 sequence in UTF-8 text, where any other byte is a character of its own. The text
// mode is fixed for a session (editor.text_mode). The text store reads characters with
// buffer/characters.h. (core/characters.h names the codes the editor uses.)
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorn {

enum class TextMode : std::uint8_t { latin1, utf8 };

inline constexpr std::int16_t longest_character = 4;  // bytes of the longest UTF-8 sequence

// One character of the text: its code (a code point; for a byte that is not part of a
// well-formed sequence, the byte itself) and the bytes it takes.
struct Character {
    char32_t code = 0;
    std::int16_t length = 1;
    bool well_formed = true;  // false: a stray byte of UTF-8 text, shown by its value
    friend constexpr bool operator==(const Character&, const Character&) = default;
};

// The character that starts at bytes[0], of at most `available` bytes, read as mode says.
// In UTF-8: a sequence in shortest form up to U+10FFFF that is no surrogate; anything
// else is the one byte, not well formed.
Character decode_character(const std::uint8_t* bytes, std::size_t available, TextMode mode);

// The last character of text (not empty), as a backward scan of the text store finds it.
Character last_character(std::string_view text);

// The bytes of the UTF-8 sequence that lead starts; 1 for a byte that starts none.
std::int16_t utf8_sequence_length(std::uint8_t lead);

// The bytes of code in mode (UTF-8, or the one Latin-1 byte of a code below 256).
using CharacterBytes = std::array<char, longest_character>;
std::string_view encode_character(char32_t code, TextMode mode, CharacterBytes& bytes);
// The bytes of c as the text holds them (a stray byte is the byte).
std::string_view character_bytes(const Character& c, TextMode mode, CharacterBytes& bytes);

// Makes the character functions below follow mode for the rest of the session: in UTF-8
// the character classes and widths come from a UTF-8 locale (the user's if it is one,
// else C.UTF-8), whatever the locale the session was started under.
void set_text_mode(TextMode mode);
// The session's text is UTF-8.
bool utf8_text();

// Letters and digits of any script (in Latin-1 text: the codes 192 to 254).
bool is_letter_or_digit(const Character& c);
// The simple upper- and lower-case forms of c (c itself when it has none).
Character upper_case(const Character& c);
Character lower_case(const Character& c);
// The form case-folding search compares: the lower-case form of c's upper-case form, so
// that ı, i and I are one, and so are ſ, s and S, and K (the Kelvin sign), k and K.
Character folded(const Character& c);
// Every code whose character folds as c does (c's own among them): in Latin-1 text the
// letter's two cases, in UTF-8 text every form, whatever its length in bytes.
std::vector<char32_t> case_forms(const Character& c);
// Cells a character takes on the screen when drawn as itself: 1 or 2, 0 for a combining
// mark, -1 for a character the terminal cannot show (drawn by its printable form).
std::int16_t character_cells(const Character& c);
// A character of no width of its own that is drawn over the one before it.
bool is_combining_mark(const Character& c);

}  // namespace vorn
