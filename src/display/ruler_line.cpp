// The ruler line on row 2, in reverse video: "T" at every tab stop, then the letters of
// the indent column, the wrap column, the left and the right margin, each written over
// what is there, so where they meet R wins over L over W over I over T. With word wrap
// off, "[no wrap]" stands at its right end.
#include <algorithm>
#include <string>

#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::string_view no_wrap_mark = "[no wrap]";

}  // namespace

void show_ruler() {
    const std::int16_t width = editor.terminal.screen_width;
    // The ruler shows the columns the window shows, except while the ruler editor walks
    // it from column 1.
    const std::int64_t hidden = editor.display.ruler_unshifted ? 0 : editor.display.window_shift;
    const auto cell = [&](std::int64_t column) { return static_cast<std::size_t>(column - hidden - 1); };
    // The ruler has tab stops up to column 132; a wider screen shows none past it.
    std::string text(static_cast<std::size_t>(width), ' ');
    for (std::int64_t column = hidden + 1; column <= std::min<std::int64_t>(hidden + width, ruler_columns); ++column)
        text[cell(column)] = editor.editing.tab_stops[static_cast<std::size_t>(column)] ? 'T' : ' ';
    // Ruler files may name any column: a letter outside the screen is not shown.
    const auto mark = [&](std::int16_t column, char letter) {
        if (column > hidden && column <= hidden + width) text[cell(column)] = letter;
    };
    mark(editor.editing.indent_column, 'I');
    mark(editor.editing.wrap_column, 'W');
    mark(editor.editing.left_margin, 'L');
    mark(editor.editing.right_margin, 'R');
    // Word wrap switched off is said at the right end, over what stands there.
    if (!editor.editing.word_wrap && width >= static_cast<std::int16_t>(no_wrap_mark.size()))
        text.replace(static_cast<std::size_t>(width) - no_wrap_mark.size(), no_wrap_mark.size(), no_wrap_mark);

    const DrawingPlace saved;
    set_cursor(ruler_row, 1);
    set_rendition(reverse_rendition);
    put_string(text);
    saved.restore();
}

void show_ruler_from_start(bool on) {
    editor.display.ruler_unshifted = on;
    show_ruler();
}

}  // namespace vorn
