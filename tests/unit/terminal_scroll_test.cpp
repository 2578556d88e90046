// Scrolling the window: the sequences sent and the image rows moved with the terminal's.
#include <gtest/gtest.h>

#include <string>

#include "terminal_wire.h"

namespace vorn::testing {
namespace {

// Every row r of the screen shows "row r" followed by r dots, so rows differ in content
// and in length.
std::string row_content(std::int16_t row) {
    // The length gives each row its own last_column: row 7 is 5 + 7 = 12 characters long, row 20
    // is 6 + 20 = 26.
    return "row " + std::to_string(row) + std::string(static_cast<std::size_t>(row), '.');
}

std::string image_row(std::int16_t row) {
    const auto& characters = editor.terminal.screen.characters[static_cast<std::size_t>(row)];
    std::string text(characters.begin(), characters.end());
    // On a blank row find_last_not_of returns npos, and adding 1 wraps to 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Starts each test with all 24 rows filled and the drawing output discarded. The row arguments of
// scroll_window are relative to the cursor line, here row 12, so -9 and 10 mean rows 3 to 22.
class ScrollWindow : public TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        init_screen();
        for (std::int16_t row = 1; row <= default_screen_height; ++row) draw(row, 1, row_content(row));
        fake_platform::take_output();
        editor.display.cursor_line_row = 12;
    }
    // The rows of the screen as image_row shows them, one per row number.
    static void expect_rows(std::int16_t from, std::int16_t to, std::int16_t shown_from) {
        for (auto row = from; row <= to; ++row) {
            SCOPED_TRACE(::testing::Message() << "row " << row);
            // Keeps the offset within the range: expect_rows(3, 21, 4) wants row 3 to show row 4
            // and row 21 to show row 22.
            const auto shown = static_cast<std::int16_t>(shown_from + (row - from));
            EXPECT_EQ(image_row(row), row_content(shown));
            EXPECT_EQ(editor.terminal.screen.last_column[static_cast<std::size_t>(row)],
                      static_cast<std::int16_t>(row_content(shown).size()));
        }
    }
    static void expect_blank(std::int16_t row) {
        SCOPED_TRACE(::testing::Message() << "row " << row);
        EXPECT_EQ(image_row(row), "");
        EXPECT_EQ(editor.terminal.screen.last_column[static_cast<std::size_t>(row)], 0);
    }
};

TEST_F(ScrollWindow, UpMovesTheRegionsRowsUpAndBlanksTheBottom) {
    scroll_window(1, -9, 10);
    // Upward, the cursor goes to the bottom row of the region and sends ESC D once per line. The
    // literal is split because D is a hex digit and would otherwise be read as part of the \x
    // escape.
    EXPECT_EQ(flushed(), "\x1b[3;22r\x1b[22;1H\x1b" "D");
    expect_rows(1, 2, 1);
    expect_rows(3, 21, 4);
    expect_blank(22);
    expect_rows(23, 24, 23);
    EXPECT_EQ(editor.terminal.terminal_row, 22);
    EXPECT_EQ(editor.terminal.terminal_col, 1);
}

TEST_F(ScrollWindow, DownMovesTheRegionsRowsDownAndBlanksTheTop) {
    scroll_window(-2, -9, 10);
    // Downward, ESC M is sent at the top row instead, once for each of the two lines.
    EXPECT_EQ(flushed(), "\x1b[3;22r\x1b[3;1H\x1bM\x1bM");
    expect_rows(1, 2, 1);
    expect_blank(3);
    expect_blank(4);
    expect_rows(5, 22, 3);
    expect_rows(23, 24, 23);
}

TEST_F(ScrollWindow, SendsTheRegionOnlyWhenItChanges) {
    scroll_window(3, -9, 10);
    EXPECT_EQ(flushed(), "\x1b[3;22r\x1b[22;1H\x1b" "D\x1b" "D\x1b" "D");
    scroll_window(-1, -9, 10);
    EXPECT_EQ(flushed(), "\x1b[3;1H\x1bM");
    scroll_window(0, -9, 10);
    // A distance of 0 scrolls nothing but still addresses the top row, although the cursor is
    // there already.
    EXPECT_EQ(flushed(), "\x1b[3;1H");
    scroll_window(1, 0, 10);
    // A top of 0 is the cursor line itself, so the region becomes rows 12 to 22 and has to be sent
    // again.
    EXPECT_EQ(flushed(), "\x1b[12;22r\x1b[22;1H\x1b" "D");
}

TEST_F(ScrollWindow, ALongerRowOverwrittenByAShorterOneLosesItsTail) {
    // Moving down, row 20 (longer) receives row 19: its last cell must not survive.
    scroll_window(-1, -9, 10);
    EXPECT_EQ(image_row(20), row_content(19));
    // Row 19 has 25 characters and row 20 had 26, so index 25 is the cell that would be left over.
    EXPECT_EQ(editor.terminal.screen.characters[20][row_content(20).size() - 1], ' ');
    EXPECT_EQ(editor.terminal.screen.renditions[20][row_content(20).size() - 1], 0);
}

TEST_F(ScrollWindow, RenditionsMoveWithTheirRows) {
    draw(10, 1, "sel", rendition_reverse);
    scroll_window(1, -9, 10);
    EXPECT_EQ(editor.terminal.screen.renditions[9][0], rendition_reverse);
    // Row 10 now holds what was row 11, which was drawn plain.
    EXPECT_EQ(editor.terminal.screen.renditions[10][0], 0);
}

TEST_F(ScrollWindow, ADistanceOfTheWholeRegionBlanksOnlyTheRegion) {
    // The region has 20 rows, so 25 is more than it can move. The rows outside must stay untouched
    // in both directions.
    scroll_window(25, -9, 10);
    for (std::int16_t row = 3; row <= 22; ++row) expect_blank(row);
    expect_rows(1, 2, 1);
    expect_rows(23, 24, 23);
    scroll_window(-25, -9, 10);
    expect_rows(1, 2, 1);
    expect_rows(23, 24, 23);
}

TEST_F(ScrollWindow, AfterAScrollCellsAreComparedWithTheMovedRows) {
    scroll_window(1, -9, 10);
    // Discards the scroll's own sequences, so the checks below see just what the drawing sends.
    flushed();
    draw(3, 1, row_content(4));
    EXPECT_EQ(fake_platform::take_output(), "") << "row 3 shows row 4's text already";
    set_cursor(22, 1);
    put_string("new");
    EXPECT_EQ(flushed(), "new") << "the scroll left the cursor at the start of row 22";
}

}  // namespace
}  // namespace vorn::testing
