// The window of UTF-8 text on a UTF-8 terminal: accented letters, CJK and emoji two cells
// wide (never cut at the right edge), combining marks in the cell before them, stray bytes
// in their <%3d> form, and the cursor on the cell of each character it stands on.
#include <string>
#include <vector>

#include "display_screen.h"

namespace vorn::testing {
namespace {

class Utf8Window : public DisplayScreen {
protected:
    void SetUp() override {
        DisplayScreen::SetUp();
        set_text_mode(TextMode::utf8);
    }
    void TearDown() override {
        set_text_mode(TextMode::latin1);
        DisplayScreen::TearDown();
    }

    // The cursor's column when it stands at p of the cursor line (which starts at 1).
    std::int64_t column_at(std::int64_t p) {
        seek(*editor.current_text, p);
        column_from_line_start(p);
        return editor.terminal.cursor_col;
    }
};

TEST_F(Utf8Window, EachCharacterTakesItsCellsAndTheCursorItsCell) {
    // é (2 bytes), 日 (3 bytes, 2 cells), 😀 (4 bytes, 2 cells), e + combining acute,
    // a stray byte.
    const std::string line = "a\xC3\xA9" "b\xE6\x97\xA5" "c\xF0\x9F\x98\x80" "de\xCC\x81" "f\xE9g";
    load(line + "\n");
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    show();
    const int row = editor.display.cursor_line_row;
    // The row's text as the terminal's base characters read; the mark is checked below.
    EXPECT_EQ(text(row), "a\xC3\xA9" "b\xE6\x97\xA5 c\xF0\x9F\x98\x80 def<233>g");
    EXPECT_EQ(terminal.width(row, 4), 2) << "日 is one wide cell";
    EXPECT_EQ(terminal.width(row, 7), 2) << "😀 is one wide cell";
    EXPECT_EQ(terminal.character(row, 10), U'e');
    EXPECT_EQ(terminal.mark(row, 10), U'\u0301') << "the mark is drawn over the e";
    EXPECT_EQ(terminal.character(row, 11), U'f');

    // Byte positions of the characters and the cell the cursor stands on at each.
    struct Stop {
        std::int64_t position;
        std::int64_t column;
    };
    const std::vector<Stop> stops = {{1, 1},  {2, 2},  {4, 3},  {5, 4},  {8, 6},  {9, 7},
                                     {13, 9}, {14, 10}, {15, 11}, {17, 11}, {18, 12}, {19, 17}};
    for (const Stop& s : stops) {
        const std::int64_t column = column_at(s.position);
        EXPECT_EQ(column, s.column) << "position " << s.position;
        place_cursor(static_cast<std::int16_t>(row), column);
        show();
        EXPECT_EQ(terminal.cursor_column(), s.column) << "position " << s.position;
    }
}

TEST_F(Utf8Window, AWideCharacterIsNeverCutAtTheRightEdge) {
    // 79 letters put 日 on columns 80 and 81: it does not fit and the edge stays blank.
    load(std::string(79, 'x') + "\xE6\x97\xA5" "z\n" + std::string(78, 'y') + "\xE6\x97\xA5\n");
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    // Where a terminal leaves its cursor after a wide character in the last column varies:
    // the editor addresses it afresh.
    place_cursor(editor.display.cursor_line_row, 1);
    show();
    const int row = editor.display.cursor_line_row;
    EXPECT_EQ(terminal.character(row, 80), U' ');
    EXPECT_EQ(terminal.width(row, 80), 1);
    EXPECT_EQ(terminal.character(row + 1, 79), U'\u65e5') << "one column earlier it fits";
    EXPECT_EQ(terminal.width(row + 1, 79), 2);
    EXPECT_EQ(column_at(80), 80);
    EXPECT_EQ(column_at(83), 82) << "past the edge the columns go on as the text's";
}

TEST_F(Utf8Window, RedrawingOverWideCharactersLeavesNoHalf) {
    load("\xE6\x97\xA5\xE6\x9c\xAC\xE8\xAA\x9E\n");  // 日本語
    redisplay(0, 0);
    show();
    empty_buffer(*editor.current_text);
    load("a\xE6\x97\xA5" "bc\n");  // every wide character moves by one cell
    redisplay(0, 0);
    show();  // the terminal agrees with the image, cell for cell
    EXPECT_EQ(text(editor.display.cursor_line_row), "a\xE6\x97\xA5 bc");
}

// Wide characters drawn one cell right of wide characters: each right half lands on the
// left half of one before, whose right half the terminal blanks (and the image with it).
TEST_F(Utf8Window, WideCharactersMovedByOneCellOverWideCharacters) {
    const std::string wide = "\xE6\x97\xA5\xE6\x9c\xAC\xE8\xAA\x9E";  // 日本語
    for (const std::size_t shift : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(shift);
        empty_buffer(*editor.current_text);
        load(std::string(shift, ' ') + wide + "\n");
        redisplay(0, 0);
        show();  // the terminal agrees with the image, cell for cell
        EXPECT_EQ(text(editor.display.cursor_line_row),
                  std::string(shift, ' ') + "\xE6\x97\xA5 \xE6\x9c\xAC \xE8\xAA\x9E");
    }
}

}  // namespace
}  // namespace vorn::testing
