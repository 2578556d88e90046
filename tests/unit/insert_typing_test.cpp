// Typing on real buffers: self_insert with word wrap, fill_to_column, "NL", "OL" and
// "TAB". Each case puts a text in MAIN1 with the cursor at "|", does its work and compares
// the text and the cursor ("|" again) with the expected one; the line number and display
// column of the cursor must describe where "|" stands.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editing/editing.h"
#include "movement_fixture.h"

namespace vorn::movement_test {
namespace {

// The order is left, wrap, right, indent, so {1, 5, 80, 1} puts a wrapped word at column 5; {}
// means margins at 1 and 80 with no indentation.
struct Ruler {
    std::int16_t left = 1;
    std::int16_t wrap = 1;
    std::int16_t right = 80;
    std::int16_t indent = 1;
};

// The display column of position p in text, counted from its line start: tabs to the
// next column 8k + 1 (at most 132), other characters by their display form.
std::int64_t column_of(std::string_view text, std::int64_t p) {
    // p counts from 1 but start is an index from 0. For "one\ntwo" and p = 6 the loop walks start
    // from 5 back to 4, just after the line break, and the one character before p gives column 2.
    std::int64_t start = p - 1;
    while (start > 0 && text[static_cast<std::size_t>(start - 1)] != '\n') --start;
    std::int64_t column = 1;
    for (std::int64_t i = start; i < p - 1; ++i) {
        const auto c = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
        if (c == '\t') {
            const std::int64_t next = (column - 1) / 8 * 8 + 9;
            // From column 130 the next stop would be 137, so the tab ends at 132; from 132 it has
            // no width. Beyond 132 the cap is dropped, since it would move the column backwards.
            column = column <= 132 ? std::min<std::int64_t>(next, 132) : next;
        } else if (draws_as_itself(c)) {
            ++column;
        } else {
            DisplayFormText form{};
            // The returned length is the width on screen; the text put in form is not needed.
            column += display_form(c, form);
        }
    }
    return column;
}

// The bar's index from 0 becomes a position from 1, that of the character after it: "ab|cd" gives
// "abcd" and 3. The text must hold a bar, as erase throws when find has found none; a second bar
// would stay in the text.
std::pair<std::string, std::int64_t> unmark(std::string_view marked) {
    const auto bar = marked.find('|');
    std::string text(marked);
    text.erase(bar, 1);
    return {text, static_cast<std::int64_t>(bar) + 1};
}

class Typing : public MovementTest {
protected:
    void start(std::string_view marked, const Ruler& ruler) {
        const auto [text, cursor] = unmark(marked);
        load(text, cursor);
        editor.editing.left_margin = ruler.left;
        editor.editing.wrap_column = ruler.wrap;
        editor.editing.right_margin = ruler.right;
        editor.editing.indent_column = ruler.indent;
    }
    void expect(std::string_view marked) {
        const auto [text, cursor] = unmark(marked);
        EXPECT_EQ(contents(), text);
        EXPECT_EQ(editor.position, cursor);
        EXPECT_EQ(editor.line_number, line_of(text, cursor));
        EXPECT_EQ(editor.terminal.cursor_col, column_of(text, cursor));
        EXPECT_FALSE(editor.aborted) << message_line();
    }
};

// The x's fill columns 1 to 73, the blank is in 74 and "words" in 75 to 79.
const std::string long_line = std::string(73, 'x') + " words|";  // the cursor in column 80

struct TypingCase {
    std::string_view name;
    Ruler ruler;
    std::string before;
    std::string_view typed;
    std::string after;
};

// A wrap is due when a nonblank is typed with the cursor in the right margin's column. In "abc
// defg|X" with margin 10, "h" goes into column 9 and only moves the cursor to 10; "i" then breaks
// the line after the blank, and wrap column 3 puts two blanks before the carried word.
const TypingCase typing_cases[] = {
    {"the word before column 80 goes to a new line at wrap_column", {1, 5, 80, 1},
     long_line, "z", std::string(73, 'x') + " \n    wordsz|"},
    {"a blank never wraps", {1, 5, 80, 1}, long_line, " \t ", long_line.substr(0, 79) + " \t |"},
    {"a word carried with the text after it", {1, 3, 10, 1}, "abc defg|X", "hi", "abc \n  defghi|X"},
    // a line already longer than the right margin came from a file or a paste: kept whole
    {"typing inside a line past the margin", {1, 3, 10, 1}, "abc defgh|XY", "i", "abc defghi|XY"},
    {"typing at the end of a line past the margin", {1, 3, 10, 1}, "abc defghijk|", "lm", "abc defghijklm|"},
    {"the run of typing that crossed the margin wraps", {1, 3, 10, 1}, "abc de|X", "fghi", "abc \n  defghi|X"},
    {"right after a blank no word is carried", {1, 3, 10, 1}, "abc defg |", "h", "abc defg \n  h|"},
    {"a tab before the word stays on the line", {1, 3, 10, 1}, "ab\td|", "e", "ab\t\n  de|"},
    {"typing on after a wrap", {1, 1, 10, 1}, "abc defgh|", "ijk lmnop", "abc \ndefghijk \nlmnop|"},
    {"a word starting at the left margin stays", {1, 3, 10, 1}, "abcdefghi|", "jk", "abcdefghijk|"},
    {"a word that could not be carried, then a blank: the next word goes", {1, 3, 10, 1}, "abcdefghi|",
     "jk lm", "abcdefghijk \n  lm|"},
    {"a word starting at a larger left margin stays", {4, 3, 10, 1}, "   defghi|", "j", "   defghij|"},
    {"a word starting right of the left margin goes", {4, 3, 10, 1}, "    efghi|", "j", "    \n  efghij|"},
    {"wrap on a later line", {1, 1, 10, 1}, "one\ntwo three|", "s", "one\ntwo \nthrees|"},
    {"a wrap column beyond a tab stop", {1, 12, 10, 1}, "abc defgh|", "i", "abc \n\t   defghi|"},
    {"below the right margin nothing wraps", {1, 3, 10, 1}, "abc defg|", "h", "abc defgh|"},
    {"a control character shows as its name", {1, 1, 80, 1}, "ab|", "\x1b", "ab\x1b|"},
};

TEST_F(Typing, InsertsAndWraps) {
    for (const TypingCase& c : typing_cases) {
        SCOPED_TRACE(std::string(c.name));
        // These calls come on top of the pair the framework runs around the whole test, so SetUp
        // and TearDown must both stand being run twice in succession.
        SetUp();
        start(c.before, c.ruler);
        // Keys go in one at a time because each wrap depends on where the previous key left the
        // cursor. The cast keeps bytes above 127 from turning negative where char is signed.
        for (const char ch : c.typed) self_insert(static_cast<std::uint8_t>(ch));
        expect(c.after);
        EXPECT_FALSE(editor.buffers[0].modified);  // the callers set it
        TearDown();
    }
}

// The third key wraps, putting a line break and two blanks before "def". Mark 1 moves by these 3,
// from 6 to 9; mark 2 also by 3, from 8 to 11; mark 3 by the 3 typed characters as well, from 9 to
// 15.
TEST_F(Typing, MarksStayOnTheirCharacters) {
    start("abc def|XY", {1, 3, 10, 1});
    auto& marks = editor.buffers[0].marks;
    marks[1] = 6;  // on "e" of the word that wraps
    marks[2] = 8;  // at the cursor: stays before the typed characters
    marks[3] = 9;  // on "Y", after the cursor
    marks[4] = 2;  // before the word
    for (const char ch : std::string_view("ghi")) self_insert(static_cast<std::uint8_t>(ch));
    const std::string text = contents();  // "abc \n  defghi" + "XY"
    EXPECT_EQ(text, "abc \n  defghiXY");
    EXPECT_EQ(text[static_cast<std::size_t>(marks[1] - 1)], 'e');
    EXPECT_EQ(text[static_cast<std::size_t>(marks[2] - 1)], 'g');
    EXPECT_EQ(text[static_cast<std::size_t>(marks[3] - 1)], 'Y');
    EXPECT_EQ(marks[4], 2);
    // 0 means the mark is not set, so an insertion must not shift it.
    EXPECT_EQ(marks[0], 0);
}

struct FillCase {
    std::int64_t from;
    std::int16_t goal;
    std::string_view inserted;
};

TEST_F(Typing, FillToColumnUsesTheEightColumnGrid) {
    // A tab is used only where it does not overshoot: 1 to 12 takes a tab to 9 and three blanks,
    // but 1 to 8 takes seven blanks. From 129 the grid's next stop lies past 132, hence blanks
    // there too. A goal at or left of the cursor inserts nothing.
    constexpr FillCase cases[] = {
        {1, 12, "\t   "}, {1, 9, "\t"}, {1, 8, "       "}, {10, 17, "\t"}, {5, 5, ""},
        {7, 3, ""},       {1, 25, "\t\t\t"}, {129, 132, "   "}, {132, 132, ""},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " to " + std::to_string(c.goal));
        SetUp();
        const std::string line(static_cast<std::size_t>(c.from - 1), 'x');
        start(line + "|", {1, 1, 200, 1});
        fill_to_column(c.goal);
        expect(line + std::string(c.inserted) + "|");
        // This checks the column against the goal itself, where expect relies on the row's own
        // text. The larger value is right because filling never moves back: 7 to 3 stays at 7.
        EXPECT_EQ(editor.terminal.cursor_col, std::max<std::int64_t>(c.from, c.goal));
        TearDown();
    }
}

struct CommandCase {
    std::string_view name;
    void (*command)();
    std::int16_t count;
    Ruler ruler;
    std::string before;
    std::string after;
};

// Indentation follows the same grid: left margin 12 gives a tab to 9 and three blanks. TAB goes to
// the indent column first if the cursor is left of it, otherwise to the next stop.
const CommandCase command_cases[] = {
    {"NL in the middle of a line", new_line_command, 1, {}, "ab|cd\nef", "ab\n|cd\nef"},
    {"NL indents to a larger left margin", new_line_command, 1, {12, 1, 80, 1}, "ab|cd", "ab\n\t   |cd"},
    {"NL twice", new_line_command, 2, {3, 1, 80, 1}, "ab|cd", "ab\n  \n  |cd"},
    {"NL at the end of the buffer", new_line_command, 1, {}, "ab|", "ab\n|"},
    {"NL with a count of 0", new_line_command, 0, {}, "ab|cd", "ab|cd"},
    {"OL keeps the cursor before the new line break", open_line_command, 1, {}, "ab|cd", "ab|\ncd"},
    {"OL at column 1", open_line_command, 1, {}, "x\n|abc", "x\n|\nabc"},
    {"OL twice", open_line_command, 2, {}, "ab|cd", "ab|\n\ncd"},
    {"TAB to the indent column", tab_command, 1, {1, 1, 80, 5}, "|ab", "    |ab"},
    {"TAB from the indent column to the next stop", tab_command, 1, {1, 1, 80, 5}, "abcd|", "abcd\t|"},
    {"TAB twice", tab_command, 2, {1, 1, 80, 1}, "ab|", "ab\t\t|"},
    {"TAB past the last stop goes to 132", tab_command, 1, {}, std::string(129, 'x') + "|",
     std::string(129, 'x') + "  |"},
    {"TAB at 132 inserts nothing", tab_command, 1, {}, std::string(131, 'x') + "|",
     std::string(131, 'x') + "|"},
};

TEST_F(Typing, NewLineOpenLineAndTab) {
    for (const CommandCase& c : command_cases) {
        SCOPED_TRACE(std::string(c.name));
        SetUp();
        start(c.before, c.ruler);
        // The commands are called directly, without command text, so the count has to be placed
        // where they read it.
        editor.repeat_count = c.count;
        c.command();
        expect(c.after);
        // Unlike self_insert, these commands set the flag themselves, even in the rows that insert
        // nothing.
        EXPECT_TRUE(editor.buffers[0].modified);
        TearDown();
    }
}

TEST_F(Typing, TabFollowsTheRulerStops) {
    start("ab|", {});
    editor.editing.tab_stops = {};
    editor.editing.tab_stops[1] = editor.editing.tab_stops[20] = editor.editing.tab_stops[30] = true;
    editor.repeat_count = 1;
    tab_command();
    expect("ab\t\t   |");  // tabs to 9 and 17, spaces to 20
    tab_command();
    expect("ab\t\t   \t     |");  // the next stop, 30: a tab to 25, spaces on
    tab_command();
    EXPECT_EQ(editor.terminal.cursor_col, 132);
}

}  // namespace
}  // namespace vorn::movement_test
