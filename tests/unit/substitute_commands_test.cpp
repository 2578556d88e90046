// "SUB" and "NS" on real buffers: each case starts from a text with the cursor at "|", runs
// command text, and compares the text, the cursor (position, line, column), the occurrence
// left in register 3, the message, and the window against a full redraw.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editing/editing.h"
#include "fake_platform.h"
#include "movement/movement.h"
#include "search_fixture.h"

namespace vorn::search_test {
namespace {

constexpr std::string_view end_reached = "End of buffer reached";

struct SubstituteCase {
    std::string_view before;    // the text, "|" at the cursor
    std::string_view commands;
    std::string_view after;     // the text and the cursor afterwards
    std::string_view replaced;  // register 3: the last occurrence replaced
    std::string_view message;
};

// clang-format off
constexpr SubstituteCase substitute_cases[] = {
    {"|x ab ab ab ab", "3:SUB/ab/X/", "x X X |X ab", "ab", ""},
    {"|ab ab", ":SUB/ab/X/", "ab |X", "ab", ""},                // not the one at the cursor
    {"ab ab ab ab|", "-2:SUB/ab/X/", "ab ab |X X", "ab", ""},   // backward
    {"ab ab ab|", ":B2:SUB/ab/X/", "ab |X X", "ab", ""},         // the editor's direction
    {"|x Ab aB", "2:SUB/ab/cd/", "x cd |cd", "aB", ""},          // letters in any case
    {"|x \xe9t\xe9", ":SUB/\xc9T\xc9/e/", "x |e", "\xe9t\xe9", ""},
    {"|xab cab", "2:SUB/ab//", "x c|", "ab", ""},                // no replacement: deleted
    {"|xa", "3:SUB/a/ba/", "xbb|ba", "a", ""},                   // the replacement is searched
    {"|a\nfoo\nb\nfoo", "2:SUB/FOO/x\ny/", "a\nx\ny\nb\n|x\ny", "foo", ""},
    {"|x ab\ncd y", ":SUB:B\nC:-:", "x a|-d y", "b\nc", ""},       // any delimiter
    // A search that fails ends the loop; what was replaced stays.
    {"|x ab ab", "3:SUB/ab/X/", "x X |X", "ab", end_reached},
    {"|xyz", ":SUB/ab/X/", "|xyz", "", end_reached},
    {"|ab", "-:SUB/ab/X/", "|ab", "", "Beginning of buffer reached"},
    // No substitution at all.
    {"|x ab", "0:SUB/ab/X/", "|x ab", "", ""},
    {"|x ab", ":SUB//X/", "|x ab", "", ""},                      // no search string yet
    {"|x ab", ":SUB/ab", "|x ab", "", "Missing delimiter"},
    {"|x ab", ":SUB/ab/X", "|x ab", "", "Missing delimiter"},
};
// clang-format on

class Substitute : public SearchTest {};

TEST_F(Substitute, ReplacesTheNextOccurrences) {
    for (const SubstituteCase& c : substitute_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.before)) + " " +
                     ::testing::PrintToString(std::string(c.commands)));
        fresh_editor();
        start(c.before);
        const std::string before = current_text();
        run(c.commands);
        expect_cursor_at(c.after);
        EXPECT_EQ(register_text(other_register), c.replaced);
        EXPECT_EQ(message_line(), c.message);
        EXPECT_EQ(state().modified, current_text() != before);
        expect_window_as_redrawn();
    }
}

// The first string is stored as soon as it is read, the second only when it is complete;
// an empty answer keeps what the register held.
TEST_F(Substitute, KeepsItsStringsForTheNextSubstitution) {
    start("|x ab cd ef");
    run(":SUB/ab/X/");
    EXPECT_EQ(register_text(search_register), "ab");
    EXPECT_EQ(register_text(replacement_register), "X");
    run(":SUB/cd//");
    expect_cursor_at("x X |X ef");
    EXPECT_EQ(register_text(replacement_register), "X");
    run(":SUB//Y/");  // the old search string: no cd is left
    EXPECT_EQ(message_line(), end_reached);
    EXPECT_EQ(register_text(search_register), "cd");
    EXPECT_EQ(register_text(replacement_register), "Y");
    run(":SUB/ef/Z");
    EXPECT_EQ(message_line(), "Missing delimiter");
    EXPECT_EQ(register_text(search_register), "ef");
    EXPECT_EQ(register_text(replacement_register), "Y");
    expect_cursor_at("x X |X ef");
    expect_pad_holds_only_registers();
}

// "UM" can take back only a substitution that took place.
TEST_F(Substitute, IsRecordedForUndoWhenItReplacedSomething) {
    struct RecordCase {
        std::string_view commands;
        CommandKind kind;
    };
    constexpr RecordCase record_cases[] = {
        {"2:SUB/ab/X/", CommandKind::substitution}, {"3:SUB/ab/X/", CommandKind::none}, {"0:SUB/ab/X/", CommandKind::none}, {":SUB//X/", CommandKind::none},
        {"@W:SUB/zz/X/", CommandKind::none}, {":SUB/ab/X/:I/y/", CommandKind::none},
    };
    for (const RecordCase& c : record_cases) {
        SCOPED_TRACE(std::string(c.commands));
        fresh_editor();
        start("|x ab ab");
        run(c.commands);
        EXPECT_EQ(editor.command.last_command_kind, c.kind);
    }
}

TEST_F(Substitute, MovesTheMarksWithTheText) {
    start("|x ab y ab");
    state().marks[1] = 6;   // y
    state().marks[2] = 4;   // inside the occurrence
    state().marks[3] = 1;   // before it
    run(":SUB/ab/wxyz/");
    expect_cursor_at("x |wxyz y ab");
    EXPECT_EQ(state().marks[1], 8);
    EXPECT_EQ(state().marks[2], 3);
    EXPECT_EQ(state().marks[3], 1);
}

// From the menus both strings are typed on the message line; the command text is then
// not stepped back.
TEST_F(Substitute, AsksForBothStringsWhenArgumentsArePrompted) {
    start("|x ab ab");
    editor.prompt_arguments = true;
    fake_platform::type("AB\rX\r");
    run("2:SUB");
    EXPECT_FALSE(editor.aborted) << message_line();
    expect_cursor_at("x X |X");
    EXPECT_EQ(message_line(), "With: X");
    fake_platform::type("ab\r\x15");  // ^U at "With: " cancels
    run(":SUB");
    EXPECT_EQ(message_line(), "Cancelled");
    expect_cursor_at("x X |X");
}

struct NextCase {
    std::string_view before;
    std::string_view commands;
    std::string_view after;
    std::string_view message;
};

// Register 0 holds "ab", register 6 "X".
// clang-format off
constexpr NextCase next_cases[] = {
    {"|x ab ab ab", ":NS", "x |X ab ab", ""},
    {"|x ab ab ab", "2:NS", "x X |X ab", ""},
    {"ab ab ab|", "-2:NS", "ab |X X", ""},
    {"|x ab", "2:NS", "x |X", end_reached},
    {"|x ab", "0:NS", "|x ab", ""},
};
// clang-format on

TEST_F(Substitute, NsUsesTheStringsItHas) {
    for (const NextCase& c : next_cases) {
        SCOPED_TRACE(std::string(c.before) + " " + std::string(c.commands));
        fresh_editor();
        set_search("ab");
        set_register(replacement_register, "X");
        start(c.before);
        run(c.commands);
        expect_cursor_at(c.after);
        EXPECT_EQ(message_line(), c.message);
        EXPECT_EQ(register_text(search_register), "ab");
        EXPECT_EQ(register_text(replacement_register), "X");
        EXPECT_EQ(editor.command.last_command_kind, c.message.empty() && c.commands != "0:NS" ? CommandKind::substitution : CommandKind::none);
    }
}

TEST_F(Substitute, NsWithoutASearchStringChangesNothing) {
    set_register(replacement_register, "X");
    start("a|b");
    run("3:NS");
    expect_cursor_at("a|b");
    EXPECT_FALSE(editor.aborted);
    EXPECT_FALSE(state().modified);
}

}  // namespace
}  // namespace vorn::search_test
