// String arguments: between delimiters in the command text, and typed on the message line
// while prompt_arguments is set.
#include <string>
#include <string_view>
#include <vector>

#include "display/display.h"
#include "interpreter_fixture.h"
#include "terminal/terminal.h"

namespace vorn::command_test {
namespace {

// For a failing row the argument is not compared; message and next are checked in every row.
struct DelimitedCase {
    std::string text;
    bool succeeds;
    std::string argument;
    std::string_view message;
    std::int64_t next;  // COM position afterwards
};

// The first character, whatever it is, becomes the delimiter, and a line break may stand inside.
// With 127 characters the closing delimiter is at 129, so next is 130. With one more, reading
// stops just after the "y", also at 130, and the closing delimiter is left unread.
std::vector<DelimitedCase> delimited_cases() {
    const std::string longest(127, 'x');
    return {
        {"/abc/", true, "abc", "", 6},
        {"XabcX", true, "abc", "", 6},
        {"//", true, "", "", 3},
        {"/a/b", true, "a", "", 4},
        {"/a\nb/", true, "a\nb", "", 6},
        {"", false, "", "Missing delimiter", 1},
        {"/", false, "", "Missing delimiter", 2},
        {"/abc", false, "abc", "Missing delimiter", 5},
        {"/" + longest + "/", true, longest, "", 130},
        {"/" + longest + "y/", false, longest, "Too long command argument", 130},
    };
}

class Arguments : public CommandTest {};

TEST_F(Arguments, AreReadBetweenDelimiters) {
    for (const DelimitedCase& c : delimited_cases()) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        // A failed row leaves the abort flag and a message behind, which must not reach the next
        // row.
        fresh_editor();
        // COM is left at position 1, so next is the number of characters read plus one.
        set_com(c.text);
        get_argument("Text: ");
        EXPECT_EQ(!editor.aborted, c.succeeds);
        if (c.succeeds) {
            EXPECT_EQ(editor.command.argument_text, c.argument);
        }
        EXPECT_EQ(message_line(), c.message);
        EXPECT_EQ(editor.aborted, !c.succeeds);
        EXPECT_EQ(com_buffer.position, c.next);
    }
}

// The caller passes a prompt in either mode; it must stay off the message line when the argument
// comes from COM.
TEST_F(Arguments, ShowNoPromptInTheCommandText) {
    set_com("/abc/");
    get_argument("Text: ");
    ASSERT_FALSE(editor.aborted);
    EXPECT_EQ(message_line(), "");
}

class TypedArguments : public CommandTest {
protected:
    // The base set-up resets the editor and the screen, so it has to come before the settings made
    // here.
    void SetUp() override {
        CommandTest::SetUp();
        editor.prompt_arguments = true;
        set_cursor(7, 12);  // the caller's drawing place, given back afterwards
        set_rendition(reverse_rendition);
    }
    static void expect_place_restored() {
        EXPECT_EQ(editor.terminal.cursor_row, 7);
        EXPECT_EQ(editor.terminal.cursor_col, 12);
        EXPECT_EQ(editor.terminal.rendition, reverse_rendition);
    }
};

TEST_F(TypedArguments, TakeWhatIsTypedUpToReturn) {
    // The literal is split because "c" is a hexadecimal digit and would otherwise become part of
    // the \x escape. The delete character takes back the "b".
    fake_platform::type("ab\x7f" "c\r");
    get_argument("File: ");
    ASSERT_FALSE(editor.aborted);
    EXPECT_EQ(editor.command.argument_text, "ac");
    EXPECT_EQ(message_line(), "File: ac");
    EXPECT_EQ(editor.terminal.screen.renditions[message_row()][0], bold_rendition);  // the prompt
    // "File: " fills cells 0 to 5, so cell 6 is the first of the answer.
    EXPECT_EQ(editor.terminal.screen.renditions[message_row()][6], 0);               // the answer
    EXPECT_TRUE(editor.message_pending);  // both stay until the next key
    EXPECT_FALSE(editor.aborted);
    expect_place_restored();
}

// With nothing typed yet, a delete must not eat into the prompt.
TEST_F(TypedArguments, IgnoreDeleteAtTheStart) {
    fake_platform::type("\x7f\x7f" "a\r");
    get_argument("File: ");
    ASSERT_FALSE(editor.aborted);
    EXPECT_EQ(editor.command.argument_text, "a");
    EXPECT_EQ(message_line(), "File: a");
}

TEST_F(TypedArguments, ShowControlCharactersByNameAndTakeThemBackWhole) {
    fake_platform::type("a\tb");
    fake_platform::type("\r");
    get_argument("Text: ");
    ASSERT_FALSE(editor.aborted);
    EXPECT_EQ(editor.command.argument_text, "a\tb");
    EXPECT_EQ(message_line(), "Text: a<HT>b");

    // The tab is one character in the argument but four cells, "<HT>", on the screen, so a single
    // delete has to clear all four.
    fake_platform::type("a\t\x7f" "b\r");
    get_argument("Text: ");
    ASSERT_FALSE(editor.aborted);
    EXPECT_EQ(editor.command.argument_text, "ab");
    EXPECT_EQ(message_line(), "Text: ab");
}

// Control-U ends the input at once, without a Return, and the abort flag tells the caller there is
// no argument. The drawing place must be given back on this way out too.
TEST_F(TypedArguments, AreCancelledByControlU) {
    fake_platform::type("abc\x15");
    get_argument("Text: ");
    EXPECT_EQ(message_line(), "Cancelled");
    EXPECT_TRUE(editor.aborted);
    expect_place_restored();
}

TEST_F(TypedArguments, RingForFunctionKeysAndPrefixedKeys) {
    // The "x" belongs to the prefix key before it and is refused with it, so only "y" reaches the
    // argument.
    fake_platform::type(std::string(right_arrow) + std::string(prefix_key) + "x" + "y\r");
    get_argument("Text: ");
    ASSERT_FALSE(editor.aborted);
    EXPECT_EQ(editor.command.argument_text, "y");
    EXPECT_TRUE(bell_rang());
}

// The 128th character is dropped with a bell and typing goes on to Return, whereas a delimited
// argument of that length fails.
TEST_F(TypedArguments, HoldAtMost127Characters) {
    fake_platform::type(std::string(128, 'x') + "\r");
    get_argument("Text: ");
    ASSERT_FALSE(editor.aborted);
    EXPECT_EQ(editor.command.argument_text, std::string(127, 'x'));
    EXPECT_TRUE(bell_rang());
}

// "Text: a" is shorter than the old message, whose tail would show if the line were not cleared.
TEST_F(TypedArguments, ClearWhatTheMessageLineHeldBefore) {
    show_message("an old and rather long message");
    fake_platform::type("a\r");
    get_argument("Text: ");
    ASSERT_FALSE(editor.aborted);
    EXPECT_EQ(message_line(), "Text: a");
}

}  // namespace
}  // namespace vorn::command_test
