// The escape channel: its buffer, numbers, renditions, modes and the blank screen.
#include <gtest/gtest.h>

#include <string>

#include "terminal_wire.h"

namespace vorn::testing {
namespace {

using EscapeChannel = TerminalTest;

// A full buffer is not written at once; the character that no longer fits triggers the write,
// after which it is the only one held, hence a fill of 1.
TEST_F(EscapeChannel, HoldsAtMost1023CharactersBeforeItWrites) {
    const std::string burst(escape_buffer_limit, 'x');
    out_string(burst);
    EXPECT_EQ(fake_platform::take_output(), "");
    out_char('y');
    EXPECT_EQ(fake_platform::take_output(), burst) << "the first 1023 go before the next is kept";
    EXPECT_EQ(editor.terminal.escapes.fill, 1);
    EXPECT_EQ(flushed(), "y");
}

TEST_F(EscapeChannel, AFullBufferWritesThePendingRunFirst) {
    set_cursor(2, 1);
    put_char('a');
    out_string(std::string(escape_buffer_limit, 'x'));
    out_char('y');
    const std::string run = "\n\ra";  // a line feed reaches row 2 from the home position
    // The run takes 3 of the 1023 bytes, so 1020 of the x go out with it. The other 3 and the y
    // stay behind for the flush.
    EXPECT_EQ(fake_platform::take_output(), run + std::string(escape_buffer_limit - run.size(), 'x'));
    EXPECT_EQ(flushed(), std::string(run.size(), 'x') + "y");
}

TEST_F(EscapeChannel, LongBurstsGoOutInPiecesOf1023) {
    out_string(std::string(3000, 'z'));
    // Two full buffers, 2046 characters, are written while the string is still being added; the
    // remaining 954 wait for the flush.
    EXPECT_EQ(fake_platform::take_output().size(), 2u * escape_buffer_limit);
    EXPECT_EQ(flushed().size(), 3000u - 2u * escape_buffer_limit);
}

TEST_F(EscapeChannel, NumbersHaveNoLeadingZerosAndNothingBelowOne) {
    struct Case {
        std::int64_t n;
        const char* digits;
    };
    // Zero and negative numbers produce no digits at all, not even a 0 or a sign.
    constexpr Case cases[] = {{0, ""}, {-5, ""}, {1, "1"}, {9, "9"}, {10, "10"}, {132, "132"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        out_number(c.n);
        EXPECT_EQ(flushed(), c.digits);
    }
}

TEST_F(EscapeChannel, RenditionSequencesListTheBitsInOrder) {
    struct Case {
        std::int8_t bits;
        const char* sequence;
    };
    // Each sequence starts with 0, which clears the previous rendition so that bits do not add up.
    // Bits 1, 2, 4 and 8 then give codes 1, 5, 4 and 7 in that order, so 9 becomes 0;1;7.
    constexpr Case cases[] = {
        {0, "\x1b[0m"},          {1, "\x1b[0;1m"},   {2, "\x1b[0;5m"},
        {4, "\x1b[0;4m"},        {8, "\x1b[0;7m"},   {9, "\x1b[0;1;7m"},
        {15, "\x1b[0;1;5;4;7m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.bits));
        send_rendition(c.bits);
        EXPECT_EQ(flushed(), c.sequence);
        EXPECT_EQ(editor.terminal.terminal_rendition, c.bits);
    }
}

TEST_F(EscapeChannel, AddressingMovesTheTerminalsCursor) {
    // The address goes out as given and the tracked position takes the same values, with no limit
    // at column 80.
    address_cursor(24, 132);
    EXPECT_EQ(flushed(), "\x1b[24;132H");
    EXPECT_EQ(editor.terminal.terminal_row, 24);
    EXPECT_EQ(editor.terminal.terminal_col, 132);
}

TEST_F(EscapeChannel, StartAndEndSetAndResetTheModes) {
    // Set before terminal_start, which takes the terminal's encoding over into the editor.
    fake_platform::set_terminal_utf8(true);
    terminal_start();
    EXPECT_EQ(fake_platform::take_output(), "") << "start-up modes wait for the first flush";
    // The alternate screen and bracketed paste on; no column mode request, which would
    // resize a terminal that obeys it.
    EXPECT_EQ(flushed(), "\x1b[?1049h\x1b[?7l\x1b=\x1b[?2004h\x1b[0m");
    EXPECT_TRUE(editor.terminal.terminal_utf8);
    EXPECT_EQ(editor.terminal.terminal_rendition, 0);

    terminal_end();
    // Read with take_output because terminal_end flushes by itself: nothing after it would send
    // these bytes. Line wrapping and the keypad mode are restored, and the alternate screen is
    // left last.
    EXPECT_EQ(fake_platform::take_output(), "\x1b[0m\x1b>\x1b[?7h\x1b[?2004l\x1b[?1049l")
        << "no column mode request either: the terminal keeps its width";

    // After a request for 132 columns the end asks for 80 again; after one for 80, not.
    for (const bool wide : {true, false}) {
        terminal_start();
        select_132_columns();
        // Both passes ask for 132 columns first, so it is the last request that decides whether
        // the end has to ask for 80.
        if (!wide) select_80_columns();
        flushed();
        terminal_end();
        EXPECT_EQ(fake_platform::take_output(), std::string(wide ? "\x1b[0m\x1b[?3l" : "\x1b[0m") +
                                                    "\x1b>\x1b[?7h\x1b[?2004l\x1b[?1049l");
    }
}

TEST_F(EscapeChannel, TheColumnModes) {
    select_132_columns();
    EXPECT_EQ(flushed(), "\x1b[?3h");
    select_80_columns();
    EXPECT_EQ(flushed(), "\x1b[?3l");
    // Erasing alone neither homes the cursor nor touches the scroll region; init_screen adds
    // those.
    erase_screen();
    select_numeric_keypad();
    EXPECT_EQ(flushed(), "\x1b[2J\x1b>");
}

TEST_F(EscapeChannel, InitScreenBlanksEverythingAndDropsThePendingRun) {
    set_rendition(rendition_reverse);
    set_cursor(5, 5);
    put_string("gone");
    // The text was already in the image and in the pending run. Both must go, or the run would be
    // drawn over the blank screen at the next flush.
    init_screen();
    EXPECT_EQ(editor.terminal.run.count, 0);
    EXPECT_EQ(flushed(), "\x1b[2J\x1b[1;1H\x1b[1;24r");
    EXPECT_EQ(editor.terminal.screen.characters[5][4], ' ');
    // The image is blanked in the normal rendition, even though reverse is the current one.
    EXPECT_EQ(editor.terminal.screen.renditions[5][4], 0);
    EXPECT_EQ(editor.terminal.screen.last_column[5], 0);
    EXPECT_EQ(editor.terminal.region_top, 1);
    EXPECT_EQ(editor.terminal.region_bottom, default_screen_height);

    init_screen();
    EXPECT_EQ(flushed(), "\x1b[2J\x1b[1;1H") << "the region is the whole screen already";
}

}  // namespace
}  // namespace vorn::testing
