// A person's session with the bundled keys across buffers and windows: F5 to F8 show the
// four buffers, each coming back where it was left, F9 splits and joins the screen, F2
// shows the help page by page and gives the screen back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundled_session.h"

namespace vorn::testing {
namespace {

class WindowsSession : public BundledSession {
protected:
    std::string row(int r) const { return session->row(r); }
    bool row_has(int r, std::string_view text) const { return row(r).find(text) != std::string::npos; }
};

std::string numbered_lines(int count) {
    std::string text;
    for (int line = 1; line <= count; ++line) text += "note " + std::to_string(line) + "\n";
    return text;
}

TEST_F(WindowsSession, BufferKeysSplitKeyAndHelpKey) {
    work.write("notes.txt", numbered_lines(30));
    start({"notes.txt"});
    type("<Down><Down><Down><Down><Down>");
    EXPECT_EQ(row(12), "note 6");

    // F7: buffer 2, with buffer 0 below around its cursor line.
    type("<F7>");
    EXPECT_TRUE(row_has(1, "Buffer=2"));
    EXPECT_EQ(row(8), "");
    EXPECT_TRUE(row_has(14, "File: notes.txt"));
    EXPECT_TRUE(row_has(14, "Line=6"));
    EXPECT_TRUE(row_has(14, "Buffer=0"));
    EXPECT_EQ(session->rendition(14, 1) & 8, 8);
    EXPECT_EQ(row(18), "note 6");
    EXPECT_EQ(row(22), "note 10");
    type("in two<Enter>here");
    EXPECT_EQ(row(7), "in two");
    EXPECT_EQ(row(8), "here");

    // F6 and F8: buffers 1 and 3, each time the buffer left below.
    type("<F6>");
    EXPECT_TRUE(row_has(1, "Buffer=1"));
    EXPECT_EQ(row(14).substr(0, 6), "*File:");
    EXPECT_TRUE(row_has(14, "Line=2"));
    EXPECT_TRUE(row_has(14, "Buffer=2"));
    EXPECT_EQ(row(17), "in two");
    EXPECT_EQ(row(18), "here");
    type("<F8>");
    EXPECT_TRUE(row_has(1, "Buffer=3"));
    EXPECT_TRUE(row_has(14, "Buffer=1"));
    EXPECT_EQ(row(18), "");

    // F5: buffer 0 where it was left.
    type("<F5>");
    EXPECT_TRUE(row_has(1, "File: notes.txt"));
    EXPECT_TRUE(row_has(1, "Line=6"));
    EXPECT_EQ(row(3), "note 1");
    EXPECT_EQ(row(8), "note 6");
    EXPECT_EQ(row(13), "note 11");
    EXPECT_TRUE(row_has(14, "Buffer=3"));

    // F9 joins the screen, F9 again splits it with the same buffer below.
    type("<F9>");
    for (int r = 3; r <= 22; ++r) EXPECT_EQ(row(r), r <= 6 ? "" : "note " + std::to_string(r - 6)) << r;
    type("<F9>");
    EXPECT_EQ(row(8), "note 6");
    EXPECT_TRUE(row_has(14, "Buffer=3"));
    EXPECT_EQ(row(15), "");

    // F2: the help over the text window; Return the next page, Space back to the text.
    type("<F2>");
    EXPECT_EQ(row(3).substr(0, 9), "VORN KEYS");
    EXPECT_EQ(row(24), "Return shows the next page; Space, Esc Esc or ^C ends help");
    EXPECT_EQ(session->rendition(24, 1) & 1, 1);
    type("<Enter>");
    EXPECT_EQ(row(3), "Deleting and undeleting");
    type("<Space>");
    EXPECT_EQ(row(8), "note 6");
    EXPECT_TRUE(row_has(14, "Buffer=3"));
    EXPECT_EQ(row(17), "");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(session->cursor_row(), 8);
    EXPECT_EQ(session->cursor_column(), 1);
    type(">");
    EXPECT_EQ(row(8), ">note 6");

    // Buffer 2 holds unsaved text: leaving asks.
    type("<C-x>");
    EXPECT_EQ(row(24).substr(0, 26), "Unsaved data in buffers. Q");
    session->send(key_bytes("y"));
    ASSERT_TRUE(session->wait_exit());
    EXPECT_EQ(session->exit_status(), 0);
    std::string saved = numbered_lines(30);
    saved.insert(saved.find("note 6"), ">");
    EXPECT_EQ(work.read("notes.txt"), saved);
}

}  // namespace
}  // namespace vorn::testing
