// Inside the editing module: the writer of the ruler file format, for the ruler editor.
#pragma once

#include <cstdio>

namespace vorn {

// Writes the ruler state as entries "L%d W%d R%d I%d " and "T%d " for each tab stop in
// ascending order, without a line break. False when a write failed.
bool write_ruler_entries(std::FILE* file);

}  // namespace vorn
