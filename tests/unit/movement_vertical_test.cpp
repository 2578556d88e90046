// Vertical movement: each case runs a sequence of movements (entity, then apply_movement,
// as "@V" in a definition does) and checks where the cursor stands after each, with its
// display column. A run of V keeps the column it began at, across shorter lines, tabs and
// control characters; any other movement starts a new run.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "movement/movement.h"
#include "movement_fixture.h"

namespace vorn::movement_test {
namespace {

// Plays a table of cursor movements on the editor and compares position, display column and line
// number after each step. The steps of a case run one after another on the same editor, so the
// column that a run of V keeps carries over from one step to the next. Count and direction are
// passed through the shared editor, and the entity's handler has to run before apply_movement,
// which carries the movement out.
struct Step {
    std::string_view entity;
    std::int16_t count;
    std::int16_t direction;
    std::int64_t position;  // after the step
    std::int64_t column;
    std::string_view error = "";
};

struct VerticalCase {
    std::string_view name;
    std::string_view text;
    std::int64_t start;
    // The array behind this list lives as long as the member because the table initializes it in
    // place; a case copied out of a temporary would be left with a dangling list.
    std::initializer_list<Step> steps;
};

// Positions count from 1 and include the line feeds. In the first case column 6 does not exist on
// "ab", so V stops at 12, the line feed in column 3, and the next V is back in column 6 at 18.
const VerticalCase vertical_cases[] = {
    {"short line between two long ones",
     "abcdefgh\nab\nabcdefgh", 6,
     {{"V", 1, +1, 12, 3}, {"V", 1, +1, 18, 6}, {"V", 1, -1, 12, 3}, {"V", 1, -1, 6, 6}}},
    {"a tab at the start of the target line",
     "abcdefgh\n\tx", 5, {{"V", 1, +1, 11, 9}}},
    {"a tab ends the walk past the goal",
     "abcdefgh\nab\tc", 5, {{"V", 1, +1, 13, 9}}},
    {"a control character is as wide as its name",
     "abc\n\x01" "bc", 3, {{"V", 1, +1, 6, 6}}},
    {"DEL and a high code",
     "abcdefgh\n\x7f\xc8\x82z", 8, {{"V", 1, +1, 13, 12}, {"V", 1, -1, 8, 8}}},
    {"a last line without a newline, shorter than the goal",
     "abcdefghijkl\na\tb", 11, {{"V", 1, +1, 17, 10}}},
    {"an empty line keeps the goal",
     "abc\n\nabc", 3, {{"V", 1, +1, 5, 1}, {"V", 1, +1, 8, 3}, {"V", 1, -1, 5, 1}, {"V", 1, -1, 3, 3}}},
    {"a count moves that many lines",
     "ab\ncd\nef\ngh", 2, {{"V", 2, +1, 8, 2}, {"V", 2, -1, 2, 2}, {"V", 2, +1, 8, 2}, {"V", 3, -1, 8, 2, "Beginning of buffer reached"}}},
    {"another movement starts a new run",
     "abcdefgh\nab\nabcdefgh", 6, {{"V", 1, +1, 12, 3}, {"C", 1, -1, 11, 2}, {"V", 1, +1, 14, 2}}},
    {"the first column",
     "abc\ndef", 1, {{"V", 1, +1, 5, 1}, {"V", 1, -1, 1, 1}}},
    {"no line below or above",
     "abc\ndef", 6, {{"V", 1, +1, 6, 2, "End of buffer reached"}, {"V", 1, -1, 2, 2},
                     {"V", 1, -1, 2, 2, "Beginning of buffer reached"}}},
    {"a count beyond the last line",
     "ab\ncd\nef", 1, {{"V", 3, +1, 1, 1, "End of buffer reached"}}},
    {"a count of 0 stays",
     "ab\ncd", 2, {{"V", 0, +1, 2, 2}}},
};

class Vertical : public MovementTest {};

TEST_F(Vertical, KeepsTheGoalColumn) {
    for (const VerticalCase& c : vertical_cases) {
        SCOPED_TRACE(std::string(c.name));
        SetUp();
        load(c.text, c.start);
        int n = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++n));
            // A step that is meant to fail leaves this set, and the steps after it must start
            // without it.
            editor.aborted = false;
            editor.entity_count = step.count;
            editor.entity_direction = step.direction;
            begin_entity_evaluation();
            find_entity(step.entity)->handler();
            apply_movement();
            if (step.error.empty()) {
                EXPECT_FALSE(editor.aborted) << message_line();
            } else {
                EXPECT_TRUE(editor.aborted);
                EXPECT_EQ(message_line(), step.error);
            }
            EXPECT_EQ(editor.position, step.position);
            EXPECT_EQ(editor.terminal.cursor_col, step.column);
            EXPECT_EQ(editor.line_number, line_of(c.text, step.position));
            if (step.entity == "V" && step.count > 0 && step.error.empty()) {
                // What is remembered is the column reached, 3 on the short line of the first case,
                // and not the goal of 6.
                EXPECT_EQ(editor.movement.last_vertical_column, editor.terminal.cursor_col);
                EXPECT_EQ(editor.movement.last_vertical_line, editor.line_number);
            }
        }
        TearDown();
    }
}

}  // namespace
}  // namespace vorn::movement_test
