// The select point and the select range: "SEL" sets mark 0 at the cursor, "RS" takes it
// away and stops the running text, and the entity "SR" spans the cursor and the select
// point, or, right after a search movement, the text just found.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "delete_fixture.h"
#include "editing/editing.h"
#include "movement/movement.h"

namespace vorn::delete_test {
namespace {

class DeleteSelectPoint : public DeleteTest {
protected:
    // Evaluates "SR" at the cursor as the interpreter does for "@".
    static void evaluate_select_range() {
        editor.entity_count = 1;
        editor.entity_direction = 1;
        begin_entity_evaluation();
        select_range_entity();
    }
};

TEST_F(DeleteSelectPoint, SelMarksTheCursorAndMovesWithTheText) {
    start("ab\ncd|ef");
    run(":SEL");
    EXPECT_EQ(select_point(), 6);
    run("-4@C:I/xy/");  // text before it: the select point keeps its character
    EXPECT_EQ(select_point(), 8);
    run(":SEL");
    EXPECT_EQ(select_point(), 4);
    run("@EB:SEL");
    EXPECT_EQ(select_point(), 10);  // the buffer's end is a place too
}

struct RangeCase {
    std::string_view text;
    std::int64_t cursor;
    std::int64_t select;
    std::int64_t start, end;
    std::int64_t start_line, end_line;
};

// clang-format off
constexpr RangeCase range_cases[] = {
    {"a\nb\nc\nd", 1, 7, 1, 7, 1, 4},     // three lines after the cursor
    {"a\nb\nc\nd", 7, 3, 3, 7, 2, 4},     // before it
    {"abc", 2, 3, 2, 3, 1, 1},
    {"abc", 3, 3, 3, 3, 1, 1},           // at the cursor: an empty range
    {"ab\n", 1, 4, 1, 4, 1, 2},          // at the buffer's end
};
// clang-format on

TEST_F(DeleteSelectPoint, TheRangeRunsFromTheCursorToTheSelectPoint) {
    for (const RangeCase& c : range_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)) + " cursor " +
                     std::to_string(c.cursor) + " select " + std::to_string(c.select));
        fresh_editor();
        set_text(c.text, c.cursor, line_of(c.text, c.cursor));
        select_point() = c.select;
        evaluate_select_range();
        EXPECT_FALSE(editor.aborted);
        EXPECT_EQ(editor.movement.entity_index, EntityKind::select_range);
        EXPECT_EQ(editor.movement.range_start, c.start);
        EXPECT_EQ(editor.movement.range_end, c.end);
        EXPECT_EQ(editor.movement.range_start_line, c.start_line);
        EXPECT_EQ(editor.movement.range_end_line, c.end_line);
        EXPECT_EQ(select_point(), c.select);  // only the commands use it up
    }
}

struct SearchCase {
    CommandKind last_command_kind;
    EntityKind entity_index;
    bool found_text;  // the range is the text just found; otherwise "No select point"
};

constexpr SearchCase search_cases[] = {
    {CommandKind::movement, EntityKind::search, true},
    {CommandKind::movement, EntityKind::word, false},       // a movement, not a search
    {CommandKind::none, EntityKind::search, false},     // the search was not the command just before
    {CommandKind::substitution, EntityKind::search, false},     // a substitution
};

// The command before ":D" is taken as the interpreter leaves it after a search movement:
// a movement and EntityKind::search, the search string in register 0.
TEST_F(DeleteSelectPoint, WithoutASelectPointTheRangeIsTheTextJustFound) {
    for (const SearchCase& c : search_cases) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.last_command_kind)) + " entity " +
                     std::to_string(static_cast<int>(c.entity_index)));
        fresh_editor();
        start("one |two three");
        append_stored_text(editor.command.text_registers[search_register], "two");
        editor.command.last_command_kind = c.last_command_kind;
        editor.movement.entity_index = c.entity_index;
        run(":D@SR");
        if (c.found_text) {
            EXPECT_FALSE(editor.aborted) << message_line();
            EXPECT_EQ(shown(), "one | three");
            EXPECT_EQ(register_text(select_register), "two");
            EXPECT_EQ(register_text(search_register), "two");
        } else {
            EXPECT_TRUE(editor.aborted);
            EXPECT_EQ(message_line(), "No select point");
            EXPECT_EQ(shown(), "one |two three");
        }
    }
}

// clang-format off
constexpr EditCase found_text_cases[] = {
    {"|one two three two", "@F/two/:D@SR", "one | three two"},
    {"|one two three two", "@F/two/:D@SR@N:D@SR", "one  three |"},
    {"one two three two|", "-@F/TWO/:D@SR", "one two three |"},
};
// clang-format on

TEST_F(DeleteSelectPoint, AfterASearchTheSelectRangeIsTheTextFound) {
    for (const EditCase& c : found_text_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.before)) + " " + std::string(c.commands));
        fresh_editor();
        start(c.before);
        run(c.commands);
        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(shown(), c.after);
        EXPECT_EQ(register_text(select_register), "two");
    }
}

TEST_F(DeleteSelectPoint, AfterAnyOtherCommandThereIsNoSelectRange) {
    for (const std::string_view commands : {"@F/two/@C:D@SR", "@F/two/:A:D@SR", ":D@SR"}) {
        SCOPED_TRACE(std::string(commands));
        fresh_editor();
        start("|one two three");
        run(commands);
        EXPECT_TRUE(editor.aborted);
        EXPECT_EQ(message_line(), "No select point");
    }
}

TEST_F(DeleteSelectPoint, ASelectPointWinsOverTheTextJustFound) {
    start("one |two three");
    append_stored_text(editor.command.text_registers[search_register], "two");
    select_point() = 2;
    editor.command.last_command_kind = CommandKind::movement;
    editor.movement.entity_index = EntityKind::search;
    run(":D@SR");
    EXPECT_EQ(shown(), "o|two three");
    EXPECT_EQ(register_text(select_register), "ne ");
}

TEST_F(DeleteSelectPoint, RsRemovesItAndStopsTheTextSilently) {
    start("ab|c");
    run(":SEL:B");
    ASSERT_EQ(editor.direction, -1);
    run(":RS:A");
    EXPECT_EQ(select_point(), 0);
    EXPECT_TRUE(editor.aborted);
    EXPECT_EQ(editor.direction, -1);  // nothing after "RS" ran
    EXPECT_EQ(message_line(), "");
    EXPECT_FALSE(bell_rang());
    run(":RS");  // without a select point as well
    EXPECT_TRUE(editor.aborted);
    EXPECT_EQ(message_line(), "");
}

TEST_F(DeleteSelectPoint, CopyingTheSelectRangeUsesTheSelectPointUp) {
    start("ab|cdef");
    run(":SEL2@C:GE@SR");
    EXPECT_EQ(select_point(), 0);
    EXPECT_EQ(register_text(select_register), "cd");
    EXPECT_FALSE(state().modified);
    run(":GE@SR");
    EXPECT_EQ(message_line(), "No select point");
}

}  // namespace
}  // namespace vorn::delete_test
