// Ruler file 0, read once at start-up.
#pragma once

namespace vorn {

// Reads "Ruler0.Txt" when it exists: every entry a letter (L, W, R, T or I), a decimal
// number and exactly one separating character; any other letter ends the file without a
// word. The tab stops, left margin, wrap column and right margin start from nothing, the
// indent column keeps its value unless the file names one. Redraws the ruler line.
void read_ruler_file_zero();

}  // namespace vorn
