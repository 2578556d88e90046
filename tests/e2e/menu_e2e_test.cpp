// The menus and undo with the bundled key layout, as a person uses them: F10 or F1 M opens
// the menu line, letters choose, the separator bar comes back; ^Z takes a move back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pty_keys.h"
#include "pty_session.h"
#include "pty_workdir.h"

namespace vorn::testing {
namespace {

const std::string bundled_keys = std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt";
constexpr std::string_view main_menu = "Select: Quit Del File Forward Get Move Reverse Undel";

class MenuSession : public ::testing::Test {
protected:
    void start(std::string_view text) {
        work.write("notes.txt", text);
        PtyOptions options;
        options.program = VORN_BINARY;
        options.arguments = {"notes.txt"};
        options.environment = {bundled_keys};
        options.working_directory = work.path().string();
        session.emplace(options);
        ASSERT_TRUE(session->wait_quiet());
    }

    void type(std::string_view keys) {
        session->send(key_bytes(keys));
        ASSERT_TRUE(session->wait_quiet());
    }

    // Row 23 is the plain reverse bar.
    void expect_separator_bar() {
        EXPECT_EQ(session->row(23), "");
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(session->rendition(23, column) & 8, 8) << "column " << column;
    }

    WorkDirectory work;
    std::optional<PtySession> session;
};

TEST_F(MenuSession, MovesDeletesAndUndeletesFromTheMenus) {
    start("alpha beta gamma delta\n");
    type("<F10>");
    EXPECT_EQ(session->row(23), main_menu);
    EXPECT_EQ(session->rendition(23, 9), 9);  // the Q of Quit
    EXPECT_EQ(session->rendition(23, 10), 8);
    type("mrep2<Enter>w");
    EXPECT_EQ(session->row(23), main_menu);
    EXPECT_EQ(session->cursor_column(), 12);
    type("dw");
    EXPECT_EQ(session->row(12), "alpha beta delta");
    EXPECT_EQ(session->row(1).substr(0, 16), "*File: notes.txt");
    type("f");
    EXPECT_EQ(session->row(24), "F");
    type("o");
    expect_separator_bar();
    EXPECT_EQ(session->row(24), "");

    type("<F1>m");
    EXPECT_EQ(session->row(23), main_menu);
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
    start("text\n");
    type("<F10>fis");
    EXPECT_EQ(session->row(24), "File:");
    type("copy.txt<Enter>");
    EXPECT_EQ(session->row(23), main_menu);
    type("q");
    expect_separator_bar();
    EXPECT_EQ(work.read("copy.txt"), "text\n");
}

TEST_F(MenuSession, UndoTakesBackTheLastMove) {
    start("one two three\nfour\n");
    type("<C-n><C-n>");
    EXPECT_EQ(session->cursor_column(), 9);
    type("<C-z>");
    EXPECT_EQ(session->cursor_column(), 5);
    type("<C-z>");
    EXPECT_EQ(session->cursor_column(), 9);
    type("<Down><C-z>");
    EXPECT_EQ(session->row(12), "one two three");
    EXPECT_EQ(session->cursor_column(), 9);
    type("<Enter><C-z>");
    EXPECT_EQ(session->row(24), "Last command cannot be undone");
}

}  // namespace
}  // namespace vorn::testing
