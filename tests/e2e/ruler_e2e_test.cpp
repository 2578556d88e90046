// The ruler and the fill key of the bundled layout in a real session: a ruler file 0 read
// at start, the ruler edited on row 2, and a paragraph filled between the margins.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bundled_session.h"

namespace vorn::testing {
namespace {

using RulerSession = BundledSession;

TEST_F(RulerSession, TheFillKeyReflowsAParagraphBetweenTheMargins) {
    work.write("Ruler0.Txt", "L1 W1 R30 I1 T1 T9 ");
    work.write("notes.txt",
               "The quick brown fox\njumps over the lazy dog\nand runs away.\n\nNext paragraph\nstays.\n");
    start({"notes.txt"});
    // The left margin's L stands over the tab stop in column 1.
    EXPECT_EQ(session->row(2), "L" + std::string(7, ' ') + "T" + std::string(20, ' ') + "R");
    type("<F12>");
    EXPECT_EQ(session->row(12), "The quick brown fox jumps over");
    EXPECT_EQ(session->row(13), "the lazy dog and runs away.");
    EXPECT_EQ(session->row(14), "");
    EXPECT_EQ(session->row(15), "Next paragraph");
    EXPECT_EQ(session->cursor_row(), 12);
    EXPECT_EQ(session->cursor_column(), 1);
    EXPECT_EQ(session->row(1).substr(0, 1), "*");
    type("<C-s>");
    EXPECT_EQ(work.read("notes.txt"),
              "The quick brown fox jumps over \nthe lazy dog and runs away.\n\nNext paragraph\nstays.\n");
}

TEST_F(RulerSession, TheRulerKeyEditsTheRulerOnRowTwo) {
    work.write("notes.txt", "text\n");
    start({"notes.txt"});
    type("<End><F11>");
    EXPECT_EQ(session->cursor_row(), 2);
    EXPECT_EQ(session->cursor_column(), 1);
    type("<Right><Right><Right><Right><Right><Right><Right><Right><Right>");
    EXPECT_EQ(session->cursor_row(), 2);
    EXPECT_EQ(session->cursor_column(), 10);
    type("L");
    EXPECT_EQ(session->row(2).substr(0, 17), "W       TL      T");
    EXPECT_EQ(session->rendition(2, 10) & 8, 8);  // the ruler line is in reverse video
    type("<F1>4");
    EXPECT_EQ(work.read("ruler4.txt"),
              "L10 W1 R80 I1 T1 T9 T17 T25 T33 T41 T49 T57 T65 T73 T81 T89 T97 T105 T113 T121 T129 ");
    type("<Enter>");
    EXPECT_EQ(session->cursor_row(), 12);
    EXPECT_EQ(session->cursor_column(), 5);
    // A new line now starts at the left margin.
    type("<Enter>x");
    EXPECT_EQ(session->row(12), "         x");
}

}  // namespace
}  // namespace vorn::testing
