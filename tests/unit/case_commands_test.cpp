// "CC", "CU", "CD" over entities and "CE" over the select range, the text just found or the
// character at the cursor, on real buffers: the text, the cursor, the modified flag and
// the window rows the change covers, compared with a full redraw.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editing/editing.h"
#include "movement/movement.h"
#include "search_fixture.h"

namespace vorn::search_test {
namespace {

struct CaseChange {
    std::string_view before;    // the text, "|" at the cursor
    std::string_view commands;
    std::string_view after;     // the text and the cursor afterwards
    std::string_view message;   // "" when the text changed as shown
};

// clang-format off
constexpr CaseChange entity_cases[] = {
    {"|abc Def", ":CU@W", "|ABC Def", ""},
    {"|aBc1-x; Q", ":CC9@C", "|AbC1-X; q", ""},        // digits and punctuation stay
    {"|ABC Def", ":CD2@W", "|abc def", ""},
    {"|ab\n cD\nef", ":CU2@L", "|AB\n CD\nef", ""},
    {"abc de|f", ":CU-@W", "abc DE|f", ""},             // a reverse entity
    {"ab\ncd\ne|f", ":CU-2@L", "ab\nCD\nE|f", ""},
    {"|\xe9" "a\xc9" "b\xfe" "c", ":CU6@C", "|\xe9" "A\xc9" "B\xfe" "C", ""},  // Latin-1 letters stay
    {"|\xe9" "A\xc9" "B\xde", ":CD5@C", "|\xe9" "a\xc9" "b\xde", ""},
    {"|a[b{z", ":CC5@C", "|A[B{Z", ""},                 // 91 and 123 are no letters
    {"|aB", ":CU0@C", "|aB", ""},                       // an empty range
    {"a|b", ":B:CU@C", "A|b", ""},                      // the editor's direction
    // An entity that fails leaves the text as it was.
    {"ab|c", ":CU3@C", "ab|c", "End of buffer reached"},
    {"ab|c", ":CU@M", "ab|c", "Mark not set"},
    {"ab|c", ":CU@Q", "ab|c", "Unknown entity"},
};
// clang-format on

class CaseCommands : public SearchTest {};

TEST_F(CaseCommands, ChangeTheLettersOfTheEntity) {
    for (const CaseChange& c : entity_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.before)) + " " + std::string(c.commands));
        fresh_editor();
        start(c.before);
        run(c.commands);
        expect_cursor_at(c.after);
        EXPECT_EQ(message_line(), c.message);
        EXPECT_EQ(state().modified, c.message.empty());
        expect_window_as_redrawn();
    }
}

// The rows between the cursor row and the range's far end are drawn again, as far as the
// window reaches, whichever way the entity went.
TEST_F(CaseCommands, RedrawTheRowsTheRangeCovers) {
    std::string text;
    for (int line = 1; line <= 40; ++line) text += "line " + std::to_string(line) + "\n";
    for (const std::string_view commands : {":CU-3@L", ":CU-15@L", ":CU3@L", ":CU15@L", ":CU@EB", ":CU@BB"}) {
        SCOPED_TRACE(std::string(commands));
        fresh_editor();
        const std::int64_t line_20 = static_cast<std::int64_t>(text.find("line 20")) + 1;
        set_text(text, line_20, 20);
        seek(*editor.current_text, line_20);
        column_from_line_start(line_20);
        run(commands);
        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(editor.position, line_20);
        EXPECT_EQ(editor.line_number, 20);
        expect_window_as_redrawn();
    }
}

TEST_F(CaseCommands, LeaveTheirModeForCe) {
    start("|ab cd");
    run(":CU0@C:CE");
    expect_cursor_at("A|b cd");
    run(":CE");
    expect_cursor_at("AB| cd");
    run(":CD0@C:CE:CE");
    expect_cursor_at("AB c|d");  // a blank and a small letter: nothing to lower
    run(":CC0@C-@C:CE");
    expect_cursor_at("AB C|d");
}

// Without a select point and not after a search: the character at the cursor, which the
// cursor then passes.
TEST_F(CaseCommands, CeChangesTheCharacterAtTheCursor) {
    start("|aB\nc");
    run(":CE:CE:CE");
    expect_cursor_at("Ab\n|c");
    EXPECT_TRUE(state().modified);
    run(":CE");
    expect_cursor_at("Ab\nC|");
    state().modified = false;
    run(":CE");
    EXPECT_EQ(message_line(), "End of buffer reached");
    expect_cursor_at("Ab\nC|");
    EXPECT_FALSE(state().modified);
    expect_window_as_redrawn();
}

TEST_F(CaseCommands, CeChangesTheSelectRangeAndKeepsTheSelectPoint) {
    for (const std::string_view moves : {"3@L", "-@BB"}) {
        SCOPED_TRACE(std::string(moves));
        fresh_editor();
        start("ab\nc|d\nef\ngh\nij");
        run(":SEL");
        run(moves);
        const std::int64_t cursor = editor.position;
        run(":CE");
        EXPECT_EQ(current_text(), moves == "3@L" ? "ab\ncD\nEF\nGH\nij" : "AB\nCd\nef\ngh\nij");
        EXPECT_EQ(editor.position, cursor);
        EXPECT_EQ(select_point(), 5);
        expect_window_as_redrawn();
    }
}

// Right after a search movement the text just found changes and the cursor stays before it;
// after any other command it is the character at the cursor again.
TEST_F(CaseCommands, CeChangesTheTextJustFound) {
    set_search("\xe9" "bc");
    start("|x \xc9" "Bc abc");
    run("@N:CE");
    expect_cursor_at("x |\xc9" "bC abc");  // the accented letter keeps its case
    run(":CE");
    expect_cursor_at("x \xc9|bC abc");
    run("@N:I/y/:CE");
    EXPECT_EQ(message_line(), "End of buffer reached");  // no second occurrence
    set_search("ab");
    run("@N:CE");
    expect_cursor_at("x \xc9" "bC |ABc");
    EXPECT_TRUE(state().modified);
}

}  // namespace
}  // namespace vorn::search_test
