// The history of "UNDO" and "REDO" command by command: the marks come back with the text,
// the depth drops the oldest steps and their text, each buffer has its own history, and an
// emptied buffer has none.
#include <gtest/gtest.h>

#include <string>

#include "editing/editing.h"
#include "files_fixture.h"
#include "interpreter_fixture.h"

namespace vorn::command_test {
namespace {

class UndoHistory : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        editor.editing.undo_depth = 10000;
    }
    // The text as loaded, with no history, the cursor at position.
    static void start(std::string_view text, std::int64_t position = 1) {
        set_text(text, position);
        start_history_afresh();
    }
    // One key's commands: a step of their own.
    static void key(std::string_view commands) {
        begin_key_step(false);
        run(commands);
    }
};

TEST_F(UndoHistory, MarksAndCursorComeBackWithTheText) {
    start("one two three\n");
    state().marks[1] = 9;   // on "three"
    state().marks[2] = 6;   // inside "two"
    key("+@W:D@W");         // the cursor moves, then "two " goes
    EXPECT_EQ(current_text(), "one three\n");
    EXPECT_EQ(state().marks[1], 5);
    EXPECT_EQ(state().marks[2], 5);
    key(":UNDO");
    EXPECT_EQ(current_text(), "one two three\n");
    EXPECT_EQ(editor.position, 1);  // where the key that made the step began
    EXPECT_EQ(state().marks[1], 9);
    EXPECT_EQ(state().marks[2], 6);
    key(":REDO");
    EXPECT_EQ(current_text(), "one three\n");
    EXPECT_EQ(editor.position, 5);
    EXPECT_EQ(state().marks[1], 5);
}

TEST_F(UndoHistory, BeyondTheDepthTheOldestStepsAndTheirTextGo) {
    editor.editing.undo_depth = 3;
    start("abcdefgh\n");
    for (int i = 0; i < 5; ++i) key(":D@C");
    EXPECT_EQ(current_text(), "fgh\n");
    EXPECT_GT(history_logs[0].start, 0);  // "a" and "b" are forgotten
    key("3:UNDO");
    EXPECT_EQ(current_text(), "cdefgh\n");
    key(":UNDO");
    EXPECT_EQ(message_line(), "Nothing to undo");
    EXPECT_EQ(current_text(), "cdefgh\n");
    key("5:REDO");
    EXPECT_EQ(current_text(), "fgh\n");
    EXPECT_EQ(message_line(), "Nothing to redo");
    EXPECT_EQ(check_page_pool(), "");
}

TEST_F(UndoHistory, EachBufferUndoesItsOwnSteps) {
    start("zero\n");
    key(":I/x/");
    key("1:WI");
    key(":I/y/:I/z/");
    key(":I/w/");
    key(":UNDO");
    EXPECT_EQ(current_text(), "yz");
    key(":UNDO");
    EXPECT_EQ(current_text(), "");
    key("0:WI");
    EXPECT_EQ(current_text(), "xzero\n");
    key(":UNDO");
    EXPECT_EQ(current_text(), "zero\n");
}

TEST_F(UndoHistory, ACommandFileIsOneStep) {
    start("text\n");
    files_test::write_file_bytes("lines.txt", ":I/one /\n:NL\n:I/two /\n");
    key(":FX/lines.txt/");
    EXPECT_EQ(current_text(), "one \ntwo text\n");
    key(":UNDO");
    EXPECT_EQ(current_text(), "text\n");
    key(":REDO");
    EXPECT_EQ(current_text(), "one \ntwo text\n");
}

// "Back" undoes and "Again" redoes, and the main menu comes back after each.
TEST_F(UndoHistory, TheMenuTakesBackAndDoesAgain) {
    start("text\n");
    key(":I/new /");
    fake_platform::type("bbq");  // the second "Back" finds nothing, and the menu goes on
    key(":CM");
    EXPECT_EQ(current_text(), "text\n");
    fake_platform::type("aq");
    key(":CM");
    EXPECT_EQ(current_text(), "new text\n");
}

TEST_F(UndoHistory, AnEmptiedBufferHasNothingToUndo) {
    start("text\n");
    key(":I/more /");
    state().modified = false;  // "Z" asks before it throws unsaved changes away
    key(":Z");
    key(":UNDO");
    EXPECT_EQ(message_line(), "Nothing to undo");
    EXPECT_EQ(current_text(), "");
}

}  // namespace
}  // namespace vorn::command_test
