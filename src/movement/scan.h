// What the entity files share among themselves; no other module includes it. The entities
// read the current buffer one character at a time by position, or with the two character
// searches; they never read before position 1 or past the buffer's end.
#pragma once

#include <cstdint>

#include "buffer/buffer.h"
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

// Space and tab: the blanks between words.
constexpr bool is_blank(std::uint8_t c) { return c == ' ' || c == '\t'; }
// Space, tab and form feed: the blanks of sentences, paragraphs and blank lines.
constexpr bool is_white(std::uint8_t c) { return is_blank(c) || c == form_feed; }
constexpr bool is_word_char(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || (c >= 192 && c <= 254);
}

// Newlines among the characters from up to to - 1 (from <= to).
std::int64_t count_newlines(std::int64_t from, std::int64_t to);

// The display width of c drawn at column: what the window gives it.
std::int64_t display_width(std::uint8_t c, std::int64_t column);

}  // namespace vorn::scan
