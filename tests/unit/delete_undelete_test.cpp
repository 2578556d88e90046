// The undelete commands: each puts its own register's text in at the cursor, which stays
// before it; a count of k puts in k copies; the buffer is marked modified whatever the
// count; registers keep their texts.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "delete_fixture.h"
#include "editing/editing.h"

namespace vorn::delete_test {
namespace {

struct UndeleteCase {
    std::string_view command;
    int source;
};

constexpr UndeleteCase undelete_cases[] = {
    {"UC", character_register}, {"UL", line_register},      {"UU", other_register},
    {"USR", select_register},   {"UW", word_register},      {"UPAR", paragraph_register},
    {"UPAG", page_register},    {"USEN", sentence_register},
};

class DeleteUndelete : public DeleteTest {};

TEST_F(DeleteUndelete, EachCommandInsertsItsRegister) {
    for (const UndeleteCase& c : undelete_cases) {
        SCOPED_TRACE(std::string(c.command));
        fresh_editor();
        start("x\nab|cd");
        fill_registers();
        const auto registers = all_registers();
        run(":" + std::string(c.command));
        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(shown(), "x\nab|" + filler(c.source) + "cd");
        EXPECT_EQ(editor.line_number, 2);
        EXPECT_EQ(editor.terminal.cursor_col, 3);
        EXPECT_EQ(all_registers(), registers);
        EXPECT_TRUE(state().modified);
    }
}

// Register 5 holds "w " before each case.
// clang-format off
constexpr EditCase undelete_text_cases[] = {
    // Counts: that many copies, one after the other after the cursor.
    {"a|b", ":UW", "a|w b"},
    {"a|b", "3:UW", "a|w w w b"},
    {"a|b", "0:UW", "a|b"},                     // none, but the buffer counts as changed
    {"|ab", ":UW", "|w ab"},
    {"ab|", "2:UW", "ab|w w "},
    {"|", ":UW", "|w "},
    {"a|b", ":UW2@C:UW", "aw |w b"},            // each at the cursor of its time
    // What a deletion took comes back with the cursor before it.
    {"one |two three", ":D@W:UW", "one |two three"},
    {"one two| three", ":D-@W:UW", "one |two three"},
    {"a\n|b\nc\n", ":D@L:UL", "a\n|b\nc\n"},
    {"a\nb\n|c\n", ":D-2@L:UL", "|a\nb\nc\n"},
    {"ab|cd", ":D-2@C:UC", "|abcd"},
    {"a|bcd", ":SEL2@C:D@SR:USR", "a|bcd"},
    {"|x", ":D@C3:UC", "|xxx"},
};
// clang-format on

TEST_F(DeleteUndelete, InsertsAtTheCursorWhichStaysBeforeTheText) {
    for (const EditCase& c : undelete_text_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.before)) + " " + std::string(c.commands));
        fresh_editor();
        start(c.before);
        append_stored_text(editor.command.text_registers[word_register], "w ");
        run(c.commands);
        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(shown(), c.after);
        expect_cursor_consistent();
        EXPECT_TRUE(state().modified);
    }
}

TEST_F(DeleteUndelete, AnEmptyRegisterInsertsNothing) {
    start("a|b");
    run(":UL");  // never filled
    EXPECT_EQ(shown(), "a|b");
    EXPECT_TRUE(state().modified);
    run(":D0@C:UC");  // filled with nothing
    EXPECT_EQ(shown(), "a|b");
    EXPECT_FALSE(editor.aborted);
}

// insert_register as other commands use it: nothing about the modified flag.
TEST_F(DeleteUndelete, InsertRegisterLeavesTheModifiedFlagAlone) {
    start("a|b");
    append_stored_text(editor.command.text_registers[replacement_register], "new\n");
    insert_register(replacement_register);
    EXPECT_EQ(shown(), "a|new\nb");
    EXPECT_EQ(main_buffers[0].position, 2);
    EXPECT_FALSE(state().modified);
}

}  // namespace
}  // namespace vorn::delete_test
