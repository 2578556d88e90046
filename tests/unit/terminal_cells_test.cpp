// The cell channel: which cells are sent, in which runs, and what the screen image keeps.
#include <gtest/gtest.h>

#include <string>

#include "terminal_wire.h"

namespace vorn::testing {
namespace {

using CellRuns = TerminalTest;

// Rows index the image directly while columns, 1-based and both inclusive, are shifted down by
// one: row_text(6, 1, 6) reads characters[6][0] to characters[6][5].
std::string row_text(std::int16_t row, std::int16_t from, std::int16_t to) {
    std::string text;
    for (auto col = from; col <= to; ++col)
        text += static_cast<char>(editor.terminal.screen.characters[static_cast<std::size_t>(row)]
                                                          [static_cast<std::size_t>(col - 1)]);
    return text;
}

TEST_F(CellRuns, SendsChangedCellsOnceAndUnchangedCellsNever) {
    set_cursor(5, 10);
    put_string("abc");
    EXPECT_EQ(fake_platform::take_output(), "") << "nothing reaches the terminal before a flush";
    EXPECT_EQ(flushed(), cell_run(5, 10, normal, "abc"));
    EXPECT_EQ(editor.terminal.cursor_col, 13);

    // Writing the same cells again compares equal to the image, so no run is made, yet the cursor
    // still advances from 10 to 13.
    set_cursor(5, 10);
    put_string("abc");
    EXPECT_EQ(flushed(), "");
    EXPECT_EQ(editor.terminal.cursor_col, 13);
}

TEST_F(CellRuns, ALineLongerThanTheScreenIsOneRunAndTheCursorCountsOn) {
    const std::string line(140, 'x');
    set_cursor(3, 1);
    put_string(line);
    EXPECT_EQ(flushed(), cell_run(3, 1, normal, line.substr(0, 80)));
    // The cursor counts all 140 characters from column 1, while the run and last_column stop at
    // the width of 80.
    EXPECT_EQ(editor.terminal.cursor_col, 141);
    EXPECT_EQ(editor.terminal.screen.last_column[3], 80);
    EXPECT_EQ(editor.terminal.screen.characters[3][80], ' ') << "column 81 is not drawn";
}

TEST_F(CellRuns, AFullWideRowIsOneRun) {
    editor.terminal.screen_width = wide_screen_width;
    std::string line;
    // Neighbouring cells differ, so a cell lost or shifted anywhere in the row would show in the
    // comparison.
    for (int i = 0; i < wide_screen_width; ++i) line += static_cast<char>('a' + i % 26);
    set_cursor(7, 1);
    put_string(line);
    // Read before flushed(), while the run is still pending: the whole row fits in one run without
    // being sent early.
    EXPECT_EQ(editor.terminal.run.count, wide_screen_width);
    EXPECT_EQ(flushed(), cell_run(7, 1, normal, line));
}

TEST_F(CellRuns, ANewRowOrAGapEndsTheRun) {
    set_cursor(5, 1);
    put_string("ab");
    set_cursor(6, 3);
    put_char('c');
    EXPECT_EQ(fake_platform::take_output(), "") << "runs wait for the flush";
    // After c the cursor stands on column 4. Going on to column 5 leaves a one-cell gap, so d
    // cannot simply extend c's run.
    set_cursor(6, 5);
    put_char('d');
    // Each run starts with the shortest move from where the one before left the cursor:
    // a line feed with the two blanks before column 3 re-printed, then one blank.
    EXPECT_EQ(flushed(), cell_run(5, 1, normal, "ab") + "\n\r  c" + " d");
}

TEST_F(CellRuns, AnUnchangedCellSplitsTheRun) {
    // Puts abcde on the screen beforehand, so that the second write differs from the image just at
    // columns 1 and 5.
    draw(5, 1, "abcde");
    set_cursor(5, 1);
    put_string("xbcdz");
    // Back to column 1 with a carriage return; the unchanged b, c and d re-printed to reach
    // column 5, which takes fewer bytes than a move.
    EXPECT_EQ(flushed(), "\rx" "bcd" "z");
}

TEST_F(CellRuns, EscapesGoOutAfterTheRunMadeBeforeThem) {
    set_cursor(5, 1);
    put_char('a');
    // The bell belongs to the escape channel while a is still in the pending run. Both are held
    // back, and their order must survive until the flush.
    out_char('\a');
    EXPECT_EQ(fake_platform::take_output(), "");
    put_char('b');  // the next cell: the run and the bell go first, b starts a new run
    EXPECT_EQ(fake_platform::take_output(), "");
    // b needs no cursor move, because a left the terminal at column 2 and a bell does not move it.
    EXPECT_EQ(flushed(), cell_run(5, 1, normal, "a") + "\a" + "b");
}

// A change of rendition does not end a run: each cell carries its own attribute byte, and a
// sequence is sent where the rendition differs from the cell before. N and o share one, so nothing
// stands between them.
TEST_F(CellRuns, ARunCarriesEachCellsRendition) {
    set_cursor(24, 1);
    set_rendition(rendition_bold);
    put_string("No");
    set_rendition(rendition_reverse);
    put_char(' ');
    set_rendition(rendition_reverse | rendition_bold);
    put_char('F');
    set_rendition(0);
    put_char('!');
    // An assertion that stops the test, since the lines below read attributes up to index 4.
    ASSERT_EQ(editor.terminal.run.count, 5);
    EXPECT_EQ(editor.terminal.run.attributes[0], 12);
    EXPECT_EQ(editor.terminal.run.attributes[2], 15);
    EXPECT_EQ(editor.terminal.run.attributes[3], 13);
    EXPECT_EQ(editor.terminal.run.attributes[4], 14);
    EXPECT_EQ(flushed(), cell_run(24, 1, "\x1b[0;1m", "No\x1b[0;7m \x1b[0;1;7mF\x1b[0m!"));
}

// A cell counts as unchanged when both its character and its rendition match the image.
TEST_F(CellRuns, TheSameCharacterInAnotherRenditionIsSentAgain) {
    draw(2, 1, "a");
    set_rendition(rendition_underline);
    set_cursor(2, 1);
    put_char('a');
    EXPECT_EQ(flushed(), "\b\x1b[0;4ma") << "one column back, the rendition, the cell";
    EXPECT_EQ(editor.terminal.screen.renditions[2][0], rendition_underline);
}

TEST_F(CellRuns, AttributeBytesFollowTheRenditionBits) {
    // Indexed by the rendition bits. The byte starts at 14; bit 1 takes off 2, bit 2 takes off 8,
    // bit 4 takes off 4, and bit 8 adds 1. Rendition 9 (8 + 1) gives 14 + 1 - 2 = 13.
    constexpr std::uint8_t expected[16] = {14, 12, 6, 4, 10, 8, 2, 0, 15, 13, 7, 5, 11, 9, 3, 1};
    for (std::int8_t rendition = 0; rendition < 16; ++rendition) {
        SCOPED_TRACE(static_cast<int>(rendition));
        EXPECT_EQ(attribute_byte(rendition), expected[rendition]);
    }
}

TEST_F(CellRuns, LastColumnRisesOnlyForVisibleCells) {
    struct Case {
        const char* what;
        std::int8_t rendition;
        char ch;
        std::int16_t last_column;
    };
    // The row is filled to column 10 before one more cell is written at column 30. A space in the
    // plain rendition looks like an untouched cell and leaves 10; a space with any of the
    // renditions listed here counts as used.
    constexpr Case cases[] = {
        {"a letter", 0, 'x', 30},
        {"a plain space", 0, ' ', 10},
        {"a reverse space", rendition_reverse, ' ', 30},
        {"a bold space", rendition_bold, ' ', 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A last_column of 30 left by one case must not carry over into the next, where 10 may be
        // expected.
        editor = {};
        draw(4, 1, "0123456789");
        set_rendition(c.rendition);
        set_cursor(4, 30);
        put_char(static_cast<std::uint8_t>(c.ch));
        EXPECT_EQ(editor.terminal.screen.last_column[4], c.last_column);
    }
}

// From column 79, a and b fill columns 79 and 80; c and d are dropped without wrapping, but still
// move the cursor on to 83.
TEST_F(CellRuns, CharactersPastTheScreenWidthAreDropped) {
    set_cursor(9, 79);
    put_string("abcd");
    EXPECT_EQ(editor.terminal.cursor_col, 83);
    EXPECT_EQ(flushed(), cell_run(9, 79, normal, "ab"));
    editor.terminal.screen_width = wide_screen_width;
    // The same rule at the wider limit: column 133 is one past the last, so z moves the cursor and
    // sends nothing.
    set_cursor(9, 133);
    put_char('z');
    EXPECT_EQ(editor.terminal.cursor_col, 134);
    EXPECT_EQ(flushed(), "");
}

TEST_F(CellRuns, ClearToEndOfLineBlanksUpToTheLastUsedColumn) {
    draw(6, 1, "hello");
    set_cursor(6, 3);
    clear_to_eol();
    EXPECT_EQ(flushed(), "\b\b\b   ") << "three columns back from where hello left the cursor";
    EXPECT_EQ(editor.terminal.cursor_col, 3);
    // The last used column becomes the one before the cursor, 3 - 1 = 2. The blanks sent cover
    // columns 3 to 5, where the old text ended.
    EXPECT_EQ(editor.terminal.screen.last_column[6], 2);
    EXPECT_EQ(row_text(6, 1, 6), "he    ");

    set_cursor(6, 3);
    clear_to_eol();
    EXPECT_EQ(flushed(), "") << "last_column 2 is below cursor_col 3";
    EXPECT_EQ(editor.terminal.screen.last_column[6], 2);
}

TEST_F(CellRuns, ClearToEndOfLineUsesTheCurrentRendition) {
    draw(24, 1, "Not found");
    set_rendition(rendition_bold);
    set_cursor(24, 4);
    clear_to_eol();
    // The nine characters left the terminal at column 10, so it goes six back to column 4 and
    // blanks columns 4 to 9 in bold.
    EXPECT_EQ(flushed(), "\x1b[6D\x1b[0;1m      ");
    EXPECT_EQ(editor.terminal.screen.renditions[24][8], rendition_bold);
    // A bold space written by put_char would raise last_column; the clear sets it to 4 - 1 = 3
    // even though its blanks are bold.
    EXPECT_EQ(editor.terminal.screen.last_column[24], 3);
}

// An empty row has last_column 0, below cursor column 1, so there is nothing to blank.
TEST_F(CellRuns, ClearingABlankRowFromColumnOneWritesNothing) {
    set_cursor(10, 1);
    clear_to_eol();
    EXPECT_EQ(flushed(), "");
    EXPECT_EQ(editor.terminal.screen.last_column[10], 0);
}

TEST_F(CellRuns, EightBitCellsGoOutAsLatin1OrUtf8AndControlsNever) {
    struct Case {
        std::uint8_t ch;
        const char* utf8;
        const char* eight_bit;
    };
    // Codes from 0xA0 up become two bytes in UTF-8: 0xE9 gives 0xC3 0xA9. Control codes, both
    // below 0x20 and from 0x7F to 0x9F, are replaced by a question mark in either mode.
    constexpr Case cases[] = {
        {'A', "A", "A"},
        {0xE9, "\xc3\xa9", "\xe9"},   // é
        {0xFF, "\xc3\xbf", "\xff"},   // ÿ
        {200, "\xc3\x88", "\xc8"},    // È
        {0xA0, "\xc2\xa0", "\xa0"},   // no-break space
        {0x1B, "?", "?"},             // ESC would start a sequence
        {'\t', "?", "?"},
        {'\n', "?", "?"},
        {0x7F, "?", "?"},
        {0x9B, "?", "?"},             // CSI in an 8-bit terminal
        {0x80, "?", "?"},
    };
    for (const bool utf8 : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "code " << int{c.ch} << (utf8 ? " utf8" : " 8-bit"));
            // Without a fresh editor the terminal would stand on column 2 after the first case,
            // and the output would start with a cursor move. The reset also clears the UTF-8
            // setting, so that is set after it.
            editor = {};
            editor.terminal.terminal_utf8 = utf8;
            set_cursor(1, 1);
            put_char(c.ch);
            // The cursor stands on column 1 of row 1 already.
            EXPECT_EQ(flushed(), std::string(utf8 ? c.utf8 : c.eight_bit));
            EXPECT_EQ(editor.terminal.screen.characters[1][0], c.ch) << "the image keeps the byte";
        }
    }
}

}  // namespace
}  // namespace vorn::testing
