// The entity "F" (a new search string, then a search), "N" with its counts as movements of
// the command language, and "REP", which replaces the text a search movement has just found
// with the paste register.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "fake_platform.h"
#include "movement/movement.h"
#include "search_fixture.h"

namespace vorn::search_test {
namespace {

class FindEntity : public SearchTest {};

TEST_F(FindEntity, TakesANewStringInPlaceOfTheOldAndSearches) {
    fill_registers();
    start("|one Two three two");
    run("@F/two/");
    expect_cursor_at("one |Two three two");
    EXPECT_EQ(register_text(search_register), "two");
    EXPECT_EQ(editor.movement.entity_index, EntityKind::search);
    run("@F/THREE/");
    expect_cursor_at("one Two |three two");
    EXPECT_EQ(register_text(search_register), "THREE");
    // The old strings left the PAD; every other register kept its text.
    expect_pad_holds_only_registers();
    for (int r = 1; r < text_register_count; ++r) EXPECT_EQ(register_text(r), filler(r)) << r;
}

TEST_F(FindEntity, AnEmptyStringSearchesForTheOldOne) {
    start("|ab ab ab");
    run("@F/ab/");
    run("@F//");
    expect_cursor_at("ab ab |ab");
    EXPECT_EQ(register_text(search_register), "ab");
    run("-@F::");  // any delimiter; reverse
    expect_cursor_at("ab |ab ab");
}

TEST_F(FindEntity, CountsAndDirectionApplyToTheSearch) {
    start("a|b\nab\nab\nab");
    run("2@F/AB/");
    expect_cursor_at("ab\nab\n|ab\nab");
    run("-2@F//");
    expect_cursor_at("|ab\nab\nab\nab");
}

struct ArgumentFailure {
    std::string_view commands;
    std::string_view message;
};

constexpr ArgumentFailure argument_failures[] = {
    {"@F/ab", "Missing delimiter"},
    {"@F", "Missing delimiter"},
};

TEST_F(FindEntity, AnArgumentErrorEndsItBeforeTheSearch) {
    for (const ArgumentFailure& c : argument_failures) {
        SCOPED_TRACE(std::string(c.commands));
        fresh_editor();
        start("|xy ab ab");
        set_search("xy");
        run(c.commands);
        expect_cursor_at("|xy ab ab");
        EXPECT_EQ(message_line(), c.message);
        EXPECT_EQ(register_text(search_register), "xy");
        EXPECT_NE(editor.movement.entity_index, EntityKind::search);
    }
    fresh_editor();
    start("|ab");
    run("@F/" + std::string(200, 'x') + "/");
    EXPECT_EQ(message_line(), "Too long command argument");
    EXPECT_EQ(editor.command.text_registers[search_register].length, 0);
}

TEST_F(FindEntity, AFailedSearchKeepsTheNewString) {
    start("ab|c");
    run("@F/zz/");
    EXPECT_EQ(message_line(), "End of buffer reached");
    expect_cursor_at("ab|c");
    EXPECT_EQ(register_text(search_register), "zz");
    EXPECT_EQ(editor.command.last_command_kind, CommandKind::none);  // nothing to undo
}

// From the menus the string is typed on the message line after "String: ".
TEST_F(FindEntity, AsksOnTheMessageLineWhenArgumentsArePrompted) {
    start("|one two");
    editor.prompt_arguments = true;
    fake_platform::type("TWO\r");
    run("@F");
    expect_cursor_at("one |two");
    EXPECT_EQ(message_line(), "String: TWO");
    EXPECT_EQ(register_text(search_register), "TWO");
    fake_platform::type("x\x15");  // ^U cancels: no search
    run("@F");
    EXPECT_EQ(message_line(), "Cancelled");
    expect_cursor_at("one |two");
    EXPECT_EQ(register_text(search_register), "TWO");
}

// A search movement is recorded like any other: "UM" can take it back.
TEST_F(FindEntity, IsRecordedAsAMovement) {
    start("|ab\ncd\nef");
    run("@F/EF/");
    EXPECT_EQ(editor.command.last_command_kind, CommandKind::movement);
    EXPECT_EQ(editor.command.last_move_distance, 6);
    EXPECT_EQ(editor.command.last_move_lines, 2);
    run("-@N");
    EXPECT_EQ(editor.command.last_command_kind, CommandKind::none);  // it failed: nothing to undo
}

struct ReplaceCase {
    std::string_view before;
    std::string_view commands;
    std::string_view after;
    std::string_view replaced;  // register 3 afterwards
};

// Register 0 holds "ab", register 4 "XY".
// clang-format off
constexpr ReplaceCase replace_cases[] = {
    {"|x aB y ab", "@N:REP", "x |XY y ab", "aB"},
    {"x ab y Ab|", "-@N:REP", "x ab y |XY", "Ab"},
    {"|x ab\ny ab", "2@N:REP", "x ab\ny |XY", "ab"},
    {"|ab ab ab", "@N:REP@N:REP", "ab XY |XY", "ab"},  // each after its own search
};
// clang-format on

class ReplaceFound : public SearchTest {};

TEST_F(ReplaceFound, PutsThePasteRegisterInPlaceOfTheTextJustFound) {
    for (const ReplaceCase& c : replace_cases) {
        SCOPED_TRACE(std::string(c.before) + " " + std::string(c.commands));
        fresh_editor();
        fill_registers();
        set_search("ab");
        set_register(select_register, "XY");
        start(c.before);
        run(c.commands);
        EXPECT_FALSE(editor.aborted) << message_line();
        expect_cursor_at(c.after);
        EXPECT_EQ(register_text(other_register), c.replaced);
        EXPECT_EQ(register_text(select_register), "XY");
        EXPECT_TRUE(state().modified);
        expect_pad_holds_only_registers();
    }
}

TEST_F(ReplaceFound, AnEmptyPasteRegisterDeletesTheFind) {
    start("|x ab\ncd y");
    set_search("B\nC");
    run("@N:REP");
    expect_cursor_at("x a|d y");
    EXPECT_EQ(register_text(other_register), "b\nc");
}

// Only directly after a search movement: a command or another movement between, or a search
// that failed, leaves nothing found.
struct NotSearchCase {
    std::string_view commands;
    std::string_view text_after;
};

constexpr NotSearchCase not_search_cases[] = {
    {":REP", "x ab ab"},
    {"@W:REP", "x ab ab"},
    {"@N@C:REP", "x ab ab"},
    {"@N:I/z/:REP", "x zab ab"},
};

TEST_F(ReplaceFound, ReportsWhenTheLastCommandWasNotASearch) {
    for (const NotSearchCase& c : not_search_cases) {
        SCOPED_TRACE(std::string(c.commands));
        fresh_editor();
        set_search("ab");
        set_register(select_register, "XY");
        start("|x ab ab");
        run(c.commands);
        EXPECT_EQ(message_line(), "Last command not search");
        EXPECT_EQ(current_text(), c.text_after);
        EXPECT_EQ(register_text(other_register), "");
    }
    fresh_editor();
    set_search("ab");
    start("x ab|");
    run("@N");
    run(":REP");
    EXPECT_EQ(message_line(), "Last command not search");
    expect_cursor_at("x ab|");
}

}  // namespace
}  // namespace vorn::search_test
