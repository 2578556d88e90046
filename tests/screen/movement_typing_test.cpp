// Typing on the terminal: what libvterm shows after self_insert, word wrap, "NL" and "OL"
// must be what a full redisplay of the window shows, with the cursor line on row 12, and
// typing at the end of a line must send only the new cell.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "movement_screen.h"
#include "editing/editing.h"
#include "terminal/terminal.h"

namespace vorn::testing {
namespace {

class TypingScreen : public MovementScreen {
protected:
    // The text with the cursor at "|", the window drawn for it.
    void start(std::string_view marked) {
        load_marked(marked);
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        settle();
    }

    // Sends what the editor drew and brings the terminal's cursor to the text cursor.
    std::string settle() {
        std::string bytes = show();
        place_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col);
        show();
        return bytes;
    }

    void type(std::string_view keys) {
        for (const char c : keys) self_insert(static_cast<std::uint8_t>(c));
    }

};

TEST_F(TypingScreen, AtTheLineEndOnlyTheNewCellIsSent) {
    start("above\nhello|\nbelow");
    type("x");
    EXPECT_EQ(settle(), "x") << "the cursor stands on the cell already and moves on with it";
    EXPECT_EQ(text(12), "hellox");
    expect_same_as_full_redisplay();
}

TEST_F(TypingScreen, InsideALineTheRowIsRedrawn) {
    start("above\nhe|llo\nbelow");
    type("XY");
    settle();
    EXPECT_EQ(text(12), "heXYllo");
    EXPECT_EQ(text(13), "below");
    expect_same_as_full_redisplay();
}

TEST_F(TypingScreen, AControlCharacterShowsItsName) {
    start("ab|");
    self_insert(27);
    settle();
    EXPECT_EQ(text(12), "ab<ESC>");
    EXPECT_EQ(editor.terminal.cursor_col, 8);
    expect_same_as_full_redisplay();
}

TEST_F(TypingScreen, WordWrapMovesTheWordToANewLine) {
    editor.editing.right_margin = 10;
    editor.editing.wrap_column = 3;
    start("first\nabc defgh|\nlast");
    type("i");
    settle();
    EXPECT_EQ(text(10), "first");
    EXPECT_EQ(text(11), "abc");
    EXPECT_EQ(text(12), "  defghi");
    EXPECT_EQ(text(13), "last");
    EXPECT_EQ(editor.terminal.cursor_col, 9);
    expect_same_as_full_redisplay();
}

TEST_F(TypingScreen, NewLineScrollsTheUpperPart) {
    editor.repeat_count = 1;
    start("one\ntwo|three\nfour");
    new_line_command();
    settle();
    EXPECT_EQ(text(10), "one");
    EXPECT_EQ(text(11), "two");
    EXPECT_EQ(text(12), "three");
    EXPECT_EQ(text(13), "four");
    expect_same_as_full_redisplay();
}

// Keys handled while output is held (more keys were waiting) leave the terminal as the
// output of each key would, for a fraction of the bytes: the difference goes out once,
// also after scrolls of two regions.
TEST_F(TypingScreen, HeldOutputSendsTheDifferenceOnce) {
    const auto type_lines = [this](bool held) {
        editor.repeat_count = 1;
        start("above\nhello|\nbelow");
        std::string bytes;
        if (held) hold_output();
        for (int line = 0; line < 30; ++line) {
            type("some words on a line");
            new_line_command();
            if (!held) bytes += settle();
        }
        open_line_command();
        type("x");
        bytes += settle();
        EXPECT_EQ(text(11), "some words on a line");
        EXPECT_EQ(text(12), "x");
        EXPECT_EQ(text(14), "below");
        expect_same_as_full_redisplay();
        return bytes.size();
    };
    const std::size_t each_key = type_lines(false);
    TearDown();
    SetUp();
    const std::size_t held = type_lines(true);
    EXPECT_LT(held * 3, each_key);
}

TEST_F(TypingScreen, OpenLineScrollsTheLowerPart) {
    struct Case {
        std::string_view before;
        std::string_view row12;
        std::string_view row13;
    };
    constexpr Case cases[] = {
        {"x\n|abc\nlast", "", "abc"},     // at column 1: an empty cursor line
        {"x\nab|cd\nlast", "ab", "cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before));
        editor.repeat_count = 1;
        start(c.before);
        open_line_command();
        settle();
        EXPECT_EQ(text(11), "x");
        EXPECT_EQ(text(12), c.row12);
        EXPECT_EQ(text(13), c.row13);
        EXPECT_EQ(text(14), "last");
        expect_same_as_full_redisplay();
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace vorn::testing
