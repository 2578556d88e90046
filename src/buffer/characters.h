// Reading the text store by characters (core/text_mode.h says what one is).
#pragma once

#include <cstdint>

#include "core/text_mode.h"

namespace vorn {

struct TextBuffer;

// The character at b's position (position <= length), in the session's mode; position
// moves past it. A character split across two blocks of the store is read whole.
Character next_character(TextBuffer& b);
// The character that ends at b's position (position > 1); position moves before it.
Character prev_character(TextBuffer& b);
// From b's position, steps count characters forward (or back for direction -1), at most
// to the end (start) of the text; returns the characters stepped over.
std::int64_t step_characters(TextBuffer& b, std::int64_t count, std::int16_t direction);

}  // namespace vorn
