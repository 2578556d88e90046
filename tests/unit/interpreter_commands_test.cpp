// The small commands of the language: "A", "B", "CH", "I", "M" and "TI".
#include <string>
#include <string_view>

#include "display/display.h"
#include "files/files.h"
#include "interpreter_fixture.h"
#include "terminal/terminal.h"

namespace vorn::command_test {
namespace {

class Commands : public CommandTest {};

// The text window's row for the line `offset` lines below the cursor line, trimmed.
std::string window_row(std::int16_t offset) {
    const ScreenRow& row = editor.terminal.screen.characters[editor.display.cursor_line_row + offset];
    std::string text(row.begin(), row.begin() + editor.terminal.screen_width);
    // On a blank row find_last_not_of returns npos; adding 1 wraps to 0, so everything is erased
    // and the result is "".
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST_F(Commands, SetTheDirection) {
    // "B" comes first so that "A" has a changed direction to set back.
    run(":B");
    EXPECT_EQ(editor.direction, -1);
    run(":A");
    EXPECT_EQ(editor.direction, 1);
}

struct CharacterCodeCase {
    std::string_view commands;
    std::string_view text;      // the buffer afterwards
    std::string_view message;
};

// Without a count the code is 1. The row for 0 gives its length because a string_view made from
// the literal alone would end at the null character and be empty. Code 10, the line feed, is
// refused, as is anything above 255.
constexpr CharacterCodeCase character_code_cases[] = {
    {"65:CH", "A", ""},
    {":CH", "\x01", ""},
    {"0:CH", std::string_view("\0", 1), ""},
    {"255:CH", "\xff", ""},
    {"10:CH", "", "Illegal ascii character for insert"},
    {"256:CH", "", "Illegal ascii character for insert"},
    {"99999:CH", "", "Illegal ascii character for insert"},
};

TEST_F(Commands, InsertACharacterByItsCode) {
    for (const CharacterCodeCase& c : character_code_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.commands)));
        fresh_editor();
        run(c.commands);
        EXPECT_EQ(current_text(), c.text);
        EXPECT_EQ(message_line(), c.message);
        // An empty message marks the rows that succeed; a refused code must leave the buffer
        // unmodified and the cursor at 1.
        EXPECT_EQ(state().modified, c.message.empty());
        EXPECT_EQ(editor.position, static_cast<std::int64_t>(c.text.size()) + 1);
    }
}

struct MarkCase {
    std::string_view commands;
    int mark;                 // the mark set; -1: none
    std::string_view message;
};

// Marks 0 to 10 can be set, and a missing count means mark 1.
constexpr MarkCase mark_cases[] = {
    {":M", 1, ""},
    {"0:M", 0, ""},
    {"10:M", 10, ""},
    {"11:M", -1, "Illegal mark number"},
    {"12:M", -1, "Illegal mark number"},
};

TEST_F(Commands, SetMarks) {
    for (const MarkCase& c : mark_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.commands)));
        fresh_editor();
        set_text("abc\ndef\n", 6, 2);
        run(c.commands);
        // Every mark is looked at, so a refused number that wrote to some other mark would show.
        for (int mark = 0; mark < mark_count; ++mark) {
            EXPECT_EQ(state().marks[mark], mark == c.mark ? 6 : 0) << "mark " << mark;
        }
        EXPECT_EQ(message_line(), c.message);
        EXPECT_FALSE(state().modified);
    }
}

TEST_F(Commands, InsertTextArgumentsAndMoveOverThem) {
    set_text("one two\n", 5);
    run(":I/abc/");
    EXPECT_EQ(current_text(), "one abctwo\n");
    EXPECT_EQ(editor.position, 8);
    EXPECT_TRUE(state().modified);
    EXPECT_EQ(window_row(0), "one abctwo");

    run(":IXdX:i/e/");  // any delimiter; interpretation goes on after it
    EXPECT_EQ(current_text(), "one abcdetwo\n");
    EXPECT_EQ(editor.position, 10);
}

// Even an empty argument counts as a change, though text and cursor stay as they were.
TEST_F(Commands, InsertAnEmptyArgumentAsAChangeThatMovesNothing) {
    set_text("one\n", 2);
    run(":I//");
    EXPECT_EQ(current_text(), "one\n");
    EXPECT_EQ(editor.position, 2);
    EXPECT_TRUE(state().modified);
}

// The argument is read to its end before anything is inserted, so a missing delimiter leaves no
// partial text.
TEST_F(Commands, InsertNothingWhenTheArgumentIsBroken) {
    set_text("one\n", 2);
    run(":I/abc");
    EXPECT_EQ(current_text(), "one\n");
    EXPECT_EQ(message_line(), "Missing delimiter");
    EXPECT_FALSE(state().modified);
}

TEST_F(Commands, InsertLineBreaksAndMoveTheRowsBelowDown) {
    set_text("first\nsecond\nthird\n", 4);
    run(":I/a\nb/");
    EXPECT_EQ(current_text(), "fira\nbst\nsecond\nthird\n");
    EXPECT_EQ(editor.position, 7);
    EXPECT_EQ(editor.line_number, 2);
    EXPECT_EQ(window_row(-1), "fira");
    EXPECT_EQ(window_row(0), "bst");
    EXPECT_EQ(window_row(1), "second");
    EXPECT_EQ(window_row(2), "third");
}

TEST_F(Commands, InsertMoreLinesThanTheWindowShows) {
    set_text("top\nbottom\n", 4);
    std::string lines;
    for (int i = 0; i < 25; ++i) lines += "l" + std::to_string(i) + "\n";
    run(":I/" + lines + "/");
    EXPECT_EQ(editor.line_number, 26);
    EXPECT_EQ(window_row(-1), "l24");
    EXPECT_EQ(window_row(0), "");  // the rest of "top", which was only its line break
    EXPECT_EQ(window_row(1), "bottom");
}

// Mark 1 lies before the insertion at 3 and stays; mark 2 lies after it and moves by the two
// characters, from 5 to 7.
TEST_F(Commands, InsertTextMovesTheMarksAfterTheCursor) {
    set_text("abcdef\n", 3);
    state().marks[1] = 2;
    state().marks[2] = 5;
    run(":I/xy/");
    EXPECT_EQ(state().marks[1], 2);
    EXPECT_EQ(state().marks[2], 7);
}

TEST_F(Commands, AskForTheTextInPromptMode) {
    set_text("one\n", 1);
    editor.prompt_arguments = true;
    fake_platform::type("hi \r");
    run(":I");
    EXPECT_EQ(current_text(), "hi one\n");
    // The typed blank is in the buffer but not seen here, since message_line removes trailing
    // blanks.
    EXPECT_EQ(message_line(), "Text: hi");
    EXPECT_EQ(editor.position, 4);
}

TEST_F(Commands, StopTheRunningTextWhenAKeyIsWaiting) {
    set_text("abcdef\n");
    fake_platform::type("x");
    // A count of 0 repeats without end. The first pass moves to 2, then "TI" finds the key and
    // sets the abort flag, which also keeps "@L" from running.
    run("0(@C:TI)@L");
    EXPECT_EQ(editor.position, 2);
    EXPECT_TRUE(editor.aborted);
    EXPECT_EQ(message_line(), "");           // no message
    EXPECT_FALSE(bell_rang());              // and no bell
    EXPECT_EQ(read_raw_key(), 'x');  // the key is left for the main loop
}

TEST_F(Commands, ControlCInterruptsACommandWithoutEndAndKeepsTheKeysAroundIt) {
    set_text("abc\n");
    fake_platform::type("xy\x03z");
    // ":A" cannot fail, so only the ^C ends this loop.
    run("0(:A)@L");
    EXPECT_TRUE(editor.aborted);
    EXPECT_EQ(message_line(), "Interrupted");
    EXPECT_EQ(editor.position, 1);  // nothing after the loop ran
    // The keys typed before the ^C and after it are read in their order; the ^C is not.
    EXPECT_EQ(read_raw_key(), 'x');
    EXPECT_EQ(read_raw_key(), 'y');
    EXPECT_EQ(read_raw_key(), 'z');
}

// With no element in the body, the check for ^C has to be made by the repetition itself.
TEST_F(Commands, ControlCInterruptsARepetitionWithoutABody) {
    for (const char* endless : {"0(", "0()"}) {
        SCOPED_TRACE(endless);
        fresh_editor();
        fake_platform::type("\x03");
        run(endless);
        EXPECT_EQ(message_line(), "Interrupted");
    }
}

TEST_F(Commands, ControlCInterruptsALongSearch) {
    // The text is this long so that the search is still under way when it looks for the ^C; "zz"
    // does not occur in it.
    set_text(std::string(3'000'000, 'a') + "b\n");
    fake_platform::type("\x03");
    // The scan stops part way: no "End of buffer reached".
    run("@F/zz/");
    EXPECT_EQ(message_line(), "Interrupted");
    EXPECT_EQ(editor.position, 1);
}

// Without a key "TI" does nothing, and the loop ends when "@C" fails at 4, the end of the text.
TEST_F(Commands, GoOnWhenNoKeyIsWaiting) {
    set_text("abc");
    run("0(@C:TI)");
    EXPECT_EQ(editor.position, 4);
    EXPECT_EQ(message_line(), "End of buffer reached");
}

}  // namespace
}  // namespace vorn::command_test
