// The keys that leave, with the bundled key layout: ^C, ^G, ^U and Esc Esc each cancel a
// text prompt and leave a menu, the help pages and the ruler editor, which each say how;
// ^V at a prompt types the key after it as it is.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bundled_session.h"

namespace vorn::testing {
namespace {

constexpr std::string_view main_menu = "Select: Quit Again Back Del File Forward Get Move Reverse Undel";
constexpr std::string_view cancel_keys[] = {"<C-c>", "<C-g>", "<C-u>", "<Esc><Esc>"};

class Leaving : public BundledSession {
protected:
    // The text and the cursor are as they were at the start, nothing changed.
    void expect_untouched() {
        EXPECT_EQ(session->row(12), "some text");
        EXPECT_EQ(session->row(1).substr(0, 1), " ");
        EXPECT_EQ(session->cursor_row(), 12);
        EXPECT_EQ(session->cursor_column(), 6);
    }
    // ^Q, so that the next session of the test finds no journal to recover.
    void leave() {
        session->send(key_bytes("<C-q>"));
        EXPECT_TRUE(session->wait_exit());
    }
};

TEST_F(Leaving, EveryCancelKeyCancelsATextPrompt) {
    for (const std::string_view cancel : cancel_keys) {
        SCOPED_TRACE(cancel);
        start_on("some text\n");
        type("<Right><Right><Right><Right><Right><C-f>");
        EXPECT_EQ(session->row(24), prompt_row("Find:"));
        type("tex");
        type(cancel);
        EXPECT_EQ(session->row(24), "Cancelled");
        expect_untouched();
        type("<C-g>");  // no search string was taken
        EXPECT_EQ(session->cursor_column(), 6);
        leave();
    }
}

TEST_F(Leaving, EveryCancelKeyGoesBackAMenuAndThenLeavesIt) {
    for (const std::string_view cancel : cancel_keys) {
        SCOPED_TRACE(cancel);
        start_on("some text\n");
        type("<Right><Right><Right><Right><Right><F10>");
        EXPECT_EQ(session->row(23), main_menu);
        EXPECT_NE(session->row(24).find("Esc Esc or ^C goes back"), std::string::npos);
        type("d");
        EXPECT_NE(session->row(23).find("Repeat"), std::string::npos);
        type(cancel);
        EXPECT_EQ(session->row(23), main_menu);
        type(cancel);
        EXPECT_EQ(session->row(23), "");
        EXPECT_EQ(session->row(24), "");
        expect_untouched();
        leave();
    }
}

TEST_F(Leaving, EveryCancelKeyEndsTheHelpAndNoKeyReachesTheText) {
    for (const std::string_view cancel : cancel_keys) {
        SCOPED_TRACE(cancel);
        start_on("some text\n");
        type("<Right><Right><Right><Right><Right><F2>");
        EXPECT_EQ(session->row(24), "Return shows the next page; Space, Esc Esc or ^C ends help");
        type(cancel);
        EXPECT_EQ(session->row(24), "");
        expect_untouched();
        if (cancel != cancel_keys[3]) leave();
    }
    // Return on every page: the last one says it is the last, and its Return is not typed.
    type("<F2>");
    for (int page = 0; page < 5 && session->row(24).starts_with("Return shows"); ++page) type("<Enter>");
    EXPECT_EQ(session->row(24), "End of help: Return, Space, Esc Esc or ^C goes back to the text");
    type("<Enter>");
    expect_untouched();
}

TEST_F(Leaving, EveryCancelKeyLeavesTheRulerEditor) {
    for (const std::string_view cancel : cancel_keys) {
        SCOPED_TRACE(cancel);
        start_on("some text\n");
        type("<Right><Right><Right><Right><Right><F11>");
        EXPECT_EQ(session->cursor_row(), 2);
        EXPECT_NE(session->row(24).find("Return or ^C leaves"), std::string::npos);
        type(cancel);
        EXPECT_EQ(session->row(24), "");
        expect_untouched();
        type("<Right>");  // a key for the text again
        EXPECT_EQ(session->cursor_column(), 7);
        leave();
    }
}

TEST_F(Leaving, TheQuoteKeyTypesACancelKeyIntoADefinition) {
    start_on("text\n");
    type("<Esc><Esc>:I/a<C-v><C-c>b<C-v><Enter>/<Enter>");
    EXPECT_EQ(session->row(12), "a<ETX>b<CR>text");
}

}  // namespace
}  // namespace vorn::testing
