// What the entity files share among themselves; no other module includes it. The entities
// read the current buffer one character at a time by position, or with the two character
// searches; they never read before position 1 or past the buffer's end.
#pragma once

#include <cstdint>

#include "buffer/buffer.h"
#include "buffer/characters.h"
#include "core/characters.h"
#include "core/editor_state.h"

namespace vorn::scan {

inline constexpr std::uint8_t form_feed = 12;

inline TextBuffer& text() { return *editor.current_text; }
inline std::int64_t buffer_end() { return text().length + 1; }
inline bool forward() { return editor.entity_direction == +1; }

// The character at p (1 <= p <= length).
inline std::uint8_t char_at(std::int64_t p) {
    seek(text(), p);
    return next_char(text());
}

// The whole character at p (1 <= p <= length), and the one that ends at p (p > 1).
inline Character character_at(std::int64_t p) {
    seek(text(), p);
    return next_character(text());
}
inline Character character_before(std::int64_t p) {
    seek(text(), p);
    return prev_character(text());
}

// Space and tab: the blanks between words.
constexpr bool is_blank(const Character& c) { return c.code == ' ' || c.code == '\t'; }
// Space, tab and form feed: the blanks of sentences, paragraphs and blank lines.
constexpr bool is_white(const Character& c) { return is_blank(c) || c.code == form_feed; }
// Letters and digits of any script, and the underscore.
inline bool is_word_char(const Character& c) {
    const char32_t k = c.code;
    if (k < 0x80) return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z') || (k >= '0' && k <= '9') || k == '_';
    return is_letter_or_digit(c);
}

// Newlines among the characters from up to to - 1 (from <= to).
std::int64_t count_newlines(std::int64_t from, std::int64_t to);


}  // namespace vorn::scan
