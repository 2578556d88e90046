// The bundled layout's everyday keys as a new user tries them: Home and End stay on the
// cursor's line, the line-delete key collects a run that one undelete puts back, a count
// applies to the key after it, and word wrap leaves lines alone that were already longer
// than the right margin, with a key that switches it off and on.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bundled_session.h"

namespace vorn::testing {
namespace {

constexpr int cursor_row = 12;

class Layout : public BundledSession {
protected:
    void expect_at(int column) {
        EXPECT_EQ(session->cursor_row(), cursor_row);
        EXPECT_EQ(session->cursor_column(), column);
    }
    // Saves and returns what the file then holds.
    std::string saved() {
        type("<C-s>");
        return work.read("notes.txt").value_or("<none>");
    }
    // Typing at the end and in the middle of a line longer than the right margin.
    void expect_kept_whole(std::size_t length) {
        const std::string line(length, 'x');
        start_on("words " + line + "\n");
        type("<End>ab<Home><Right><Right><Right>cd");
        EXPECT_EQ(saved(), "worcdds " + line + "ab\n");
    }
};

TEST_F(Layout, HomeAndEndStayOnTheLineWhenRepeated) {
    start_on("first line here\nsecond\nthird line is long\n");
    type("<Right><Right><Right><Home>");
    expect_at(1);
    type("<Home><Home>");
    expect_at(1);
    EXPECT_EQ(session->row(cursor_row), "first line here");
    type("<End>");
    expect_at(16);
    type("<End><End>");
    expect_at(16);
    EXPECT_EQ(session->row(cursor_row), "first line here");
    // Down onto a shorter line: the column memory puts the cursor at its end; End stays.
    type("<Down>");
    EXPECT_EQ(session->row(cursor_row), "second");
    expect_at(7);
    type("<End>");
    expect_at(7);
    EXPECT_EQ(session->row(cursor_row), "second");
    type("<Home><C-e><C-a><C-a>");
    expect_at(1);
    EXPECT_EQ(session->row(cursor_row), "second");
}

TEST_F(Layout, LineDeletesCollectARunThatEachUndeletePutsBack) {
    start_on("one\ntwo\nthree\nfour\n");
    type("<Right><C-k><C-k><C-k>");
    EXPECT_EQ(session->row(cursor_row), "four");
    type("<C-u>");
    EXPECT_EQ(session->row(cursor_row), "one");
    EXPECT_EQ(session->row(cursor_row + 1), "two");
    EXPECT_EQ(session->row(cursor_row + 2), "three");
    EXPECT_EQ(session->row(cursor_row + 3), "four");
    type("<C-u>");  // as a paste: the run once more
    EXPECT_EQ(saved(), "one\ntwo\nthree\none\ntwo\nthree\nfour\n");
}

TEST_F(Layout, AMoveBetweenLineDeletesStartsANewRun) {
    start_on("one\ntwo\nthree\nfour\n");
    type("<C-k><Down><C-k><Up><C-u>");
    EXPECT_EQ(saved(), "three\ntwo\nfour\n");
}

TEST_F(Layout, ACountAppliesToTheLineDeleteAndLeavesNoDigits) {
    start_on("one\ntwo\nthree\nfour\n");
    type("<F1>3<C-k>");
    EXPECT_EQ(session->row(cursor_row), "four");
    EXPECT_EQ(session->row(24), "");
    type("<C-u>");
    EXPECT_EQ(saved(), "one\ntwo\nthree\nfour\n");
}

TEST_F(Layout, TypingIntoALineLongerThanTheMarginKeepsItOneLine) {
    expect_kept_whole(300);
}

TEST_F(Layout, TypingIntoAFiveMegabyteLineKeepsItOneLine) {
    expect_kept_whole(5 * 1024 * 1024);
}

TEST_F(Layout, TypingAcrossTheMarginWrapsAndTheWrapKeySwitchesItOffAndOn) {
    start_on("");
    const std::string words = "the quick brown fox jumps over the lazy dog and runs far away ";
    const std::string wrapped = (words + words).substr(0, 78) + "\n" + (words + words).substr(78);
    type(words + words + "<Enter>");
    EXPECT_EQ(session->row(2).find("[no wrap]"), std::string::npos);
    type("<F1>o");
    EXPECT_NE(session->row(2).find("[no wrap]"), std::string::npos);
    type(words + words + "<Enter><F1>o");
    EXPECT_EQ(session->row(2).find("[no wrap]"), std::string::npos);
    type(words + words);
    EXPECT_EQ(saved(), wrapped + "\n" + words + words + "\n" + wrapped);
}

TEST_F(Layout, ARulerFileKeepsWordWrapOff) {
    start_on("text\n");
    type("<F1>o<F11><F1>5<Enter>");
    EXPECT_EQ(work.read("ruler5.txt").value_or(""), "L1 W1 R80 I1 Y0 T1 T9 T17 T25 T33 T41 T49 T57 T65 T73 T81 T89 T97 T105 T113 T121 T129 ");
    type("<F1>o");
    EXPECT_EQ(session->row(2).find("[no wrap]"), std::string::npos);
    type("<F11>5<Enter>");
    EXPECT_NE(session->row(2).find("[no wrap]"), std::string::npos);
}

}  // namespace
}  // namespace vorn::testing
