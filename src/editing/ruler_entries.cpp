// The ruler file format: entries of a letter and a decimal number, L, W, R and I for the
// four columns, T for a tab stop and Y0 for word wrap off (written only then; a file
// without it has word wrap on). Both readers and the one writer live here, so that a
// file the ruler editor writes reads back the same at start-up and in the ruler editor.
#include <algorithm>
#include <cstdio>

#include "core/editor_state.h"
#include "editing/editing.h"
#include "editing/ruler_internal.h"

namespace vorn {
namespace {

// A file may name any column; the ruler covers 1..132 only, so a value outside it is
// brought to the nearest end and can reach neither outside the tab stops nor outside the
// ruler line.
std::int16_t ruler_column(long value) {
    return static_cast<std::int16_t>(std::clamp<long>(value, 1, ruler_columns));
}

void clear_ruler_for_reading() {
    editor.editing.tab_stops.fill(false);
    editor.editing.left_margin = 1;
    editor.editing.wrap_column = 1;
    editor.editing.right_margin = ruler_columns;
    editor.editing.word_wrap = true;
}

// One entry; false for a letter that names nothing.
bool apply_entry(char letter, long value) {
    switch (letter) {
    case 'L': editor.editing.left_margin = ruler_column(value); return true;
    case 'W': editor.editing.wrap_column = ruler_column(value); return true;
    case 'R': editor.editing.right_margin = ruler_column(value); return true;
    case 'I': editor.editing.indent_column = ruler_column(value); return true;
    case 'Y': editor.editing.word_wrap = value != 0; return true;
    case 'T':
        if (value >= 1 && value <= ruler_columns)
            editor.editing.tab_stops[static_cast<std::size_t>(value)] = true;
        return true;
    default: return false;
    }
}

// Any amount of white space after each number; the end of the file after the white space
// of an entry, or after its number, is the normal end.
bool read_spaced(std::FILE* file) {
    char letter = 0;
    long value = 0;
    for (;;) {
        const int fields = std::fscanf(file, "%c%ld ", &letter, &value);
        if (fields == EOF) return true;
        if (fields < 2 || !apply_entry(letter, value)) return false;
    }
}

// Exactly one character after each number; the last entry may end without it.
bool read_one_after(std::FILE* file) {
    char letter = 0;
    long value = 0;
    char separator = 0;
    for (;;) {
        const int fields = std::fscanf(file, "%c%ld%c", &letter, &value, &separator);
        if (fields == EOF) return true;
        if (fields < 2 || !apply_entry(letter, value)) return false;
        if (fields == 2) return true;
    }
}

}  // namespace

bool read_ruler_entries(std::FILE* file, RulerEntryForm form) {
    clear_ruler_for_reading();
    return form == RulerEntryForm::spaced ? read_spaced(file) : read_one_after(file);
}

bool write_ruler_entries(std::FILE* file) {
    const EditingState& ruler = editor.editing;
    bool written = std::fprintf(file, "L%d W%d R%d I%d ", ruler.left_margin, ruler.wrap_column,
                                ruler.right_margin, ruler.indent_column) > 0;
    if (!ruler.word_wrap && written) written = std::fprintf(file, "Y0 ") > 0;
    for (int column = 1; column <= ruler_columns && written; ++column)
        if (ruler.tab_stops[static_cast<std::size_t>(column)]) written = std::fprintf(file, "T%d ", column) > 0;
    return written;
}

}  // namespace vorn
