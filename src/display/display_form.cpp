// The printable forms of the characters that have no glyph of their own. Every place that
// draws, echoes or measures a text character goes through display_form, so the window,
// the prompts and the column arithmetic always agree on a character's width.
#include <algorithm>
#include <array>
#include <string_view>

#include "core/characters.h"
#include "core/text_mode.h"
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
        const auto width = static_cast<std::int16_t>(tab_end(editor.terminal.cursor_col) - editor.terminal.cursor_col);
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

std::int16_t display_form(const Character& c, DisplayFormText& text) {
    if (c.code < 256 || !c.well_formed) return display_form(static_cast<std::uint8_t>(c.code), text);
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::array<char, display_form_capacity> form{};
    std::size_t n = 0;
    form[n++] = '<';
    form[n++] = 'U';
    form[n++] = '+';
    int shift = 20;
    while (shift > 12 && (c.code >> shift) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) form[n++] = digits[(c.code >> shift) & 0xF];
    form[n++] = '>';
    return copy_form(std::string_view(form.data(), n), text);
}

std::int64_t character_width(const Character& c, std::int64_t column) {
    const std::int16_t cells = character_cells(c);
    if (cells >= 0) return cells;
    // display_form measures a tab from cursor_col, so it is lent the column for the call.
    const std::int64_t saved = editor.terminal.cursor_col;
    set_cursor_column(column);
    DisplayFormText form{};
    const std::int16_t width = display_form(c, form);
    set_cursor_column(saved);
    return width;
}

void put_text_character(const Character& c, const CellMarks& marks) {
    const std::int16_t cells = character_cells(c);
    if (cells > 0) return put_cell(c.code, cells, marks);
    if (cells == 0) return;  // a mark with no character before it on the row: not drawn
    DisplayFormText form;
    const std::int16_t width = display_form(c, form);
    for (std::int16_t i = 0; i < width; ++i) put_char(static_cast<std::uint8_t>(form[static_cast<std::size_t>(i)]));
}

}  // namespace vorn
