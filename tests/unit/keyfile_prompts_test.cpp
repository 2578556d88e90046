// The prompts of a definition: key prompts become the reference of the key pressed, text
// prompts the text typed, with DEL, ^U and function keys bringing in their definitions.
#include <string>
#include <string_view>

#include "core/text_mode.h"
#include "display/display.h"
#include "interpreter_fixture.h"
#include "terminal/terminal.h"

namespace vorn::command_test {
namespace {

class Prompts : public CommandTest {
protected:
    // COM holds text; its prompts are answered with the typed keys.
    static std::string expand(std::string_view text, const std::string& keys) {
        set_com(text);
        fake_platform::type(keys);
        expand_prompts();
        EXPECT_EQ(fake_platform::unread_key_bytes(), 0u) << "keys left unread";
        return com_text();
    }
};

struct KeyAnswerCase {
    std::string keys;
    std::string_view reference;
};

const KeyAnswerCase key_answer_cases[] = {
    {std::string(prefix_key) + "q", "GA081"},
    {std::string(prefix_key) + "Q", "GA081"},
    {"\r", "A013"},
    {"a", "A065"},
    {"\x7f", "A127"},
    {"\xe9", "A233"},
    {std::string(right_arrow), "F030"},
    {std::string(keypad_enter), "F048"},
    {std::string(prefix_key) + std::string(right_arrow), "GF030"},
    {std::string(prefix_key) + std::string(prefix_key) + "1", "GA049"},
};

TEST_F(Prompts, TurnTheKeyPressedIntoAReference) {
    for (const KeyAnswerCase& c : key_answer_cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        fresh_editor();
        EXPECT_EQ(expand(":K!'Key: '/x/.", c.keys), ":K" + std::string(c.reference) + "/x/.");
        EXPECT_FALSE(editor.aborted);
    }
}

TEST_F(Prompts, ShowTheKeyPromptInBoldUntilTheNextKey) {
    set_cursor(5, 9);
    expand("!'Key to define: '", "\r");
    EXPECT_EQ(message_line(), "Key to define:");
    EXPECT_EQ(editor.terminal.screen.renditions[message_row()][0], bold_rendition);
    EXPECT_TRUE(editor.message_pending);
    EXPECT_EQ(editor.terminal.cursor_row, 5);
    EXPECT_EQ(editor.terminal.cursor_col, 9);
    EXPECT_EQ(editor.terminal.rendition, 0);
}

TEST_F(Prompts, KeepDoubledPromptCharactersAsText) {
    EXPECT_EQ(expand(":I/!!?" "?/.", ""), ":I/!?/.");
    EXPECT_EQ(expand("!!!'K'", "\t"), "!A009");
    EXPECT_FALSE(editor.aborted);
}

TEST_F(Prompts, AskAllKeyPromptsBeforeTheFirstTextPrompt) {
    // The first key goes to the key prompt although the text prompt comes first.
    EXPECT_EQ(expand("?'Text: '-!'Key: '", "\r" "ab\r"), "ab-A013");
}

TEST_F(Prompts, NeverSearchAnAnswerForPrompts) {
    EXPECT_EQ(expand("?'T: '?'U: '", "!x?\r" "y\r"), "!x?y");
    EXPECT_EQ(expand("?/T/", std::string(prefix_key) + "?" + "\r"), "");  // GA063 is empty
}

struct BrokenPromptCase {
    std::string_view text;
    std::string keys;
};

const BrokenPromptCase broken_prompt_cases[] = {
    {":K!", ""},
    {"!'Key: ", ""},
    {"?", ""},
    {":I/?'Text: /.", ""},
    {"?'T: ' !'K", ""},  // the key prompt is broken before any text is asked
};

TEST_F(Prompts, ReportAMissingDelimiter) {
    for (const BrokenPromptCase& c : broken_prompt_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        fresh_editor();
        expand(c.text, c.keys);
        EXPECT_EQ(message_line(), "Missing delimiter");
        EXPECT_TRUE(editor.aborted);
    }
}

TEST_F(Prompts, TakeTypedTextWithDelete) {
    EXPECT_EQ(expand(":I/?'Text: '/.", "\x7f" "abx\x7f" "c\r"), ":I/abc/.");
    EXPECT_EQ(message_line(), "Text: abc");
    EXPECT_EQ(editor.terminal.screen.renditions[message_row()][0], bold_rendition);
    EXPECT_EQ(editor.terminal.screen.renditions[message_row()][6], 0);
}

TEST_F(Prompts, ShowControlCharactersByNameAndDeleteThemWhole) {
    EXPECT_EQ(expand("?'T: '", "a\x01\tb\r"), "a\x01\tb");
    EXPECT_EQ(message_line(), "T: a<SOH><HT>b");
    EXPECT_EQ(expand("?'T: '", "a\x01\x7f" "b\r"), "ab");
    EXPECT_EQ(message_line(), "T: ab");
}

// In UTF-8 text the prompt and the answer are shown by characters, one cell each here,
// and DEL takes back a whole character of the answer.
TEST_F(Prompts, ShowUtf8PromptsAndAnswersByCharacter) {
    set_text_mode(TextMode::utf8);
    EXPECT_EQ(expand("?'W\u00f6rt: '", "\u65e5\x7f\u00e9\r"), "\u00e9");
    const auto& row = editor.terminal.screen.characters[message_row()];
    const std::u32string shown(row.begin(), row.begin() + 8);
    EXPECT_EQ(shown, U"W\u00f6rt: \u00e9 ");
    set_text_mode(TextMode::latin1);
}

TEST_F(Prompts, AreCancelledByControlU) {
    expand(":I/?'Text: '/.", "abc\x15");
    EXPECT_EQ(message_line(), "Cancelled");
    EXPECT_TRUE(editor.aborted);
}

TEST_F(Prompts, EndTextInputWithFunctionKeys16And48) {
    EXPECT_EQ(expand("?'T: '.", "ab" + std::string(keypad_enter)), "ab.");
    EXPECT_EQ(expand("?'T: '.", "cd" + std::string(function_key_16)), "cd.");
    EXPECT_EQ(expand("?'T: '.", "ef" + std::string(prefix_key) + std::string(keypad_enter)), "ef.");
}

TEST_F(Prompts, InsertTheDefinitionOfAFunctionKeyTyped) {
    append_stored_text(key_entry(KeyTable::f, 30), ":NL.");
    append_stored_text(key_entry(KeyTable::gf, 30), "-@W.");
    append_stored_text(key_entry(KeyTable::ga, 'W'), "@W");
    const std::string keys = "x" + std::string(right_arrow) + std::string(prefix_key) +
                             std::string(right_arrow) + std::string(prefix_key) + "w" + "\r";
    EXPECT_EQ(expand("?'Definition: '", keys), "x:NL.-@W.@W");
    EXPECT_EQ(message_line(), "Definition: x:NL.-@W.@W");
    // Its characters are ordinary input then: DEL takes them back one by one.
    EXPECT_EQ(expand("?'D: '", std::string(right_arrow) + "\x7f\x7f\r"), ":N");
}

TEST_F(Prompts, InsertNothingForAFunctionKeyNeverDefined) {
    EXPECT_EQ(expand("?'T: '", std::string(right_arrow) + "a\r"), "a");
    EXPECT_FALSE(editor.aborted);
}

TEST_F(Prompts, TypeAKeyDefinitionIntoTheCommandText) {
    append_stored_text(key_entry(KeyTable::a, 1), "@C\x02.");
    set_com("ab");
    seek(com_buffer, 2);
    set_cursor(message_row(), 1);
    type_key_definition(KeyTable::a, 1);
    EXPECT_EQ(com_text(), "a@C\x02.b");
    EXPECT_EQ(com_buffer.position, 6);
    EXPECT_EQ(message_line(), "@C<STX>.");
}

}  // namespace
}  // namespace vorn::command_test
