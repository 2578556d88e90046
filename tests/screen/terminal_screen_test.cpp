// The terminal module's output shown by an independent terminal emulator: after every
// step the emulator and the screen image agree cell for cell, and the terminal's cursor is
// where the editor believes it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_reset.h"
#include "fake_platform.h"
#include "terminal/terminal.h"
#include "terminal_match.h"

namespace vorn::testing {
namespace {

// Each test owns its own emulator, and step() both feeds it and compares it, so a mismatch comes
// from what was drawn since the step before. A test calls start() first, because SetUp only resets
// the editor.
class TerminalScreen : public ::testing::Test {
protected:
    void SetUp() override {
        vorn::testing::reset_editor();
    }
    // The platform and the emulator get the same encoding before terminal_start(); with different
    // ones, a cell of 160 or more would be sent in one form and decoded in another.
    void start(bool utf8 = true) {
        fake_platform::set_terminal_utf8(utf8);
        screen.set_utf8(utf8);
        terminal_start();
        init_screen();
        step();
    }
    void step() {
        show_output(screen);
        expect_matches(screen);
    }
    // Sets the rendition back to 0 afterwards, so that a later draw or clear starts plain, but
    // leaves the cursor where the text ended.
    static void draw(std::int16_t row, std::int64_t col, std::string_view text,
                     std::int8_t rendition = 0) {
        set_rendition(rendition);
        set_cursor(row, col);
        put_string(text);
        set_rendition(0);
    }
    VtermScreen screen;
};

TEST_F(TerminalScreen, DrawingInEveryRenditionShowsAsTheImageSays) {
    start();
    // Values 0 to 15 take in every combination of the low four bits. Row rendition + 3 spreads
    // them over rows 3 to 18, so none overwrites another.
    for (std::int8_t rendition = 0; rendition < 16; ++rendition) {
        SCOPED_TRACE(static_cast<int>(rendition));
        draw(static_cast<std::int16_t>(rendition + 3), 1, "rendition " + std::to_string(rendition),
             rendition);
        step();
    }
    // Row 5 holds "rendition 2", and columns 4 and 5 are its "di".
    draw(5, 4, "XY", rendition_reverse);  // overwrite inside a row
    step();
    set_cursor(6, 6);
    clear_to_eol();
    step();
    // Clearing while bold is set checks that the image and the terminal agree on the rendition of
    // cleared cells, not only on their blanks.
    set_rendition(rendition_bold);
    set_cursor(7, 3);
    clear_to_eol();
    set_rendition(0);
    step();
    // From column 70 of 80 only 11 of the 40 characters fit; the rest must neither wrap to row 2
    // nor move the cursor away from where the editor has it.
    draw(1, 70, std::string(40, '#'), rendition_reverse);  // past the right margin
    step();
}

TEST_F(TerminalScreen, ARunOfMixedRenditionsLeavesTheTerminalsRenditionAlone) {
    start();
    draw(24, 1, "F", rendition_reverse | rendition_bold);
    draw(24, 2, "ile", rendition_reverse);
    draw(24, 5, " plain");
    draw(2, 1, "abcdef");
    step();
    address_cursor(2, 1);
    place_cursor(2, 4);  // re-prints "abc" in the terminal's rendition
    step();
    // Column 2 is the reprinted "b". The fixed 0 catches a reverse or bold left over from row 24
    // even if the image had taken on the same mistake.
    EXPECT_EQ(screen.rendition(2, 2), 0);
}

// Positions the cursor is moved between: near and far, across renditions, at the margins,
// on and next to the bottom of the scroll region.
struct Spot {
    std::int16_t row;
    std::int64_t col;
};
// In rows 9 to 14 of the fixture, columns 20 and 22 lie on either side of the change to reverse.
// Rows 12 and 13 are the last row of the region 3..12 and the first below it, and column 100 is
// past the edge.
const std::vector<Spot> spots = {
    {1, 1},   {1, 80},  {10, 1},  {10, 2},  {10, 3},  {10, 4},  {10, 5},  {10, 6},
    {10, 20}, {10, 22}, {10, 23}, {10, 24}, {11, 1},  {11, 3},  {11, 5},  {11, 6},
    {11, 17}, {11, 30}, {12, 1},  {12, 4},  {12, 18}, {12, 20}, {13, 1},  {13, 5},
    {14, 2},  {22, 3},  {23, 1},  {23, 5},  {24, 1},  {24, 79}, {24, 100},
};

// Each row has plain text in columns 1 to 11, bold in 12 to 15, plain in 16 to 20, reverse in 21
// to 27 and plain in 28 to 33.
void draw_motion_fixture() {
    for (std::int16_t row = 9; row <= 14; ++row) {
        set_cursor(row, 1);
        set_rendition(0);
        put_string("plain text ");
        set_rendition(rendition_bold);
        put_string("bold");
        set_rendition(0);
        put_string(" and ");
        set_rendition(rendition_reverse);
        put_string("reverse");
        set_rendition(0);
        put_string(" cells");
    }
    set_cursor(22, 1);
    // The 8-bit cell is column 3, a spot of its own, and takes two bytes in UTF-8. The literal is
    // split because "c" and "d" would otherwise be read as more hex digits.
    put_string("ab\xe9" "cd");
    set_cursor(23, 1);
    put_string("wxyz");
}

TEST_F(TerminalScreen, EveryCursorMoveLandsWhereTheEditorBelieves) {
    for (const bool region : {false, true}) {
        for (const Spot& from : spots) {
            for (const Spot& to : spots) {
                SCOPED_TRACE(::testing::Message()
                             << (region ? "region 3..12, " : "") << "(" << from.row << ", "
                             << from.col << ") to (" << to.row << ", " << to.col << ")");
                // Editor and emulator start anew for each pair, so a wrong move cannot carry over
                // into the next one.
                vorn::testing::reset_editor();
                VtermScreen fresh;
                fake_platform::set_terminal_utf8(true);
                terminal_start();
                init_screen();
                draw_motion_fixture();
                if (region) set_scroll_region(3, 12);
                // Only the start is held to column 80; the target goes to place_cursor() as it is,
                // so column 100 tests its own handling of the edge.
                address_cursor(from.row, static_cast<std::int16_t>(std::min<std::int64_t>(from.col, 80)));
                show_output(fresh);
                place_cursor(to.row, to.col);
                show_output(fresh);
                expect_matches(fresh);
                // Stops at the first bad pair; 31 spots give 961 pairs for each region setting,
                // and one fault could fail in many of them.
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

TEST_F(TerminalScreen, AMoveRightAfterANewScrollRegionStartsFromHome) {
    start();
    draw(12, 1, "some text on the cursor row");
    address_cursor(12, 20);
    step();
    set_scroll_region(3, 22);  // the terminal homes its cursor here
    // Counted from the old position (12, 20) this would be two columns to the left, which from
    // home ends in the wrong place.
    place_cursor(12, 18);
    step();
    place_cursor(2, 3);
    step();
}

TEST_F(TerminalScreen, ScrolledRowsAndRedrawnRowsAgree) {
    start();
    editor.display.cursor_line_row = 12;
    // Each row has its own number and length, and only row 12 is reverse, so a row scrolled to the
    // wrong place, or without its rendition, shows up.
    for (std::int16_t row = 1; row <= default_screen_height; ++row)
        draw(row, 1, "line " + std::to_string(row) + std::string(static_cast<std::size_t>(row), '-'),
             row == 12 ? rendition_reverse : 0);
    step();
    // The offsets count from cursor_line_row: 12 - 9 and 12 + 10 make the region rows 3 to 22.
    scroll_window(1, -9, 10);
    step();
    draw(22, 1, "new bottom line");
    step();
    // Three rows come free at the top but only rows 3 and 4 are redrawn, so row 5 must be blank on
    // both sides.
    scroll_window(-3, -9, 10);
    step();
    draw(3, 1, "new top line");
    draw(4, 1, "another", rendition_bold);
    step();
    scroll_window(2, 0, 10);  // another region
    step();
    place_cursor(12, 3);
    step();
    scroll_window(30, -9, 10);  // farther than the region is high
    step();
}

TEST_F(TerminalScreen, EightBitCellsInAUtf8Locale) {
    start(true);
    draw(5, 1, "caf\xe9 \xff \xc8!");
    draw(6, 1, "\xe9t\xe9", rendition_bold);
    step();
    // The nine cells take 12 bytes here, since three of them are two bytes long.
    EXPECT_EQ(screen.row_text(5).substr(0, 12), "caf\xc3\xa9 \xc3\xbf \xc3\x88!");
    EXPECT_EQ(screen.character(5, 4), U'\u00e9');
    EXPECT_EQ(screen.character(5, 6), U'\u00ff');
    EXPECT_EQ(screen.character(5, 8), U'\u00c8');
    EXPECT_EQ(screen.character(5, 9), U'!') << "each 8-bit cell takes one column";
    address_cursor(5, 1);
    place_cursor(5, 4);  // re-prints "caf"
    step();
    place_cursor(5, 7);  // re-prints "é ÿ"
    step();
}

TEST_F(TerminalScreen, EightBitCellsInTheCLocale) {
    start(false);
    draw(5, 1, "caf\xe9 \xff \xc8!");
    step();
    EXPECT_EQ(screen.character(5, 4), U'\u00e9');
    EXPECT_EQ(screen.character(5, 9), U'!');
    address_cursor(5, 1);
    place_cursor(5, 7);
    step();
}

TEST_F(TerminalScreen, ControlCodesInCellsCannotReachTheTerminal) {
    start();
    draw(3, 1, "keep this");
    // Each control code, the 8-bit 0x9b included, must fill one cell with "?". Had the first
    // sequence been obeyed, it would have cleared row 3 as well.
    draw(4, 1, "a\x1b[2J\x1b[1;1Hb\r\n\x9b" "1mc\x07");
    step();
    EXPECT_EQ(screen.row_text(3).substr(0, 9), "keep this");
    EXPECT_EQ(screen.row_text(4).substr(0, 20), "a?[2J?[1;1Hb???1mc? ");
}

TEST_F(TerminalScreen, AWideScreen) {
    start();
    // The emulator and the image's width change together before init_screen(), because step()
    // compares as many columns as the image has.
    screen.resize(default_screen_height, wide_screen_width);
    editor.terminal.screen_width = wide_screen_width;
    select_132_columns();
    init_screen();
    step();
    std::string row;
    for (int i = 0; i < wide_screen_width; ++i) row += static_cast<char>('A' + i % 26);
    draw(8, 1, row, rendition_reverse);
    // 30 characters from column 120 would end in column 149; 13 of them fit.
    draw(9, 120, "end of the wide row and beyond");
    step();
    address_cursor(9, 100);
    place_cursor(9, 132);
    step();
    place_cursor(9, 200);
    step();
    EXPECT_EQ(screen.cursor_column(), 132);
}

}  // namespace
}  // namespace vorn::testing
