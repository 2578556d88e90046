// The shared reading helpers of the entities.
#include "movement/scan.h"

#include "display/display.h"

namespace vorn::scan {

std::int64_t count_newlines(std::int64_t from, std::int64_t to) {
    return count_line_breaks(text(), from, to);
}

std::int64_t display_width(std::uint8_t c, std::int64_t column) {
    if (draws_as_itself(c)) return 1;
    // display_form measures a tab from cursor_col, so it is lent the column for the call.
    const std::int64_t saved = editor.cursor_col;
    editor.cursor_col = column;
    DisplayFormText form{};
    const std::int16_t width = display_form(c, form);
    editor.cursor_col = saved;
    return width;
}

}  // namespace vorn::scan
