#include "core/ruler_file.h"

#include <algorithm>
#include <cstdio>

#include "core/editor_state.h"
#include "display/display.h"
#include "files/files.h"

namespace vorn {
namespace {

// Columns outside the ruler are brought to its nearest edge: the values are not checked
// against each other, but none may reach outside the tab stops or the ruler line.
std::int16_t ruler_column(long value) {
    return static_cast<std::int16_t>(std::clamp<long>(value, 1, ruler_columns));
}

void clear_ruler_for_reading() {
    editor.tab_stops.fill(false);
    editor.wrap_column = 1;
    editor.left_margin = 1;
    editor.right_margin = ruler_columns;
}

// One entry; false when it is not one of the five letters (or the file has ended).
bool apply_entry(char letter, long value) {
    switch (letter) {
    case 'L': editor.left_margin = ruler_column(value); return true;
    case 'W': editor.wrap_column = ruler_column(value); return true;
    case 'R': editor.right_margin = ruler_column(value); return true;
    case 'I': editor.indent_column = ruler_column(value); return true;
    case 'T':
        if (value >= 1 && value <= ruler_columns) editor.tab_stops[static_cast<std::size_t>(value)] = true;
        return true;
    default: return false;
    }
}

}  // namespace

void read_ruler_file_zero() {
    std::FILE* file = open_fixed_name("Ruler0.Txt");
    if (!file) return;
    clear_ruler_for_reading();
    char letter = 0;
    long value = 0;
    char separator = 0;
    // The last entry of a file may end without its separator.
    int fields = 0;
    while ((fields = std::fscanf(file, "%c%ld%c", &letter, &value, &separator)) >= 2 &&
           apply_entry(letter, value) && fields == 3) {
    }
    std::fclose(file);
    show_ruler();
}

}  // namespace vorn
