// Choosing from the menus: the lines each menu shows, the letters that choose an item or
// wait for more, the keys that only ring the bell, and the way back to the main menu.
#include <string>
#include <string_view>

#include "core/editor_state.h"
#include "menu/menu.h"
#include "menu_fixture.h"

namespace vorn::menu_test {
namespace {

class MenuChoice : public MenuTest {};

struct ShownCase {
    std::string_view keys;   // typed after "CM"
    std::string_view line;   // row 23 while the menu waits
};

constexpr ShownCase shown_cases[] = {
    {"", main_menu_line},
    {"d", entity_menu_line},
    {"g", entity_menu_line},
    {"m", entity_menu_line},
    {"mf", find_menu_line},
    {"u", undelete_menu_line},
    {"fi", file_menu_line},
    // "Quit" in a sub-menu, and the sub-menus' own items, bring the main menu back
    {"dq", main_menu_line},
    {"mfq", main_menu_line},
    {"uq", main_menu_line},
    {"fiq", main_menu_line},
    {"uc", main_menu_line},
    // "Repeat", "Begin" and "End" show the entity menu again
    {"mb", entity_menu_line},
    {"me", entity_menu_line},
    {"mrep\r", entity_menu_line},
};

TEST_F(MenuChoice, ShowsEachMenuOnTheSeparatorLine) {
    for (const ShownCase& c : shown_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.keys)));
        fresh_editor();
        start("one |two three\n");
        EXPECT_FALSE(run_with_keys(c.keys));
        EXPECT_EQ(row_text(23), c.line);
        EXPECT_FALSE(editor.aborted);
        EXPECT_TRUE(editor.prompt_arguments);
    }
}

struct ChoiceCase {
    std::string_view keys;    // typed after "CM"; the menu waits after them
    std::string_view line;    // row 23
    std::string_view echo;    // row 24
    std::size_t bells;
};

constexpr ChoiceCase choice_cases[] = {
    // F fits "File" and "Forward": echoed, and the next letter decides
    {"f", main_menu_line, "F", 0},
    {"F", main_menu_line, "F", 0},
    {"fx", main_menu_line, "F", 1},
    {"fxi", file_menu_line, "", 1},
    // a letter that fits nothing is taken back
    {"z", main_menu_line, "", 1},
    {"zd", entity_menu_line, "", 1},
    // DEL erases the echoed letter, and the next one is matched afresh
    {"f\x7f", main_menu_line, "", 0},
    {"f\x7fg", entity_menu_line, "", 0},
    {"\x7f", main_menu_line, "", 0},
    // keys that are no letters to type ring the bell and are ignored
    {"\r", main_menu_line, "", 1},
    {" ", main_menu_line, "", 1},
    {"\x01", main_menu_line, "", 1},
    {"\x1b[A", main_menu_line, "", 1},
    {"\xe9", main_menu_line, "", 1},
    {"f\r", main_menu_line, "F", 1},
    // a key after the prefix key, even a letter
    {"\x1bOPd", main_menu_line, "", 1},
    // the entity menu: P and A wait ("Page", "Par"), R and E wait ("Repeat", "Reg")
    {"dp", entity_menu_line, "P", 0},
    {"dpa", entity_menu_line, "PA", 0},
    {"dre", entity_menu_line, "RE", 0},
    {"drex", entity_menu_line, "RE", 1},
    {"dpa\x7f", entity_menu_line, "P", 0},
    // the undelete menu: P, A, S choose "Paste", the first two only wait
    {"upa", undelete_menu_line, "PA", 0},
    {"upas", main_menu_line, "", 0},
    // the find menu: labels with a space in them
    {"dfs", main_menu_line, "", 0},
};

TEST_F(MenuChoice, ChoosesWhenTheLettersFitOneItem) {
    for (const ChoiceCase& c : choice_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.keys)));
        fresh_editor();
        start("one |two three\n");
        EXPECT_FALSE(run_with_keys(c.keys));
        EXPECT_EQ(row_text(23), c.line);
        std::string message_row(c.echo);
        message_row.resize(80 - menu_hint.size(), ' ');
        EXPECT_EQ(row_text(24), message_row + std::string(menu_hint));
        EXPECT_EQ(bells(), c.bells);
    }
}

struct LeaveCase {
    std::string_view keys;
    std::int16_t direction_before;
    std::int16_t direction_after;
    bool aborted;             // after "CM": the rest of the command text is not run
};

constexpr LeaveCase leave_cases[] = {
    {"q", 1, 1, true},
    {"fo", -1, 1, false},
    {"r", 1, -1, false},
    {"dqgqmqfiqq", 1, 1, true},
    {"mfqr", 1, -1, false},
};

TEST_F(MenuChoice, LeavesThroughTheMainMenuOnly) {
    for (const LeaveCase& c : leave_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.keys)));
        fresh_editor();
        start("one |two three\n");
        editor.direction = c.direction_before;
        ASSERT_TRUE(run_with_keys(c.keys, ":CM:I/x/"));
        EXPECT_EQ(editor.direction, c.direction_after);
        EXPECT_EQ(editor.aborted, c.aborted);
        EXPECT_EQ(shown(), c.aborted ? "one |two three\n" : "one x|two three\n");
        // the separator bar again, and the message line blank
        EXPECT_EQ(row_text(23), "");
        for (int column = 1; column <= editor.terminal.screen_width; ++column)
            EXPECT_EQ(editor.terminal.screen.renditions[23][column - 1], 8) << "column " << column;
        EXPECT_EQ(row_text(24), "");
        EXPECT_FALSE(editor.prompt_arguments);
    }
}

// An error ends only the menu it happened in; the abort flag it set is cleared when the
// main menu is shown again, so the next choice works.
TEST_F(MenuChoice, ClearsTheAbortFlagEachTimeAMenuIsShown) {
    start("one |two three\n");
    EXPECT_FALSE(run_with_keys("dm2\r"));
    EXPECT_EQ(row_text(23), main_menu_line);
    EXPECT_EQ(row_text(24), "Mark not set");
    EXPECT_FALSE(editor.aborted);
    EXPECT_EQ(shown(), "one |two three\n");

    fresh_editor();
    start("one |two three\n");
    ASSERT_TRUE(run_with_keys("dm2\rgwfo"));
    EXPECT_EQ(register_text(word_register), "two ");
    EXPECT_FALSE(editor.aborted);
}

// A command file run from the file menu may open the menus itself; the outer menus keep
// asking for their arguments on the message line.
TEST_F(MenuChoice, NestedMenusKeepPromptingForTheOuterOnes) {
    editor.prompt_arguments = true;
    ASSERT_TRUE(run_with_keys("fo"));
    EXPECT_TRUE(editor.prompt_arguments);
}

// A menu of a test's own: the handler runs once per choice, and menu_again brings the menu
// back as often as a handler asks.
int chosen_times = 0;
void choose_again_twice() {
    ++chosen_times;
    editor.menu.menu_again = chosen_times < 3;
}
void choose_and_fail() {
    ++chosen_times;
    editor.aborted = true;
    editor.menu.menu_again = true;
}
void choose_nothing_more() {}

constexpr MenuItem own_menu[] = {
    {"Again", choose_again_twice},
    {"Fail", choose_and_fail},
    {"Stop", choose_nothing_more},
};

TEST_F(MenuChoice, ShowsTheMenuAgainWhileTheHandlerAsks) {
    chosen_times = 0;
    fake_platform::type("aaa");
    run_menu(own_menu);
    EXPECT_EQ(chosen_times, 3);
    EXPECT_FALSE(editor.menu.menu_again);
    EXPECT_EQ(fake_platform::unread_key_bytes(), 0u);

    chosen_times = 0;
    fake_platform::type("ffs");
    run_menu(own_menu);
    EXPECT_EQ(chosen_times, 2);
    EXPECT_FALSE(editor.aborted);  // cleared when the menu was shown after each failure
    EXPECT_EQ(row_text(23), "Select: Again Fail Stop");
}

}  // namespace
}  // namespace vorn::menu_test
