// "CC", "CU", "CD" over entities and "CE" over the select range, the text just found or the
// character at the cursor, on real buffers: the text, the cursor, the modified flag and
// the window rows the change covers, compared with a full redraw.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/text_mode.h"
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

// UTF-8 text: every character with another case form changes, and its other form may
// take more or fewer bytes. The cursor stays on its character, whose cell column is given.
class Utf8CaseCommands : public CaseCommands {
protected:
    void SetUp() override {
        CaseCommands::SetUp();
        set_text_mode(TextMode::utf8);
        editor.editing.undo_depth = 10000;
    }
    void TearDown() override {
        set_text_mode(TextMode::latin1);
        CaseCommands::TearDown();
    }
    // The cursor at "|" and on the cell column given.
    static void expect_at(std::string_view marked, std::int64_t column) {
        EXPECT_EQ(shown(), marked);
        EXPECT_EQ(editor.terminal.cursor_col, column);
    }
};

struct Utf8CaseChange {
    std::string_view before;  // the text, "|" at the cursor
    std::string_view commands;
    std::string_view after;   // the text and the cursor afterwards
    std::int64_t column;      // the cursor's cell column afterwards
};

// clang-format off
constexpr Utf8CaseChange utf8_cases[] = {
    {"|caf\u00e9 \u0434\u0430", ":CU7@C", "|CAF\u00c9 \u0414\u0410", 1},         // é, д, а: same bytes
    {"|\u00c9\u00e9 \u0414\u0434", ":CC5@C", "|\u00e9\u00c9 \u0434\u0414", 1},    // each the other way
    {"|\u0131 \u017f x", ":CU5@C", "|I S X", 1},                           // ı, ſ: two bytes to one
    {"|\u212a", ":CD@C", "|k", 1},                                         // Kelvin: three to one
    {"|\u212a", ":CU@C", "|\u212a", 1},                                    // a capital already
    {"|\u023a\u2c65", ":CC2@C", "|\u2c65\u023a", 1},                       // Ⱥ two to three, ⱥ three to two
    {"|\u0250", ":CU@C", "|\u2c6f", 1},                                    // ɐ two to three
    {"|\u01c5", ":CC@C", "|\u01c4", 1},                                    // title case: toggled up...
    {"|\u01c5", ":CD@C", "|\u01c6", 1},                                    // ...lowered down
    {"|\u00df\u65e5\u0661-", ":CU4@C", "|\u00df\u65e5\u0661-", 1},         // ß, 日, a digit: no other form
    {"|\xe9" "a\xc3", ":CU3@C", "|\xe9" "A\xc3", 1},                       // stray bytes stay
    {"\u0131 \u017f|x", ":CU-3@C", "I S|x", 4},                            // the cursor after the text
    {"a\u0131\u017fb \u212a|", ":CC-2@W", "AISB k|", 7},
    {"\u0131\u6f22|\u0131", ":CU-2@C:CU@C", "I\u6f22|I", 4},                // a wide character before the cursor
    {"\u0131\n\u017f|x\n\u212a", ":CC-@BB:CC@EB", "I\nS|X\nk", 2},            // across lines, both ways
};
// clang-format on

TEST_F(Utf8CaseCommands, ChangeEveryCharacterWithAnotherCaseForm) {
    for (const Utf8CaseChange& c : utf8_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.before)) + " " + std::string(c.commands));
        fresh_editor();
        set_text_mode(TextMode::utf8);
        start(c.before);
        run(c.commands);
        EXPECT_EQ(message_line(), "");
        expect_at(c.after, c.column);
        EXPECT_TRUE(state().modified);
        expect_window_as_redrawn();
    }
}

// Marks after a character whose form changed length move with the text; those before it,
// and the one at the changed text's start, stay.
TEST_F(Utf8CaseCommands, MarksAfterTheChangedTextFollowIt) {
    start("|x\u0131\u212a\u017fy z");  // x ı K ſ y: positions 1, 2, 4, 7, 9
    state().marks[1] = 1;
    state().marks[2] = 2;   // before ı
    state().marks[3] = 4;   // between ı and K
    state().marks[4] = 9;   // before y
    state().marks[5] = 11;  // before z
    run(":CC5@C");
    expect_at("|XIkSY z", 1);
    EXPECT_EQ(state().marks[1], 1);
    EXPECT_EQ(state().marks[2], 2);
    EXPECT_EQ(state().marks[3], 3);
    EXPECT_EQ(state().marks[4], 5);
    EXPECT_EQ(state().marks[5], 7);
}

// "CE" on the select range: the select point and the cursor stay at the range's ends.
TEST_F(Utf8CaseCommands, CeKeepsTheSelectRangeAroundTheChangedText) {
    start("|\u0131\u017f\u212a.");  // eight bytes up to the "."
    select_point() = 8;
    run(":CE");
    expect_at("|ISk.", 1);
    EXPECT_EQ(select_point(), 4);
    fresh_editor();
    set_text_mode(TextMode::utf8);
    start("\u0131\u017f\u212a|.");
    select_point() = 1;
    run(":CE");
    expect_at("ISk|.", 4);
    EXPECT_EQ(select_point(), 1);
    expect_window_as_redrawn();
}

// "CE" alone passes the changed character, however many bytes its other form has.
TEST_F(Utf8CaseCommands, CeWalksOverCharactersThatChangeLength) {
    start("|\u0131\u212a\u023ax");
    run(":CE:CE:CE");
    expect_at("Ik\u2c65|x", 4);
}

// One key's case change is one step: undone, the text, cursor and marks are back; redone,
// the changed text again.
TEST_F(Utf8CaseCommands, UndoAndRedoTakeTheLengthChangesBackAndAgain) {
    const std::string before = "ab \u0131\u017f\u212a \u0250|.";
    start(before);
    start_history_afresh();
    state().marks[1] = editor.position + 1;  // after the "."
    const std::int64_t cursor = editor.position;
    begin_key_step(false);
    run(":CC-2@W");
    expect_at("ab ISk \u2c6f|.", 9);
    EXPECT_EQ(state().marks[1], cursor - 3 + 1);
    begin_key_step(false);
    run(":UNDO");
    expect_at(before, 9);
    EXPECT_EQ(state().marks[1], cursor + 1);
    begin_key_step(false);
    run(":REDO");
    expect_at("ab ISk \u2c6f|.", 9);
    EXPECT_EQ(state().marks[1], cursor - 3 + 1);
    expect_window_as_redrawn();
}

// A search for the text just found: "CE" changes the whole occurrence, whose bytes are
// not the search string's.
TEST_F(Utf8CaseCommands, CeChangesAnOccurrenceLongerOrShorterThanTheSearchString) {
    set_search("KISS");
    start("|x k\u0131\u017fs y");
    run("@N:CE");
    expect_at("x |KISS y", 3);
    fresh_editor();
    set_text_mode(TextMode::utf8);
    set_search("\u212a\u0131");
    start("|x KI y");
    run("@N:CD@SR");
    expect_at("x |ki y", 3);
}

}  // namespace
}  // namespace vorn::search_test
