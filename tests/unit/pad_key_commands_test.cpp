// Key references in command text and the commands that move definitions: "K", "LK", "SK".
#include <optional>
#include <string>
#include <string_view>

#include "interpreter_fixture.h"

namespace vorn::command_test {
namespace {

// Runs command text through the interpreter and checks how key references are read and how
// definitions get into and out of the PAD. The reference table tests the reader alone. The other
// tests run whole commands: K takes the definition from the command text, LK takes it from the
// current buffer, and SK inserts it at the cursor. Results are read back through the key's table
// entry and, where leftovers matter, from the PAD buffer itself.
class KeyCommands : public CommandTest {
protected:
    static std::string definition(KeyTable table, std::int16_t index) {
        return stored_text(key_entry(table, index));
    }
};

struct ReferenceCase {
    std::string_view text;
    KeyTable table;
    std::int16_t number;
    std::string_view message;  // "" for a good reference
};

// A wrong character counts before a missing one, so "A01" is incomplete but "A0x3" is a syntax
// error. The range matters once three digits are there, as in "A128". "A013:NL" shows that text
// after the third digit does no harm.
constexpr ReferenceCase reference_cases[] = {
    {"A013", KeyTable::a, 13, ""},
    {"A127", KeyTable::a, 127, ""},
    {"F000", KeyTable::f, 0, ""},
    {"F048", KeyTable::f, 48, ""},
    {"GA065", KeyTable::ga, 65, ""},
    {"GF048", KeyTable::gf, 48, ""},
    {"A013:NL", KeyTable::a, 13, ""},
    {"", KeyTable::a, 0, "Incomplete command"},
    {"G", KeyTable::a, 0, "Incomplete command"},
    {"A", KeyTable::a, 0, "Incomplete command"},
    {"A01", KeyTable::a, 0, "Incomplete command"},
    {"X013", KeyTable::a, 0, "Command syntax error"},
    {"a013", KeyTable::a, 0, "Command syntax error"},
    {"g", KeyTable::a, 0, "Command syntax error"},
    {"GX065", KeyTable::a, 0, "Command syntax error"},
    {"A0x3", KeyTable::a, 0, "Command syntax error"},
    {"A128", KeyTable::a, 0, "Bad key number"},
    {"GA999", KeyTable::a, 0, "Bad key number"},
    {"F049", KeyTable::a, 0, "Bad key number"},
    {"GF100", KeyTable::a, 0, "Bad key number"},
};

TEST_F(KeyCommands, ReadKeyReferences) {
    for (const ReferenceCase& c : reference_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        fresh_editor();
        set_com(c.text);
        const std::optional<KeyReference> key = read_key_reference();
        EXPECT_EQ(message_line(), c.message);
        ASSERT_EQ(key.has_value(), c.message.empty());
        if (key) {
            EXPECT_EQ(key->table, c.table);
            EXPECT_EQ(key->number, c.number);
        }
    }
}

TEST_F(KeyCommands, DefineAKeyFromTheCommandText) {
    // The character after the number is the delimiter, so the definition ends at the second slash,
    // and :M then runs as a command and sets mark 1 at position 1.
    run(":KA001/:NL./:M");
    EXPECT_EQ(definition(KeyTable::a, 1), ":NL.");
    EXPECT_EQ(state().marks[1], 1);  // interpretation goes on after the definition

    run(":KGF048X+@W.X");
    run(":KA001//");  // an empty definition leaves the key unprogrammed
    EXPECT_EQ(key_entry(KeyTable::a, 1).length, 0);
    EXPECT_EQ(definition(KeyTable::gf, 48), "+@W.");
    EXPECT_EQ(text_of(pad_buffer), "+@W.");
}

TEST_F(KeyCommands, ChangeNothingOnABrokenDefinition) {
    run(":KA001/old/");
    // ":KA001/new" lacks only its closing delimiter. The old text must survive that too, so it may
    // not be given up before the whole definition has been read.
    for (const std::string_view broken : {":K", ":KA00", ":KA001", ":KA001/new", ":KB001/new/", ":KA200/new/"}) {
        SCOPED_TRACE(std::string(broken));
        run(broken);
        EXPECT_TRUE(editor.aborted);
        EXPECT_EQ(definition(KeyTable::a, 1), "old");
        EXPECT_EQ(text_of(pad_buffer), "old");
    }
    run(":KA001");
    EXPECT_EQ(message_line(), "Incomplete command");
}

TEST_F(KeyCommands, LoadTheWholeBufferIntoAKey) {
    set_text(":NL.\n", 3);
    run(":LKGA065");
    EXPECT_EQ(definition(KeyTable::ga, 65), ":NL.\n");  // the line break stays: incomplete
    EXPECT_EQ(editor.position, 3);
    EXPECT_FALSE(state().modified);
    EXPECT_EQ(current_text(), ":NL.\n");
}

TEST_F(KeyCommands, LoadKeysOfAnyLength) {
    std::string long_text;
    for (int i = 0; i < 800; ++i) long_text += "@C";
    set_text(long_text);
    run(":LKF030");
    EXPECT_EQ(definition(KeyTable::f, 30), long_text);
}

TEST_F(KeyCommands, RefuseBadReferencesBeforeLoadingOrShowing) {
    set_text("text");
    for (const std::string_view c : {":LK", ":LKX013", ":LKA128", ":SK", ":SKX013", ":SKF049"}) {
        SCOPED_TRACE(std::string(c));
        fresh_editor();
        set_text("text");
        run(c);
        EXPECT_TRUE(editor.aborted);
        // The editor is fresh, so text in the PAD would mean that something was stored before the
        // reference was refused.
        EXPECT_EQ(pad_buffer.length, 0);
        EXPECT_EQ(current_text(), "text");
    }
    run(":LK");
    EXPECT_EQ(message_line(), "Incomplete command");
    run(":LKX013");
    EXPECT_EQ(message_line(), "Command syntax error");
}

TEST_F(KeyCommands, ShowAKeyAtTheCursor) {
    set_text("first line\nsecond\n");
    run(":LKA001");
    set_text("ab\ncd\n", 2);
    state().marks[1] = 5;
    run(":SKA001");
    EXPECT_EQ(current_text(), "afirst line\nsecond\nb\ncd\n");
    EXPECT_EQ(editor.position, 2);  // before the shown text
    // The shown text is 18 bytes long and goes in at position 2, before the mark, which moves from
    // 5 to 23.
    EXPECT_EQ(state().marks[1], 23);
    EXPECT_TRUE(state().modified);
    // The cursor stays on "afirst line", so the second shown line belongs on the screen row below.
    const ScreenRow& row = editor.terminal.screen.characters[editor.display.cursor_line_row + 1];
    EXPECT_EQ(std::string(row.begin(), row.begin() + 6), "second");
}

TEST_F(KeyCommands, ShowNothingForAnUnprogrammedKey) {
    set_text("ab", 2);
    // A key without a definition is not an error; nothing is inserted and the buffer stays
    // unmodified.
    run(":SKA001");
    EXPECT_EQ(current_text(), "ab");
    EXPECT_FALSE(editor.aborted);
    EXPECT_FALSE(state().modified);
}

TEST_F(KeyCommands, KeepOtherKeysWhenOneIsRedefined) {
    run(":KA001/one/:KA002/two/:KA003/three/");
    // The text grows from 3 to 17 bytes, so a text stored behind it has to be found at its new
    // place in the PAD.
    run(":KA002/a much longer two/");
    EXPECT_EQ(definition(KeyTable::a, 1), "one");
    EXPECT_EQ(definition(KeyTable::a, 2), "a much longer two");
    EXPECT_EQ(definition(KeyTable::a, 3), "three");
}

}  // namespace
}  // namespace vorn::command_test
