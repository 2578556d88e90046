// The grammar of command text: each element, the sign and count rules, repetitions, and
// the failures of the grammar, as a table of texts and what they do to the cursor.
#include <string>
#include <string_view>

#include "dispatch/dispatch.h"
#include "interpreter_fixture.h"
#include "movement/movement.h"
#include "terminal/terminal.h"

namespace vorn::command_test {
namespace {

// Lines start at 1, 9, 20, 25, 29; the end of the text is 35, on line 6.
constexpr std::string_view lines_text = "one two\nthree four\nfive\nsix\nseven\n";

struct ElementCase {
    std::string_view commands;
    std::int64_t start;            // cursor before
    std::int64_t start_line;
    std::int64_t position;         // cursor after
    std::int64_t line;
    std::string_view message;      // "" when nothing is reported
};

constexpr ElementCase element_cases[] = {
    // Movements with their counts, signs and the case of entity names.
    {"@C", 1, 1, 2, 1, ""},
    {"@c", 1, 1, 2, 1, ""},
    {"3@C", 1, 1, 4, 1, ""},
    {"-@C", 5, 1, 4, 1, ""},
    {"+@C", 5, 1, 6, 1, ""},
    {"@W", 1, 1, 5, 1, ""},
    {"@w", 1, 1, 5, 1, ""},
    {"@L", 1, 1, 9, 2, ""},
    {"2@L", 1, 1, 20, 3, ""},
    // A second sign and count in front of "@": the sign wins, the counts multiply.
    {"2+2@L", 1, 1, 29, 5, ""},
    {"2-2@L", 35, 6, 9, 2, ""},
    {"-2+2@L", 1, 1, 29, 5, ""},
    {"2@C3@C", 1, 1, 6, 1, ""},
    // Separators, and a count or sign in front of them, do nothing.
    {".", 1, 1, 1, 1, ""},
    {"5.", 1, 1, 1, 1, ""},
    {"-.@C", 1, 1, 2, 1, ""},
    {"@C.@C", 1, 1, 3, 1, ""},
    // The direction of "A" and "B" holds for every later element.
    {":B@C", 5, 1, 4, 1, ""},
    {":b@c", 5, 1, 4, 1, ""},
    {":B+@C", 5, 1, 6, 1, ""},
    {":B:A@C", 5, 1, 6, 1, ""},
    // Repetitions: counted, nested, endless until an error, unclosed, a sign in front.
    {"3(@C)", 1, 1, 4, 1, ""},
    {"2(3@C)", 1, 1, 7, 1, ""},
    {"2(2(@C)@C)", 1, 1, 7, 1, ""},
    {"2(@C)@C", 1, 1, 4, 1, ""},
    {"0(@L)", 20, 3, 35, 6, "End of buffer reached"},
    {"3(@C", 1, 1, 4, 1, ""},
    {"(@C", 1, 1, 2, 1, ""},
    {"-(@C)", 1, 1, 2, 1, ""},
    // The second run fails: the first run's moves stay, nothing after the failure runs.
    {"3(@C@C)@L", 32, 5, 35, 6, "End of buffer reached"},
    {"3(@C@C)", 32, 5, 35, 6, "End of buffer reached"},
    // "#" counts the rows of text on the screen, 20 on 24 rows, in place of digits only.
    {"#@C", 1, 1, 21, 3, ""},
    {"#(@C)", 1, 1, 21, 3, ""},
    {"-#@C", 25, 4, 5, 1, ""},
    {"#", 1, 1, 1, 1, "Command syntax error"},
    {"2#@C", 1, 1, 1, 1, "Command syntax error"},
    {"#2@C", 1, 1, 1, 1, "Command syntax error"},
    // ")" at the outermost level ends the text without an error.
    {"@C)@C", 1, 1, 2, 1, ""},
    {")", 1, 1, 1, 1, ""},
    // The grammar's failures.
    {"+", 1, 1, 1, 1, "Command syntax error"},
    {"-", 5, 1, 5, 1, "Command syntax error"},
    {"3", 1, 1, 1, 1, "Command syntax error"},
    {"@C3", 1, 1, 2, 1, "Command syntax error"},
    {"3-:M", 1, 1, 1, 1, "Command syntax error"},
    {"3-x@C", 1, 1, 1, 1, "Command syntax error"},
    {"3-", 1, 1, 1, 1, "Command syntax error"},
    {" @C", 1, 1, 1, 1, "Command syntax error"},
    {"x", 1, 1, 1, 1, "Command syntax error"},
    {"\n", 1, 1, 1, 1, "Command syntax error"},
    {"@C x", 1, 1, 2, 1, "Command syntax error"},
    {":", 1, 1, 1, 1, "Unknown command"},
    {":1", 1, 1, 1, 1, "Unknown command"},
    {":J", 1, 1, 1, 1, "Unknown command"},
    {":JJJJJJJJ@C", 1, 1, 1, 1, "Unknown command"},
    {"@", 1, 1, 1, 1, "Unknown entity"},
    {"@1", 1, 1, 1, 1, "Unknown entity"},
    {"@Q", 1, 1, 1, 1, "Unknown entity"},
    {"@XXXXXXXX", 1, 1, 1, 1, "Unknown entity"},
    {"@\xe9", 1, 1, 1, 1, "Unknown entity"},
    {"-@C", 1, 1, 1, 1, "Beginning of buffer reached"},
    {"@C:J@C", 1, 1, 2, 1, "Unknown command"},
};

class Interpreter : public CommandTest {};

TEST_F(Interpreter, PerformsEachElement) {
    for (const ElementCase& c : element_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.commands)));
        fresh_editor();
        set_text(lines_text, c.start, c.start_line);
        run(c.commands);
        EXPECT_EQ(editor.position, c.position);
        EXPECT_EQ(editor.line_number, c.line);
        EXPECT_EQ(message_line(), c.message);
        EXPECT_EQ(editor.aborted, !c.message.empty());
        EXPECT_EQ(current_text(), lines_text);
    }
}

TEST_F(Interpreter, CountsAPageAsTheRowsOfTextTheScreenHasNow) {
    set_screen_size(40, 120);  // 36 rows of text
    set_text(std::string(50, 'x'));
    run("#@C");
    EXPECT_EQ(editor.position, 37);
    set_screen_size(24, 80);
    run("-#@C");
    EXPECT_EQ(editor.position, 17);
}

TEST_F(Interpreter, GivesCommandsTheirCountAndDirection) {
    set_text(lines_text, 5);
    run("-5:M");
    EXPECT_EQ(editor.repeat_count, 5);
    EXPECT_EQ(editor.command_direction, -1);
    EXPECT_EQ(state().marks[5], 5);
    EXPECT_EQ(editor.direction, 1);  // the sign is the element's, not the editor's

    run(":B7:m");
    EXPECT_EQ(editor.command_direction, -1);
    EXPECT_EQ(state().marks[7], 5);
    run("+3:M");
    EXPECT_EQ(editor.command_direction, 1);
    EXPECT_EQ(state().marks[3], 5);
}

TEST_F(Interpreter, EndsACommandNameAtItsLastLetter) {
    set_text(lines_text, 5);
    run(":MX");  // "M" runs, then "X" cannot begin an element
    EXPECT_EQ(state().marks[1], 5);
    EXPECT_EQ(message_line(), "Command syntax error");
}

TEST_F(Interpreter, RunsNothingAfterAFailedRepetition) {
    set_text(lines_text, 32, 5);
    run("3(@C@C):M");
    EXPECT_EQ(editor.position, 35);
    EXPECT_EQ(state().marks[1], 0);
}

TEST_F(Interpreter, StopsAtTheAbortFlagOfAnEarlierError) {
    set_text(lines_text);
    set_com("@C");
    editor.aborted = true;
    run_commands(1);
    EXPECT_EQ(editor.position, 1);
}

TEST_F(Interpreter, HoldsCountsAt2147483647) {
    set_text(lines_text);
    run("99999999999:M");  // a count beyond 31 bits stays a large positive count
    EXPECT_EQ(editor.repeat_count, 2147483647);
    EXPECT_EQ(message_line(), "Illegal mark number");
    run("200000-200000@C");
    EXPECT_EQ(editor.repeat_count, 2147483647);
    EXPECT_EQ(message_line(), "Beginning of buffer reached");
}

TEST_F(Interpreter, RecordsTheLastMovementForUndo) {
    set_text(lines_text, 5);
    run("@L");
    EXPECT_EQ(editor.command.last_command_kind, CommandKind::movement);
    EXPECT_EQ(editor.command.last_move_distance, 4);
    EXPECT_EQ(editor.command.last_move_lines, 1);

    run("-2@C");
    EXPECT_EQ(editor.command.last_command_kind, CommandKind::movement);
    EXPECT_EQ(editor.command.last_move_distance, -2);
    EXPECT_EQ(editor.command.last_move_lines, -1);  // back over the line break

    run(":A");  // a command remembers the movement before it, and is not undoable itself
    EXPECT_EQ(editor.command.previous_command_kind, CommandKind::movement);
    EXPECT_EQ(editor.command.last_command_kind, CommandKind::none);

    run("@C:A");
    EXPECT_EQ(editor.command.previous_command_kind, CommandKind::movement);
    run("10@L");  // a failed movement is not undoable
    EXPECT_EQ(editor.command.last_command_kind, CommandKind::none);
    run(":A");
    EXPECT_EQ(editor.command.previous_command_kind, CommandKind::none);
}

TEST_F(Interpreter, ForgetsTheMovementOfAFailedCommand) {
    set_text(lines_text, 5);
    run("@C");
    run("11:M");
    EXPECT_EQ(editor.command.previous_command_kind, CommandKind::movement);
    EXPECT_EQ(editor.command.last_command_kind, CommandKind::none);
}

// A command's entity argument: the editor's direction unless a sign is given, the count,
// and any other character passed over together with the sign and count before it.
struct EntityArgumentCase {
    std::string_view argument;
    std::int16_t editor_direction;
    std::int16_t count;
    std::int16_t direction;
    std::int64_t range_start;
    std::int64_t range_end;
    std::string_view message;
};

constexpr EntityArgumentCase entity_argument_cases[] = {
    {"@W", 1, 1, 1, 5, 8, ""},
    {"@w", 1, 1, 1, 5, 8, ""},
    {"-@W", 1, 1, -1, 1, 5, ""},
    {"@W", -1, 1, -1, 1, 5, ""},
    {"+@W", -1, 1, 1, 5, 8, ""},
    {"2@C", 1, 2, 1, 5, 7, ""},
    {"-3@C", 1, 3, -1, 2, 5, ""},
    {"5x@C", 1, 1, 1, 5, 6, ""},
    {"-3x@C", 1, 1, 1, 5, 6, ""},
    {"x-2@C", 1, 2, -1, 3, 5, ""},
    {"", 1, 1, 1, 5, 5, "Command syntax error"},
    {"x", 1, 1, 1, 5, 5, "Command syntax error"},
    {"+", 1, 1, 1, 5, 5, "Command syntax error"},
    {"3", 1, 3, 1, 5, 5, "Command syntax error"},
    {"-3", -1, 3, -1, 5, 5, "Command syntax error"},
    {"@Q", 1, 1, 1, 5, 5, "Unknown entity"},
};

TEST_F(Interpreter, ReadsEntityArguments) {
    for (const EntityArgumentCase& c : entity_argument_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.argument)));
        fresh_editor();
        set_text(lines_text, 5);
        editor.direction = c.editor_direction;
        editor.command_direction = static_cast<std::int16_t>(-c.editor_direction);
        set_com(c.argument);
        reset_range();
        read_entity_argument();
        EXPECT_EQ(message_line(), c.message);
        EXPECT_EQ(editor.aborted, !c.message.empty());
        EXPECT_EQ(editor.entity_count, c.count);
        EXPECT_EQ(editor.entity_direction, c.direction);
        if (c.message.empty()) {
            EXPECT_EQ(editor.movement.range_start, c.range_start);
            EXPECT_EQ(editor.movement.range_end, c.range_end);
        }
        EXPECT_EQ(editor.position, 5);  // an argument moves nothing
    }
}

TEST_F(Interpreter, ReadsNumbersUpToTheFirstNonDigit) {
    set_com("234x");
    editor.command.command_char = next_command_char();
    EXPECT_EQ(read_number(), 234);
    EXPECT_EQ(editor.command.command_char, 'x');
    EXPECT_FALSE(editor.aborted);

    set_com("12");
    editor.command.command_char = next_command_char();
    EXPECT_EQ(read_number(), 12);
    EXPECT_EQ(message_line(), "Command syntax error");
}

TEST_F(Interpreter, ResetsTheRangeToTheCursor) {
    set_text(lines_text, 12, 2);
    editor.movement.range_start = 3;
    editor.movement.range_end = 30;
    editor.entity_count = 7;
    editor.entity_direction = -1;
    reset_range();
    EXPECT_EQ(editor.entity_count, 1);
    EXPECT_EQ(editor.entity_direction, 1);
    EXPECT_EQ(editor.movement.range_start, 12);
    EXPECT_EQ(editor.movement.range_end, 12);
    EXPECT_EQ(editor.movement.range_start_line, 2);
    EXPECT_EQ(editor.movement.range_end_line, 2);
    EXPECT_EQ(editor.current_text->position, 12);
}

}  // namespace
}  // namespace vorn::command_test
