// Cursor motion: every rule of place_cursor and its thresholds, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "terminal_wire.h"

namespace vorn::testing {
namespace {

// Rows 12 and 13 show this text from column 1, so column c holds letters[c - 1].
constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";

// One move of the terminal's own cursor and the exact bytes expected for it. A target column may
// lie off the screen, which is why the column reached is given separately from the one asked for.
struct MoveCase {
    const char* what;
    std::int16_t from_row, from_col;
    std::int16_t to_row;
    std::int64_t to_col;
    std::int16_t reverse_col;  // a cell of the target row drawn in reverse; 0: none
    const char* expected;
    std::int16_t end_col;      // where the terminal's cursor is afterwards
};

// Re-printing sends the cells being passed over: from column 20 to 23 these are columns 20 to 22,
// T, U and V. It stops at the first cell in another rendition and covers the rest with a relative
// move: with column 21 in reverse, T is printed and two columns remain. The cases come in pairs on
// either side of each threshold, such as three and four columns right.
constexpr MoveCase move_cases[] = {
    {"already there", 12, 20, 12, 20, 0, "", 20},
    {"two right: re-print", 12, 20, 12, 22, 0, "TU", 22},
    {"three right: re-print", 12, 20, 12, 23, 0, "TUV", 23},
    {"right over another rendition", 12, 20, 12, 22, 20, "\x1b[2C", 22},
    {"re-print up to another rendition", 12, 20, 12, 23, 21, "T\x1b[2C", 23},
    {"four right: relative", 12, 20, 12, 24, 0, "\x1b[4C", 24},
    {"one left", 12, 20, 12, 19, 0, "\b", 19},
    {"three left", 12, 20, 12, 17, 0, "\b\b\b", 17},
    {"four left: relative", 12, 20, 12, 16, 0, "\x1b[4D", 16},
    {"far left to column 4: relative", 12, 20, 12, 4, 0, "\x1b[16D", 4},
    {"far left to column 3: return and re-print", 12, 20, 12, 3, 0, "\rAB", 3},
    {"return, re-print up to another rendition", 12, 20, 12, 3, 2, "\rA\x1b[1C", 3},
    {"far left to column 1: return", 12, 20, 12, 1, 0, "\r", 1},
    {"next row, column 1", 12, 20, 13, 1, 0, "\n\r", 1},
    {"next row, column 5: re-print", 12, 40, 13, 5, 0, "\n\rABCD", 5},
    {"next row, re-print up to another rendition", 12, 40, 13, 5, 3, "\n\rAB\x1b[2C", 5},
    {"next row, column 6: address", 12, 40, 13, 6, 0, "\x1b[13;6H", 6},
    {"two rows down: address", 12, 40, 14, 1, 0, "\x1b[14;1H", 1},
    {"row above: address", 12, 20, 11, 1, 0, "\x1b[11;1H", 1},
    {"past the screen width: stops at column 80", 12, 20, 12, 100, 0, "\x1b[60C", 80},
    {"column 0: stops at column 1", 12, 2, 12, 0, 0, "\b", 1},
};

using PlaceCursor = TerminalTest;

TEST_F(PlaceCursor, TakesTheCheapestMoveTheRulesAllow) {
    for (const MoveCase& c : move_cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own image, or a reverse cell drawn for an earlier one would stop a
        // later re-print.
        vorn::testing::reset_editor();
        draw(12, 1, letters);
        draw(13, 1, letters);
        // Draws the same letter over itself in reverse, so the cell differs in rendition alone.
        if (c.reverse_col != 0) draw(c.to_row, c.reverse_col, letters.substr(c.reverse_col - 1, 1),
                                     rendition_reverse);
        send_rendition(0);  // the terminal in the normal rendition, as the cases assume
        flushed();
        // The start position is set directly, after the drawing has been flushed, so the moves
        // made while drawing do not count.
        editor.terminal.terminal_row = c.from_row;
        editor.terminal.terminal_col = c.from_col;
        // With the region covering the whole screen, row 12 is not its bottom and a line feed may
        // be used to reach row 13.
        editor.terminal.region_top = 1;
        editor.terminal.region_bottom = default_screen_height;

        place_cursor(c.to_row, c.to_col);
        EXPECT_EQ(flushed(), c.expected);
        EXPECT_EQ(editor.terminal.terminal_row, c.to_row);
        // The tracked position must match what the bytes did to the terminal, since the next move
        // is worked out from it.
        EXPECT_EQ(editor.terminal.terminal_col, c.end_col);
    }
}

TEST_F(PlaceCursor, ReprintsOnlyCellsInTheTerminalsRendition) {
    draw(12, 1, letters, rendition_bold);
    editor.terminal.terminal_rendition = rendition_bold;
    editor.terminal.terminal_row = 12;
    editor.terminal.terminal_col = 20;
    place_cursor(12, 22);
    EXPECT_EQ(flushed(), "TU");

    // The cells are still bold in the image, but the terminal now writes plain. Re-printing T and
    // U would strip their bold, so a relative move is sent.
    editor.terminal.terminal_rendition = 0;
    editor.terminal.terminal_col = 20;
    place_cursor(12, 22);
    EXPECT_EQ(flushed(), "\x1b[2C");
}

TEST_F(PlaceCursor, ReprintsEightBitCellsAsTheyWereDrawn) {
    editor.terminal.terminal_utf8 = true;
    draw(12, 1, "a\xe9\xff\x1b");
    editor.terminal.terminal_row = 12;
    editor.terminal.terminal_col = 1;
    // Three columns right is the longest distance that is re-printed, so this passes over a and
    // both 8-bit cells.
    place_cursor(12, 4);
    EXPECT_EQ(flushed(), "a\xc3\xa9\xc3\xbf");
    editor.terminal.terminal_col = 4;
    place_cursor(12, 5);
    EXPECT_EQ(flushed(), "?") << "a control cell shows as ? and is re-printed as ?";
}

// Column 50 is to the left on the same row, which would normally be a relative move. From a column
// beyond the width of 80 the full address is used, which does not depend on where the cursor was.
TEST_F(PlaceCursor, AddressesACursorLeftPastTheScreenWidth) {
    editor.terminal.terminal_row = 12;
    editor.terminal.terminal_col = 100;  // left there on a 132-column screen
    place_cursor(12, 50);
    EXPECT_EQ(flushed(), "\x1b[12;50H");
}

TEST_F(PlaceCursor, NeverLineFeedsFromTheBottomOfTheScrollRegion) {
    // A line feed there would scroll the region instead of moving down.
    set_scroll_region(3, 12);
    flushed();
    editor.terminal.terminal_row = 12;
    editor.terminal.terminal_col = 20;
    place_cursor(13, 1);
    EXPECT_EQ(flushed(), "\x1b[13;1H");

    // Row 11 is inside the region and above its bottom, so here a line feed moves down to row 12
    // without scrolling.
    editor.terminal.terminal_row = 11;
    place_cursor(12, 1);
    EXPECT_EQ(flushed(), "\n\r");
}

TEST_F(PlaceCursor, ANewScrollRegionHomesTheCursor) {
    editor.terminal.terminal_row = 12;
    editor.terminal.terminal_col = 20;
    set_scroll_region(3, 22);
    EXPECT_EQ(flushed(), "\x1b[3;22r");
    // Setting the margins sends a terminal's cursor home, so the tracked position has to follow
    // although no cursor move was sent.
    EXPECT_EQ(editor.terminal.terminal_row, 1);
    EXPECT_EQ(editor.terminal.terminal_col, 1);

    // Moves the tracked row away from 1 to show that a repeated call sends nothing and so leaves
    // the position alone.
    editor.terminal.terminal_row = 12;
    set_scroll_region(3, 22);
    EXPECT_EQ(flushed(), "") << "the region is set already";
    EXPECT_EQ(editor.terminal.terminal_row, 12);
}

}  // namespace
}  // namespace vorn::testing
