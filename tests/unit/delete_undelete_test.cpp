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
        EXPECT_EQ(editor.cursor_col, 3);
        EXPECT_EQ(all_registers(), registers);
        EXPECT_TRUE(state().modified);
    }
}

struct CountCase {
    std::string_view before;
    std::string_view commands;
    std::string_view after;
};

// Register 5 holds "w ".
// clang-format off
constexpr CountCase count_cases[] = {
    {"a|b", ":UW", "a|w b"},
    {"a|b", "3:UW", "a|w w w b"},
    {"a|b", "0:UW", "a|b"},
    {"|ab", ":UW", "|w ab"},
    {"ab|", "2:UW", "ab|w w "},
    {"|", ":UW", "|w "},
    {"a|b", ":UW2@C:UW", "aw |w b"},            // each at the cursor of its time
};
// clang-format on

TEST_F(DeleteUndelete, ACountInsertsThatManyCopies) {
    for (const CountCase& c : count_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.before)) + " " + std::string(c.commands));
        fresh_editor();
        start(c.before);
        append_stored_text(editor.text_registers[word_register], "w ");
        run(c.commands);
        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(shown(), c.after);
        EXPECT_TRUE(state().modified);  // also for a count of 0
        EXPECT_EQ(register_text(word_register), "w ");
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

struct RoundTripCase {
    std::string_view before;
    std::string_view commands;
    std::string_view after;
};

// clang-format off
constexpr RoundTripCase round_trip_cases[] = {
    {"one |two three", ":D@W:UW", "one |two three"},
    {"one two| three", ":D-@W:UW", "one |two three"},
    {"a\n|b\nc\n", ":D@L:UL", "a\n|b\nc\n"},
    {"a\nb\n|c\n", ":D-2@L:UL", "|a\nb\nc\n"},
    {"ab|cd", ":D-2@C:UC", "|abcd"},
    {"a|bcd", ":SEL2@C:D@SR:USR", "a|bcd"},
    {"|x", ":D@C3:UC", "|xxx"},
};
// clang-format on

TEST_F(DeleteUndelete, PutsBackWhatWasDeletedWithTheCursorBeforeIt) {
    for (const RoundTripCase& c : round_trip_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.before)) + " " + std::string(c.commands));
        fresh_editor();
        start(c.before);
        run(c.commands);
        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(shown(), c.after);
        const std::string text = current_text();
        EXPECT_EQ(editor.line_number, line_of(text, editor.position));
        EXPECT_EQ(editor.cursor_col, column_of(text, editor.position));
    }
}

// insert_register as other commands use it: nothing about the modified flag.
TEST_F(DeleteUndelete, InsertRegisterLeavesTheModifiedFlagAlone) {
    start("a|b");
    append_stored_text(editor.text_registers[replacement_register], "new\n");
    insert_register(replacement_register);
    EXPECT_EQ(shown(), "a|new\nb");
    EXPECT_EQ(main_buffers[0].position, 2);
    EXPECT_FALSE(state().modified);
}

}  // namespace
}  // namespace vorn::delete_test
