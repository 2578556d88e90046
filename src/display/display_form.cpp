// The printable forms of the characters that have no glyph of their own. Every place that
// draws, echoes or measures a text character goes through display_form, so the window,
// the prompts and the column arithmetic always agree on a character's width.
#include <algorithm>
#include <array>
#include <string_view>

#include "core/characters.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr auto control_names = std::to_array<std::string_view>({
    "<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>", "<ENQ>", "<ACK>", "<BEL>",
    "<BS>",  "<HT>",  "<LF>",  "<VT>",  "<NP>",  "<CR>",  "<SO>",  "<SI>",
    "<DLE>", "<DC1>", "<DC2>", "<DC3>", "<DC4>", "<NAK>", "<SYN>", "<ETB>",
    "<CAN>", "<EM>",  "<SUB>", "<ESC>", "<FS>",  "<GS>",  "<RS>",  "<US>",
});
static_assert(control_names.size() == 32);
static_assert(std::ranges::all_of(control_names, [](std::string_view name) {
    return name.size() <= display_form_capacity;
}));

// Tabs stop at the columns 8k + 1, but a tab that starts on the widest screen ends at its
// last column, however short that makes it (a tab in column 132 is empty). Past that
// column, where nothing is shown anyway, the plain rule holds again.
std::int64_t tab_end(std::int64_t column) {
    const std::int64_t next = next_grid_stop(column);
    if (column <= wide_screen_width && next > wide_screen_width) return wide_screen_width;
    return next;
}

std::int16_t copy_form(std::string_view form, DisplayFormText& text) {
    std::ranges::copy(form, text.begin());
    return static_cast<std::int16_t>(form.size());
}

}  // namespace

std::int16_t display_form(std::uint8_t ch, DisplayFormText& text) {
    if (ch == '\t') {
        const auto width = static_cast<std::int16_t>(tab_end(editor.cursor_col) - editor.cursor_col);
        std::fill_n(text.begin(), width, ' ');
        return width;
    }
    if (ch == del) return copy_form("<DEL>", text);
    if (ch < control_names.size()) return copy_form(control_names[ch], text);
    // "<%3d>": the code right-aligned in three columns.
    const std::array<char, 5> form{'<', ch >= 100 ? static_cast<char>('0' + ch / 100) : ' ',
                                   ch >= 10 ? static_cast<char>('0' + ch / 10 % 10) : ' ',
                                   static_cast<char>('0' + ch % 10), '>'};
    return copy_form(std::string_view(form.data(), form.size()), text);
}

}  // namespace vorn
