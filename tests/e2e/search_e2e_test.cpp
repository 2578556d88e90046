// Finding and replacing with the bundled key layout, as a person does it: ^F and a string,
// ^G / F3 for the next one, F1 ^F backward, ^R with a string and its replacement, F4 for the
// next replacement, ^Z to take the last one back, and the file saved as it then stands.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bundled_session.h"

namespace vorn::testing {
namespace {

constexpr int cursor_row = 12;  // the cursor line's row

class SearchSession : public BundledSession {
protected:
    // The status line's line number, and the terminal's cursor column on the cursor row.
    void expect_at(int line, int column) {
        EXPECT_NE(session->row(1).find("Line=" + std::to_string(line) + " "), std::string::npos)
            << session->row(1);
        EXPECT_EQ(session->cursor_row(), cursor_row);
        EXPECT_EQ(session->cursor_column(), column);
    }

    void leave_saving() {
        session->send(key_bytes("<C-x>"));
        ASSERT_TRUE(session->wait_exit());
        EXPECT_EQ(session->exit_status(), 0);
    }
};

TEST_F(SearchSession, FindKeysFindTheStringForwardAndBackward) {
    start_on("alpha beta\ngamma Beta delta\nbeta end\n");
    type("<C-f>");
    EXPECT_EQ(session->row(24), prompt_row("Find:"));
    type("BETA<Enter>");
    EXPECT_EQ(session->row(cursor_row), "alpha beta");
    expect_at(1, 7);
    type("<C-g>");
    EXPECT_EQ(session->row(cursor_row), "gamma Beta delta");
    expect_at(2, 7);
    type("<F3>");
    EXPECT_EQ(session->row(cursor_row), "beta end");
    expect_at(3, 1);
    type("<C-g>");
    EXPECT_EQ(session->row(24), "End of buffer reached");
    EXPECT_EQ(session->rendition(24, 1) & 1, 1);  // bold, as every error
    expect_at(3, 1);
    type("<F1><C-f>");
    EXPECT_EQ(session->row(24), prompt_row("Find backward:"));
    type("<Enter>");  // Return alone: the string of the last search
    expect_at(2, 7);
    type("<F1><F3><F1><F3>");
    EXPECT_EQ(session->row(24), "Beginning of buffer reached");
    expect_at(1, 7);
    EXPECT_EQ(session->row(1).substr(0, 1), " ");  // nothing changed
}

TEST_F(SearchSession, ReplaceKeyAsksForBothStringsAndF4ReplacesTheNextOne) {
    start_on("alpha beta\ngamma Beta delta\nbeta end\n");
    type("<C-r>");
    EXPECT_EQ(session->row(24), prompt_row("Replace:"));
    type("beta<Enter>");
    EXPECT_EQ(session->row(24), prompt_row("With:"));
    type("X<Enter>");
    EXPECT_EQ(session->row(cursor_row), "alpha X");
    expect_at(1, 7);
    EXPECT_EQ(session->row(1).substr(0, 1), "*");
    type("<F4>");
    EXPECT_EQ(session->row(cursor_row), "gamma X delta");
    expect_at(2, 7);
    type("<F1>u");  // "UM" puts the search string back as it was typed
    EXPECT_EQ(session->row(cursor_row), "gamma beta delta");
    expect_at(2, 7);
    type("<F4>");  // the search goes on after the cursor, past the string put back
    EXPECT_EQ(session->row(cursor_row - 1), "gamma beta delta");
    EXPECT_EQ(session->row(cursor_row), "X end");
    expect_at(3, 1);
    type("<F4>");
    EXPECT_EQ(session->row(24), "End of buffer reached");
    leave_saving();
    EXPECT_EQ(work.read("notes.txt"), "alpha X\ngamma beta delta\nX end\n");
}

// What is typed at the prompts goes in as it stands, slashes and commas included; the
// occurrence the cursor stands on is not the next one.
TEST_F(SearchSession, TheReplacementGoesInAsTyped) {
    start_on("one two one one\n");
    type("<C-r>ONE<Enter>1, 2/3<Enter>");
    EXPECT_EQ(session->row(cursor_row), "one two 1, 2/3 one");
    type("<F4>");
    EXPECT_EQ(session->row(cursor_row), "one two 1, 2/3 1, 2/3");
    leave_saving();
    EXPECT_EQ(work.read("notes.txt"), "one two 1, 2/3 1, 2/3\n");
}

}  // namespace
}  // namespace vorn::testing
