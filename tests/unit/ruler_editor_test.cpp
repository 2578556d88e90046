// The ruler editor's keys, and the indent column commands "LS", "LD" and "LI". Each case
// starts from a ruler, types keys into "RL" (ending with Return) and compares the ruler
// and the messages shown.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "display/display.h"
#include "ruler_fixture.h"

namespace vorn::ruler_test {
namespace {

// Drives the ruler editor and the indent column commands through tables of cases. A case resets
// the editor, writes the starting state straight into the global `editor`, runs one command string
// and compares what is left there. `set_ruler` makes no checks, so a table can start from any
// margins. The ruler editor's input must be queued before "RL" runs, and `edit_ruler` also expects
// it to be used up, so a Return taken too early fails the case.
class RulerEditor : public RulerTest {};

// Editing starts in column 1, so `right(4)` leads to column 5.
std::string right(int times) { return repeated(right_key, times); }

// For a refused key `after` repeats `before`, unless a later key in `keys` changes the ruler.
struct KeyCase {
    std::string_view name;
    Ruler before;
    std::string keys;         // Return follows
    Ruler after;
    std::string_view message;  // "" when none is shown
};

// Column 1 has no stop here, so a "T" that yields {1, 9, 17} proves that the cursor never left
// column 1.
const Ruler plain{1, 1, 80, 1, {9, 17}};

const KeyCase key_cases[] = {
    {"L at the cursor's column", plain, right(4) + "L", {5, 1, 80, 1, {9, 17}}, ""},
    {"letters in lower case", plain, right(2) + "w" + right(2) + "l" + right(10) + "r" + "i",
     {5, 3, 15, 15, {9, 17}}, ""},
    {"R left of the wrap column", {1, 10, 80, 1, {}}, right(4) + "R", {1, 10, 80, 1, {}},
     "Right margin must be right of left margin and word wrap column"},
    {"R on the left margin", {5, 1, 80, 1, {}}, right(4) + "R", {5, 1, 80, 1, {}},
     "Right margin must be right of left margin and word wrap column"},
    {"L on the right margin", {1, 1, 4, 1, {}}, right(3) + "L", {1, 1, 4, 1, {}},
     "Left margin must be left of right margin"},
    {"W right of the right margin", {1, 1, 4, 1, {}}, right(6) + "W", {1, 1, 4, 1, {}},
     "Word wrap column must be left of right margin"},
    {"I right of the right margin", {1, 1, 4, 1, {}}, right(6) + "I", {1, 1, 4, 7, {}}, ""},
    {"T sets a stop and - clears one", plain, right(3) + "T" + right(5) + "-" + right(16) + "t",
     {1, 1, 80, 1, {4, 17, 25}}, ""},
    {"the cursor stops at column 1", plain, std::string(left_key) + "T", {1, 1, 80, 1, {1, 9, 17}},
     ""},
    {"the cursor stops at column 132", plain, right(140) + "T", {1, 1, 80, 1, {9, 17, 132}}, ""},
    {"left and right", plain, right(5) + std::string(left_key) + "T", {1, 1, 80, 1, {5, 9, 17}},
     ""},
    {"another function key", plain, std::string(up_key) + "T", {1, 1, 80, 1, {1, 9, 17}},
     "Illegal character"},
    {"a function key after the prefix", plain, std::string(prefix) + std::string(right_key) + "T",
     {1, 1, 80, 1, {1, 9, 17}}, "Illegal character"},
    {"a letter after the prefix", plain, std::string(prefix) + "T", plain, "Illegal character"},
    {"Return after the prefix goes on editing", plain, std::string(prefix) + "\r" + "T",
     {1, 1, 80, 1, {1, 9, 17}}, "Illegal character"},
    {"another character", plain, right(2) + "x" + "T", {1, 1, 80, 1, {3, 9, 17}},
     "Illegal character"},
};

TEST_F(RulerEditor, EachKeyDoesItsWorkOrSaysWhyNot) {
    for (const KeyCase& c : key_cases) {
        SCOPED_TRACE(std::string(c.name));
        fresh_editor();
        set_ruler(c.before);
        const std::string output = edit_ruler(c.keys + "\r");
        EXPECT_EQ(ruler_now(), c.after);
        if (c.message.empty()) {
            // A refusal rings the bell, so its absence shows that every key was accepted.
            EXPECT_FALSE(shows(output, "\a"));
        } else {
            EXPECT_TRUE(shows(output, c.message)) << output;
        }
    }
}

// L lands in column 3, R in 7 and T in 9, where a stop is already set and stays. The indent column
// is still 1, hidden under the W.
TEST_F(RulerEditor, ReturnPutsTheCursorBackAndTheRulerLineShowsTheChanges) {
    set_text("some text\n", 6);
    editor.terminal.cursor_row = 12;
    editor.terminal.cursor_col = 6;
    set_ruler(plain);
    edit_ruler(right(2) + "L" + right(4) + "R" + right(2) + "T\r");
    EXPECT_EQ(editor.terminal.cursor_row, 12);
    EXPECT_EQ(editor.terminal.cursor_col, 6);
    EXPECT_EQ(ruler_line().substr(0, 20), "W L   R T       T   ");
}

struct IndentCase {
    std::string_view name;
    std::int16_t indent;
    std::string_view line;      // the cursor at its end
    std::string_view command;
    std::int16_t after;
};

// One more than 139 characters, and past the ruler's last column, 132.
const std::string beyond_the_ruler(139, 'x');  // the cursor in column 140

// Results are held within 1 to 132: 3 - 5 gives 1, not -2. In the last case 130 + 32767 is 32897,
// more than an `int16_t` holds, so a sum kept in 16 bits would wrap negative and miss the upper
// limit.
const IndentCase indent_cases[] = {
    {"LS at the cursor", 1, "abcdef", ":LS", 7},
    {"LS beyond column 132", 1, beyond_the_ruler, ":LS", 132},
    {"LD by one", 10, "", ":LD", 9},
    {"LD by the count", 10, "", "3:LD", 7},
    {"LD no further than column 1", 3, "", "5:LD", 1},
    {"LI by one", 10, "", ":LI", 11},
    {"LI by the count", 10, "", "4:LI", 14},
    {"LI no further than column 132", 100, "", "200:LI", 132},
    {"LI with the largest count", 130, "", "32767:LI", 132},
};

TEST_F(RulerEditor, TheIndentColumnCommandsKeepItOnTheRuler) {
    for (const IndentCase& c : indent_cases) {
        SCOPED_TRACE(std::string(c.name));
        fresh_editor();
        const std::string line(c.line);
        // Positions count from 1, so size + 1 is the line feed: 7 after "abcdef", and 1 on an
        // empty line.
        set_text(line + "\n", static_cast<std::int64_t>(line.size()) + 1);
        // "LS" takes the cursor's column, so it is worked out from the text before the command
        // runs.
        seek(*editor.current_text, editor.position);
        column_from_line_start(editor.position);
        editor.editing.indent_column = c.indent;
        run(c.command);
        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(editor.editing.indent_column, c.after);
        // The ruler line shows it; in column 1 the wrap column's W stands over it.
        if (c.after > 1 && c.after <= editor.terminal.screen_width) {
            // Column 1 is index 0. The string is only as long as the screen is wide, hence the
            // bound on `after`.
            EXPECT_EQ(ruler_line()[static_cast<std::size_t>(c.after - 1)], 'I');
        }
    }
}

}  // namespace
}  // namespace vorn::ruler_test
