// The menus and undo with the bundled key layout, as a person uses them: F10 or F1 M opens
// the menu line, letters choose, the separator bar comes back; ^Z takes a move back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bundled_session.h"

namespace vorn::testing {
namespace {

// Compared with the whole of row 23, so a menu word added, dropped or moved fails the tests that
// open the menu.
constexpr std::string_view main_menu = "Select: Quit Again Back Del File Forward Get Move Reverse Undel";

class MenuSession : public BundledSession {
protected:
    // Row 23 is the plain reverse bar.
    void expect_separator_bar() {
        // The text alone cannot tell the bar from a blank line, so the loop below looks at the
        // cells too; the mask 8 tests the reverse bit and lets other bits of a cell pass.
        EXPECT_EQ(session->row(23), "");
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(session->rendition(23, column) & 8, 8) << "column " << column;
    }
};

TEST_F(MenuSession, MovesDeletesAndUndeletesFromTheMenus) {
    start_on("alpha beta gamma delta\n");
    type("<F10>");
    EXPECT_EQ(session->row(23), main_menu);
    EXPECT_EQ(session->rendition(23, 9), 9);  // the Q of Quit
    EXPECT_EQ(session->rendition(23, 10), 8);
    // The repeat of 2 goes to the word move: from column 1 past "alpha " (6) and "beta " (5) to
    // column 12.
    type("mrep2<Enter>w");
    EXPECT_EQ(session->row(23), main_menu);
    EXPECT_EQ(session->cursor_column(), 12);
    type("dw");
    EXPECT_EQ(session->row(12), "alpha beta delta");
    EXPECT_EQ(session->row(1).substr(0, 16), "*File: notes.txt");
    type("f");
    EXPECT_EQ(session->row(24), "F                                   Bold letters choose; Esc Esc or ^C goes back");
    type("o");
    expect_separator_bar();
    EXPECT_EQ(session->row(24), "");

    type("<F1>m");
    EXPECT_EQ(session->row(23), main_menu);
    // The cursor is still where "gamma " was cut, so the word goes back in its old place; q then
    // closes the menu.
    type("uwq");
    expect_separator_bar();
    EXPECT_EQ(session->row(12), "alpha beta gamma delta");
    type("<C-s>");
    EXPECT_EQ(work.read("notes.txt"), "alpha beta gamma delta\n");
    session->send(key_bytes("<C-q>"));
    ASSERT_TRUE(session->wait_exit());
    EXPECT_EQ(session->exit_status(), 0);
}

TEST_F(MenuSession, SavesUnderANameAskedForOnTheMessageLine) {
    start_on("text\n");
    type("<F10>fis");
    EXPECT_EQ(session->row(24), prompt_row("File:"));
    type("copy.txt<Enter>");
    EXPECT_EQ(session->row(23), main_menu);
    type("q");
    expect_separator_bar();
    EXPECT_EQ(work.read("copy.txt"), "text\n");
}

TEST_F(MenuSession, UndoTakesBackTheLastMove) {
    start_on("one two three\nfour\n");
    type("<C-n><C-n>");
    EXPECT_EQ(session->cursor_column(), 9);
    // An undo is itself a move that can be undone: the first goes from column 9 back to 5, the
    // second returns to 9.
    type("<F1>u");
    EXPECT_EQ(session->cursor_column(), 5);
    type("<F1>u");
    EXPECT_EQ(session->cursor_column(), 9);
    type("<Down><F1>u");
    EXPECT_EQ(session->row(12), "one two three");
    EXPECT_EQ(session->cursor_column(), 9);
    // Enter changes the text instead of moving the cursor, so this undo is refused with a message.
    type("<Enter><F1>u");
    EXPECT_EQ(session->row(24), "Last command cannot be undone");
}

}  // namespace
}  // namespace vorn::testing
