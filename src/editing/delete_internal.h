// What the delete, undelete and select files share among themselves; no other module
// includes it.
#pragma once

#include <cstdint>

namespace vorn {

struct TextBuffer;

// Line breaks among the characters from .. to - 1 of b (from <= to <= b.length + 1); b is
// left standing at to.
std::int64_t count_line_breaks(TextBuffer& b, std::int64_t from, std::int64_t to);

}  // namespace vorn
