// Inside the display module: the lines drawn on rows of their own (status, ruler,
// separator, message line) put the drawing place back where their caller had it, so they
// can be called in the middle of the caller's own drawing.
#pragma once

#include <cstdint>

#include "core/editor_state.h"

namespace vorn {

struct DrawingPlace {
    std::int16_t row = editor.cursor_row;
    std::int64_t column = editor.cursor_col;
    std::int8_t rendition = editor.rendition;

    void restore() const {
        editor.cursor_row = row;
        editor.cursor_col = column;
        editor.rendition = rendition;
    }
};

}  // namespace vorn
