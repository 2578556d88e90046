#include "vterm_screen.h"

#include <stdexcept>
#include <vterm.h>

namespace vorn::testing {
namespace {

// libvterm answers some queries on its output; nothing here reads them.
void discard_output(const char*, std::size_t, void*) {}

VTermScreenCell cell_at(VTerm* vterm, int row, int column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vterm_obtain_screen(vterm), VTermPos{row - 1, column - 1}, &cell);
    return cell;
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns)
    : vterm_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
    if (vterm_ == nullptr) throw std::runtime_error("libvterm: no terminal");
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, discard_output, nullptr);
    // The alternate screen as xterm has it, so that a test sees the shell's screen again
    // after the program has switched back.
    vterm_screen_enable_altscreen(vterm_obtain_screen(vterm_), 1);
    vterm_screen_reset(vterm_obtain_screen(vterm_), 1);
}

VtermScreen::~VtermScreen() { vterm_free(vterm_); }

void VtermScreen::feed(std::string_view bytes) {
    if (utf8_) {
        vterm_input_write(vterm_, bytes.data(), bytes.size());
    } else {
        // libvterm's own 8-bit mode drops the top bit; a Latin-1 byte is its code point.
        std::string latin1;
        for (const char byte : bytes) latin1 += utf8_encode(static_cast<unsigned char>(byte));
        vterm_input_write(vterm_, latin1.data(), latin1.size());
    }
    vterm_screen_flush_damage(vterm_obtain_screen(vterm_));
}

std::string VtermScreen::row_text(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) text += utf8_encode(character(row, column));
    return text;
}

char32_t VtermScreen::character(int row, int column) const {
    const VTermScreenCell cell = cell_at(vterm_, row, column);
    // 0 is a cell never written or erased; (uint32_t)-1 the right half of a wide character.
    if (cell.chars[0] == 0 || cell.chars[0] == static_cast<std::uint32_t>(-1)) return U' ';
    return static_cast<char32_t>(cell.chars[0]);
}

char32_t VtermScreen::mark(int row, int column) const {
    const VTermScreenCell cell = cell_at(vterm_, row, column);
    if (cell.chars[0] == 0 || cell.chars[0] == static_cast<std::uint32_t>(-1)) return 0;
    return static_cast<char32_t>(cell.chars[1]);
}

int VtermScreen::width(int row, int column) const { return cell_at(vterm_, row, column).width; }

int VtermScreen::rendition(int row, int column) const {
    VTermScreenCell cell = cell_at(vterm_, row, column);
    // libvterm keeps a wide character's pen in its left half only; the right half is
    // drawn with it.
    if (column > 1 && cell.chars[0] == static_cast<std::uint32_t>(-1)) cell = cell_at(vterm_, row, column - 1);
    const VTermScreenCellAttrs attrs = cell.attrs;
    return (attrs.bold ? 1 : 0) | (attrs.blink ? 2 : 0) | (attrs.underline ? 4 : 0) |
           (attrs.reverse ? 8 : 0);
}

int VtermScreen::cursor_row() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return position.row + 1;
}

int VtermScreen::cursor_column() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return position.col + 1;
}

void VtermScreen::resize(int rows, int columns) {
    vterm_set_size(vterm_, rows, columns);
    vterm_screen_flush_damage(vterm_obtain_screen(vterm_));
    rows_ = rows;
    columns_ = columns;
}

void VtermScreen::set_utf8(bool utf8) { utf8_ = utf8; }

std::string utf8_encode(char32_t character) {
    const auto c = static_cast<std::uint32_t>(character);
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

}  // namespace vorn::testing
