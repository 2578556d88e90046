// What the menus' items do: moving over, deleting and copying the entity chosen from the
// entity menu with its count and direction, undeleting a register, the file commands, and
// the count typed on the message line.
#include <string>
#include <string_view>

#include "command/command.h"
#include "core/editor_state.h"
#include "files_fixture.h"
#include "menu/menu.h"
#include "menu_fixture.h"

namespace vorn::menu_test {
namespace {

class MenuActions : public MenuTest {};

constexpr int no_register = -1;

struct ActionCase {
    std::string_view start;
    std::string_view keys;      // typed after "CM", leaving the menus with "Forward"
    std::string_view expected;  // the text and cursor afterwards
    int register_number;        // the register the action filled; no_register: none
    std::string_view register_text;
    bool modified;
};

constexpr ActionCase action_cases[] = {
    // "Move": the entity with the count and direction "Repeat", "Begin" and "End" left
    {"|one two three four five\n", "mwfo", "one |two three four five\n", no_register, "", false},
    {"|one two three four five\n", "mrep3\rwfo", "one two three |four five\n", no_register, "", false},
    {"|one two three four five\n", "mrep12\x7f\rwfo", "one |two three four five\n", no_register, "", false},
    {"|one two three four five\n", "mrep3\x7f\rwfo", "one |two three four five\n", no_register, "", false},
    {"|one two three four five\n", "mrep12\x15wfo", "one |two three four five\n", no_register, "", false},
    {"one two |three\n", "mbwfo", "one |two three\n", no_register, "", false},
    {"one two |three\n", "mbewfo", "one two three|\n", no_register, "", false},
    {"ab\ncd|ef\ngh\n", "mblfo", "ab\n|cdef\ngh\n", no_register, "", false},
    {"ab\ncd|ef\ngh\n", "mlfo", "ab\ncdef|\ngh\n", no_register, "", false},
    {"ab\ncd|ef\ngh\n", "mdfo", "ab\ncdef\ngh\n|", no_register, "", false},
    {"ab\ncd|ef\ngh\n", "mbdfo", "|ab\ncdef\ngh\n", no_register, "", false},
    {"ab|cdef\n", "mrep3\rcfo", "abcde|f\n", no_register, "", false},
    {"one. Two. |Three.\n", "mbsfo", "one. |Two. Three.\n", no_register, "", false},
    // "Del": into the register of the entity's kind
    {"one |two three\n", "dwfo", "one |three\n", word_register, "two ", true},
    {"one |two three\n", "drep2\rwfo", "one |\n", word_register, "two three", true},
    {"ab|cdef\n", "dcfo", "ab|def\n", character_register, "c", true},
    {"ab\ncd|ef\ngh\n", "dlfo", "ab\ncd|\ngh\n", line_register, "ef", true},
    {"ab\ncd|ef\ngh\n", "dbdfo", "|ef\ngh\n", other_register, "ab\ncd", true},
    {"ab\ncd|ef\ngh\n", "dm3\rfo", "ab\n|ef\ngh\n", other_register, "cd", true},
    {"one two. |Three four. Five.\n", "dsfo", "one two. |Five.\n", sentence_register,
     "Three four. ", true},
    // "Get": copied, the text and its modified flag unchanged
    {"one |two three\n", "gwfo", "one |two three\n", word_register, "two ", false},
    {"ab\ncd|ef\ngh\n", "gbdfo", "ab\ncd|ef\ngh\n", other_register, "ab\ncd", false},
    // "Undel": the register once at the cursor, which stays before it
    {"one |three\n", "uwfo", "one |<5>\n.three\n", word_register, "<5>\n.", true},
    {"ab|\n", "ucfo", "ab|<1>\n.\n", character_register, "<1>\n.", true},
    {"ab|\n", "ulfo", "ab|<2>\n.\n", line_register, "<2>\n.", true},
    {"ab|\n", "uofo", "ab|<3>\n.\n", other_register, "<3>\n.", true},
    {"ab|\n", "upagfo", "ab|<8>\n.\n", page_register, "<8>\n.", true},
    {"ab|\n", "uparfo", "ab|<7>\n.\n", paragraph_register, "<7>\n.", true},
    {"ab|\n", "upasfo", "ab|<4>\n.\n", select_register, "<4>\n.", true},
    {"ab|\n", "usfo", "ab|<9>\n.\n", sentence_register, "<9>\n.", true},
    // an entity that fails reports itself, and the item that opened the menu does nothing
    {"ab|\n", "drep5\rcfo", "ab|\n", character_register, "<1>\n.", false},
    {"ab|\n", "dm2\rfo", "ab|\n", other_register, "<3>\n.", false},
    {"ab|\n", "dqfo", "ab|\n", other_register, "<3>\n.", false},
    {"ab|\n", "mfqfo", "ab|\n", no_register, "", false},
    // "Find": the search string again, or a new one asked for on the message line
    {"|xyz abc xyz abc\n", "mfsfo", "xyz abc |xyz abc\n", no_register, "", false},
    {"|xyz abc xyz abc\n", "mfnabc\rfo", "xyz |abc xyz abc\n", no_register, "", false},
    {"|xyz abc xyz abc xyz\n", "drep2\rfsfo", "|xyz\n", other_register, "xyz abc xyz abc ", true},
};

TEST_F(MenuActions, DoWhatTheirItemsSay) {
    for (const ActionCase& c : action_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.start)) + " " +
                     ::testing::PrintToString(std::string(c.keys)));
        fresh_editor();
        fill_registers();
        // The search string is xyz, the one "Same String" finds.
        append_stored_text(editor.command.text_registers[search_register], "xyz");
        start(c.start);
        state().marks[3] = 4;
        ASSERT_TRUE(run_with_keys(c.keys));
        EXPECT_EQ(shown(), c.expected);
        if (c.register_number != no_register) {
            EXPECT_EQ(register_text(c.register_number), c.register_text);
        }
        EXPECT_EQ(state().modified, c.modified);
        EXPECT_FALSE(editor.aborted);
        expect_cursor_consistent();
    }
}

// Every register but the one an action names keeps what it held.
TEST_F(MenuActions, LeaveTheOtherRegistersAlone) {
    struct Case {
        std::string_view keys;
        int changed;
    };
    for (const Case& c : {Case{"dwfo", word_register}, Case{"gcfo", character_register},
                          Case{"dlfo", line_register}, Case{"uwfo", no_register}}) {
        SCOPED_TRACE(std::string(c.keys));
        fresh_editor();
        fill_registers();
        start("one |two three\n");
        ASSERT_TRUE(run_with_keys(c.keys));
        for (int r = 0; r < text_register_count; ++r) {
            if (r == c.changed) continue;
            EXPECT_EQ(register_text(r), filler(r)) << "register " << r;
        }
        expect_pad_holds_only_registers();
    }
}

// "Del" and "Get" on the select range take it into register 4 and, unlike the delete
// commands, leave the select point set.
TEST_F(MenuActions, KeepTheSelectPointAfterTheSelectRange) {
    start("ab|cdef\n");
    select_point() = 5;
    ASSERT_TRUE(run_with_keys("gregfo"));
    EXPECT_EQ(register_text(select_register), "cd");
    EXPECT_EQ(select_point(), 5);
    ASSERT_TRUE(run_with_keys("dregfo"));
    EXPECT_EQ(shown(), "ab|ef\n");
    EXPECT_EQ(register_text(select_register), "cd");
    EXPECT_EQ(select_point(), 3);
}

// Each deletion starts a fresh entity: the ends of the buffer and marks, which set no kind
// of their own, delete into register 3 even after a word was deleted into register 5.
TEST_F(MenuActions, DeleteTheBufferEndsIntoTheOtherRegisterWhateverCameBefore) {
    fill_registers();
    start("one |two three\n");
    ASSERT_TRUE(run_with_keys("dwdbdfo"));
    EXPECT_EQ(shown(), "|three\n");
    EXPECT_EQ(register_text(word_register), "two ");
    EXPECT_EQ(register_text(other_register), "one ");
}

// "Move" with a search after a search movement: "Reg" is the text just found, as after a
// search key.
TEST_F(MenuActions, TakeTheSelectRangeOfTheTextJustFound) {
    start("|one two one\n");
    append_stored_text(editor.command.text_registers[search_register], "two");
    run("+@N");
    ASSERT_EQ(shown(), "one |two one\n");
    ASSERT_TRUE(run_with_keys("gregfo"));
    EXPECT_EQ(register_text(select_register), "two");
}

TEST_F(MenuActions, RunTheFileCommandsWithTheirNamesAskedFor) {
    files_test::write_file_bytes("insert.txt", "inserted\n");
    start("ab|\n");
    ASSERT_TRUE(run_with_keys("figinsert.txt\rfo"));
    EXPECT_EQ(shown(), "ab|inserted\n\n");
    ASSERT_TRUE(run_with_keys("fisout.txt\rfo"));
    EXPECT_EQ(files_test::read_file("out.txt"), "abinserted\n\n");
    // A save under another name left the changes unsaved: editing another file asks.
    ASSERT_TRUE(run_with_keys("fiedout.txt\rnfo"));
    EXPECT_EQ(shown(), "|abinserted\n\n");
    EXPECT_EQ(state().input_name, "out.txt");
    // The file's own arguments are read from its lines, not asked for.
    files_test::write_file_bytes("commands.txt", "120:CH:I/yz/\n");
    ASSERT_TRUE(run_with_keys("fiexcommands.txt\rfo"));
    EXPECT_EQ(shown(), "xyz|abinserted\n\n");
}

// The count typed for "Repeat" and "Mark": digits in bold on row 24, which stay until the
// next key; keys that are no part of a count ring the bell.
struct CountCase {
    std::string_view keys;      // ended by Return or ^U
    std::int32_t count;
    std::string_view shown;     // row 24 afterwards
    std::size_t bells;
};

constexpr CountCase count_cases[] = {
    {"\r", 1, "", 0},
    {"7\r", 7, "7", 0},
    {"042\r", 42, "042", 0},
    {"12\x7f\r", 1, "1", 0},
    {"1\x7f\r", 1, "", 0},
    {"\x7f\x7f" "5\r", 5, "5", 0},
    {"12\x7f" "3\r", 13, "13", 0},
    {"99\x15", 1, "", 0},
    {"x4\x1b[A\x1bOR" "5\r", 45, "45", 3},
    {"2147483647\r", 2147483647, "2147483647", 0},
    {"2147483648\r", 214748364, "214748364", 1},
    {"9999999999\r", 999999999, "999999999", 1},
};

TEST_F(MenuActions, ReadTheCountOnTheMessageLine) {
    for (const CountCase& c : count_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.keys)));
        fresh_editor();
        start("ab|c\n");
        set_cursor(12, 3);
        set_rendition(4);
        bells();
        fake_platform::type(c.keys);
        read_menu_count();
        EXPECT_EQ(editor.count_argument, c.count);
        EXPECT_EQ(row_text(24), c.shown);
        for (std::size_t column = 1; column <= c.shown.size(); ++column)
            EXPECT_EQ(editor.terminal.screen.renditions[24][column - 1], 1) << "column " << column;
        EXPECT_EQ(bells(), c.bells);
        EXPECT_EQ(editor.terminal.cursor_row, 12);
        EXPECT_EQ(editor.terminal.cursor_col, 3);
        EXPECT_EQ(editor.terminal.rendition, 4);
        EXPECT_EQ(editor.message_pending, c.keys.back() == '\r');
        EXPECT_EQ(fake_platform::unread_key_bytes(), 0u);
    }
}

}  // namespace
}  // namespace vorn::menu_test
