// An independent terminal for the tests: libvterm fed with the editor's output bytes shows
// what a person would see on the screen.
#pragma once

#include <string>
#include <string_view>

struct VTerm;

namespace vorn::testing {

class VtermScreen {
public:
    // A terminal in its normal rendition with the cursor home, taking UTF-8.
    explicit VtermScreen(int rows = 24, int columns = 80);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void feed(std::string_view bytes);

    // Rows and columns count from 1.
    // The row as UTF-8, exactly `columns` cells, blank cells as spaces.
    std::string row_text(int row) const;
    // The cell's character; U+0020 for a blank cell.
    char32_t character(int row, int column) const;
    // The first combining mark drawn over the cell's character; 0 for none.
    char32_t mark(int row, int column) const;
    // Cells the character there takes: 2 for a wide character's left half.
    int width(int row, int column) const;
    // Rendition bits of the cell: 1 bold, 2 blink, 4 underline, 8 reverse.
    int rendition(int row, int column) const;
    int cursor_row() const;
    int cursor_column() const;

    void resize(int rows, int columns);
    // false: an 8-bit terminal that takes every byte as a Latin-1 character (the terminal
    // of a user in the C locale with a Latin-1 font).
    void set_utf8(bool utf8);

    int rows() const { return rows_; }
    int columns() const { return columns_; }

private:
    VTerm* vterm_;
    int rows_;
    int columns_;
    bool utf8_ = true;
};

// The UTF-8 encoding of one character.
std::string utf8_encode(char32_t character);

}  // namespace vorn::testing
