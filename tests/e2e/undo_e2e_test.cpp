// Undo and redo with the bundled keys, as a person uses them: ^Z takes back what one key
// did, however much that was, and ^Y does it again; a run of typing is one step; the "*"
// goes when the text is back as it was saved; a recovered session can still be undone.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bundled_session.h"

namespace vorn::testing {
namespace {

constexpr int cursor_row = 12;

class UndoSession : public BundledSession {
protected:
    bool shows_modified() const { return session->row(1).substr(0, 1) == "*"; }
    // The cursor row and the rows below it, as many as given.
    std::string rows_from_cursor(int count) const {
        std::string rows;
        for (int row = cursor_row; row < cursor_row + count; ++row) rows += session->row(row) + "\n";
        return rows;
    }
    // The rows from the cursor row down as expected, waited for a little (a loaded machine
    // may show the redraw of a large change after the editor seemed quiet).
    void expect_rows_from_cursor(const std::string& expected) {
        for (int wait = 0; wait < 20 && rows_from_cursor(4) != expected; ++wait) session->wait_quiet();
        EXPECT_EQ(rows_from_cursor(4), expected);
    }
    void leave_unchanged() {
        session->send(key_bytes("<C-q>"));
        ASSERT_TRUE(session->wait_exit());
    }
};

struct OneKeyCase {
    std::string name;
    std::string text;      // notes.txt
    std::string moves;     // keys before the one that changes much
    std::string keys;      // that key, and what it asks for
    std::string changed;   // the rows from the cursor row down after it
};

TEST_F(UndoSession, OneKeyThatChangesMuchIsUndoneAndRedoneInOneStep) {
    const OneKeyCase cases[] = {
        {"fill", "one\ntwo\nthree four\nfive\n", "", "<F12>", "one two three four five\n\n\n\n"},
        {"replace every one", "a-b-c\nd-e-f\n", "", "<F1>99<C-r>-<Enter>+<Enter>", "d+e+f\n\n\n\n"},
        {"a count of 50", "end\n\n\n\n", "<Right>", "<F1>50x", "e" + std::string(50, 'x') + "nd\n\n\n\n"},
    };
    for (const OneKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        start_on(c.text);
        type(c.moves);
        const std::string before = rows_from_cursor(4);
        const int column = session->cursor_column();
        type(c.keys);
        expect_rows_from_cursor(c.changed);
        type("<C-z>");
        expect_rows_from_cursor(before);
        EXPECT_EQ(session->cursor_column(), column);
        EXPECT_FALSE(shows_modified());
        type("<C-y>");
        expect_rows_from_cursor(c.changed);
        EXPECT_TRUE(shows_modified());
        type("<C-z><C-z>");
        EXPECT_EQ(session->row(24), "Nothing to undo");
        leave_unchanged();
        EXPECT_EQ(work.read("notes.txt"), c.text);
    }
}

TEST_F(UndoSession, TypingReturnAndLineDeleteAreThreeSteps) {
    start_on("first line\nsecond line\n");
    type("<End>");
    type("typed words and more<Enter><C-k>");
    EXPECT_EQ(session->row(cursor_row - 1), "first linetyped words and more");
    EXPECT_EQ(session->row(cursor_row), "second line");
    type("<C-z>");  // the line delete
    EXPECT_EQ(session->row(cursor_row), "");
    EXPECT_EQ(session->row(cursor_row + 1), "second line");
    type("<C-z>");  // Return
    EXPECT_EQ(session->row(cursor_row), "first linetyped words and more");
    type("<C-z>");  // the typing, all of it
    EXPECT_EQ(session->row(cursor_row), "first line");
    EXPECT_EQ(session->cursor_column(), 11);
    EXPECT_FALSE(shows_modified());
    type("<C-y><C-y>");
    EXPECT_EQ(session->row(cursor_row - 1), "first linetyped words and more");
    EXPECT_EQ(session->row(cursor_row), "");
    type("x");  // a new change: nothing more to redo
    type("<C-y>");
    EXPECT_EQ(session->row(24), "Nothing to redo");
    EXPECT_EQ(session->row(cursor_row), "x");
    EXPECT_EQ(session->row(cursor_row + 1), "second line");
}

TEST_F(UndoSession, ABracketedPasteIsOneStep) {
    start_on("text\n");
    type("ab");
    session->send("\x1b[200~pasted\nlines\x1b[201~");
    session->wait_quiet();
    EXPECT_EQ(session->row(cursor_row - 1), "abpasted");
    EXPECT_EQ(session->row(cursor_row), "linestext");
    type("<C-z>");
    EXPECT_EQ(session->row(cursor_row), "abtext");
    type("<C-z>");
    EXPECT_EQ(session->row(cursor_row), "text");
}

TEST_F(UndoSession, UndoingBackToTheSavedTextClearsTheModifiedFlag) {
    start_on("text\n");
    type("a<C-s>");
    EXPECT_FALSE(shows_modified());
    type("<Right>b");
    EXPECT_TRUE(shows_modified());
    type("<C-z>");
    EXPECT_EQ(session->row(cursor_row), "atext");
    EXPECT_FALSE(shows_modified());
    type("<C-z>");  // before the save: changed again
    EXPECT_EQ(session->row(cursor_row), "text");
    EXPECT_TRUE(shows_modified());
    type("<C-y>");
    EXPECT_FALSE(shows_modified());
}

TEST_F(UndoSession, ARecoveredSessionCanBeUndone) {
    start_on("alpha\nbeta\n");
    type("one<Enter>two<C-k>");
    session->kill();
    start({"notes.txt"});
    EXPECT_EQ(session->row(24), "Recovery completed");
    EXPECT_EQ(session->row(cursor_row - 1), "one");
    EXPECT_EQ(session->row(cursor_row), "beta");  // ^K took the whole line
    type("<C-z>");  // the line delete
    EXPECT_EQ(session->row(cursor_row), "twoalpha");
    type("<C-z><C-z><C-z>");  // "two", Return, "one"
    EXPECT_EQ(session->row(cursor_row), "alpha");
    EXPECT_FALSE(shows_modified());
    type("<C-z>");
    EXPECT_EQ(session->row(24), "Nothing to undo");
}

}  // namespace
}  // namespace vorn::testing
