// "UM": the last movement taken back (and taken back again), the last substitution taken
// back, and the message when the command before it was neither.
#include <string>
#include <string_view>
#include <vector>

#include "delete_fixture.h"
#include "display/display.h"
#include "editing/editing.h"
#include "terminal/terminal.h"

namespace vorn::undo_test {
namespace {

constexpr std::string_view cannot_undo = "Last command cannot be undone";

class Undo : public delete_test::DeleteTest {
protected:
    // The cursor's line number, its column and the window are what they would be had the
    // cursor been put there afresh.
    static void expect_cursor_and_window_true() {
        expect_cursor_consistent();
        const ScreenImage shown_image = editor.terminal.screen;
        editor.terminal.screen = {};
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        editor.terminal.run = {};
        editor.terminal.escapes = {};
        for (int row = editor.display.cursor_line_row + editor.display.window_top_offset;
             row <= editor.display.cursor_line_row + editor.display.window_bottom_offset; ++row) {
            EXPECT_EQ(shown_image.characters[row], editor.terminal.screen.characters[row]) << "row " << row;
        }
        editor.terminal.screen = shown_image;
    }

    // A fresh editor on the text marked with "|", and one command text run per key.
    static void run_keys(std::string_view marked, const std::vector<std::string>& keys) {
        fresh_editor();
        start(marked);
        for (const std::string& key : keys) run(key);
    }
};

// "line 1\n" ... "line n\n".
std::string numbered_lines(int n) {
    std::string text;
    for (int line = 1; line <= n; ++line) text += "line " + std::to_string(line) + "\n";
    return text;
}

struct MovementCase {
    std::string start;                // "|" marks the cursor
    std::vector<std::string> keys;    // command texts, one per key, the last of them ":UM"
    std::string expected;             // the text with the cursor afterwards
    CommandKind last_kind;            // the record after the last key
    std::int64_t last_distance;
    std::int64_t last_lines;
};

const MovementCase movement_cases[] = {
    // a word forward, back, and forward again
    {"one |two three\n", {"+@W", ":UM"}, "one |two three\n", CommandKind::movement, -4, 0},
    {"one |two three\n", {"+@W", ":UM", ":UM"}, "one two |three\n", CommandKind::movement, 4, 0},
    {"one |two three\n", {"+@W", ":UM", ":UM", ":UM"}, "one |two three\n", CommandKind::movement, -4, 0},
    // backward movements go forward again
    {"one two |three\n", {"-@W", ":UM"}, "one two |three\n", CommandKind::movement, 4, 0},
    {"one two |three\n", {"-2@C", ":UM"}, "one two |three\n", CommandKind::movement, 2, 0},
    // counts, and lines
    {"ab|cdefgh\n", {"3@C", ":UM"}, "ab|cdefgh\n", CommandKind::movement, -3, 0},
    {"line 1\nli|ne 2\nline 3\nline 4\nline 5\nline 6\n", {"3@L", ":UM"},
     "line 1\nli|ne 2\nline 3\nline 4\nline 5\nline 6\n", CommandKind::movement, -19, -3},
    {"line 1\nline 2\nline 3\nline 4\nline 5\nli|ne 6\n", {"2-2@L", ":UM"},
     "line 1\nline 2\nline 3\nline 4\nline 5\nli|ne 6\n", CommandKind::movement, 23, 3},
    {"a\nb\nc|d\ne\n", {"-@V", ":UM"}, "a\nb\nc|d\ne\n", CommandKind::movement, 2, 1},
    // one "UM" in one command text after the movement
    {"one |two three\n", {"+@W:UM"}, "one |two three\n", CommandKind::movement, -4, 0},
    // the whole buffer: to its end and back, and +@BB, which moves nothing but whose range
    // reaches back to the start
    {"ab\ncd|ef\ngh\n", {"+@EB", ":UM"}, "ab\ncd|ef\ngh\n", CommandKind::movement, -6, -2},
    {"ab\ncd|ef\ngh\n", {"+@BB", ":UM"}, "|ab\ncdef\ngh\n", CommandKind::movement, -5, -1},
    {"ab\ncd|ef\ngh\n", {"-@BB", ":UM"}, "ab\ncd|ef\ngh\n", CommandKind::movement, 5, 1},
};

TEST_F(Undo, TakesBackTheLastMovement) {
    for (const MovementCase& c : movement_cases) {
        SCOPED_TRACE(::testing::PrintToString(c.start) + " " + ::testing::PrintToString(c.keys));
        run_keys(c.start, c.keys);
        EXPECT_EQ(shown(), c.expected);
        EXPECT_EQ(message_line(), "");
        EXPECT_FALSE(editor.aborted);
        EXPECT_FALSE(state().modified);
        EXPECT_EQ(editor.command.last_command_kind, c.last_kind);
        EXPECT_EQ(editor.command.last_move_distance, c.last_distance);
        EXPECT_EQ(editor.command.last_move_lines, c.last_lines);
        expect_cursor_and_window_true();
    }
}

// Moves further than the window is high are redrawn rather than scrolled, and both ways
// must leave the window as a fresh redisplay would draw it.
TEST_F(Undo, KeepsTheWindowRightForLongAndShortMoves) {
    const std::string text = numbered_lines(60);
    for (const std::string_view movement : {"3@L", "15@L", "40@L", "-@BB", "+@EB"}) {
        SCOPED_TRACE(std::string(movement));
        fresh_editor();
        start("line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10\n"
              "|" + text.substr(text.find("line 11")));
        const std::string before = shown();
        run(movement);
        run(":UM");
        EXPECT_EQ(shown(), before);
        expect_cursor_and_window_true();
        run(":UM");
        expect_cursor_and_window_true();
    }
}

struct NothingCase {
    std::string start;
    std::vector<std::string> keys;   // the last one runs "UM"
    std::string expected;            // the cursor afterwards
    std::string_view message;        // what the last key shows
};

const NothingCase nothing_cases[] = {
    // nothing done yet
    {"ab|c\n", {":UM"}, "ab|c\n", cannot_undo},
    // a command after the movement
    {"one |two three\n", {"+@W", ":NL", ":UM"}, "one two \n|three\n", cannot_undo},
    {"one |two three\n", {"+@W:NL:UM"}, "one two \n|three\n", cannot_undo},
    {"one |two three\n", {"+@W", ":A", ":UM"}, "one two |three\n", cannot_undo},
    // a movement that failed, also after one that did not
    {"abc|\n", {"2@C", ":UM"}, "abc|\n", cannot_undo},
    {"ab|c\n", {"+@C", "5@C", ":UM"}, "abc|\n", cannot_undo},
    {"a|bc\n", {"-@C", "-@C", ":UM"}, "|abc\n", cannot_undo},
    // a failed command
    {"ab|c\n", {"+@W", "11:M", ":UM"}, "abc|\n", cannot_undo},
};

TEST_F(Undo, ReportsWhenTheLastCommandCannotBeUndone) {
    for (const NothingCase& c : nothing_cases) {
        SCOPED_TRACE(::testing::PrintToString(c.start) + " " + ::testing::PrintToString(c.keys));
        run_keys(c.start, c.keys);
        EXPECT_EQ(shown(), c.expected);
        EXPECT_EQ(message_line(), c.message);
        EXPECT_TRUE(editor.aborted);
        EXPECT_EQ(editor.command.last_command_kind, CommandKind::none);
    }
}

// Typing does not pass through the interpreter: "UM" then acts from where the typing left
// the cursor, and lines the typing wrapped are counted where the cursor goes.
TEST_F(Undo, AfterTypingGoesBackFromTheNewPlace) {
    start("|one two thr\n");
    editor.editing.right_margin = 12;
    run("2@W");
    for (const char ch : std::string_view("abcd")) self_insert(static_cast<std::uint8_t>(ch));
    ASSERT_EQ(shown(), "one two \nabcd|thr\n");
    ASSERT_EQ(editor.line_number, 2);
    run(":UM");
    EXPECT_EQ(shown(), "one t|wo \nabcdthr\n");
    EXPECT_EQ(editor.command.last_move_lines, -1);
    expect_cursor_and_window_true();
    run(":UM");
    EXPECT_EQ(shown(), "one two \nabcd|thr\n");
    expect_cursor_and_window_true();
}

struct SubstitutionCase {
    std::string start;          // the replacement stands after the cursor
    std::string search;         // register 0
    std::string replacement;    // register 6
    std::string expected;
};

const SubstitutionCase substitution_cases[] = {
    {"the |CAT sat\n", "dog", "CAT", "the |dog sat\n"},
    // the search string as typed comes back, not the letter case of the text it found
    {"a |x b\n", "WORD", "x", "a |WORD b\n"},
    {"a |b\n", "gone", "", "a |goneb\n"},
    {"a |b\n", "", "b", "a |\n"},
    // line breaks in either string
    {"one\n|two\nthree\nfour\n", "2", "two\nthree\n", "one\n|2four\n"},
    {"one\n|2four\n", "two\nthree\n", "2", "one\n|two\nthree\nfour\n"},
};

TEST_F(Undo, TakesBackTheLastSubstitution) {
    for (const SubstitutionCase& c : substitution_cases) {
        SCOPED_TRACE(::testing::PrintToString(c.start));
        fresh_editor();
        start(c.start);
        append_stored_text(editor.command.text_registers[search_register], c.search);
        append_stored_text(editor.command.text_registers[replacement_register], c.replacement);
        append_stored_text(editor.command.text_registers[other_register], "what was found");
        editor.command.last_command_kind = CommandKind::substitution;
        const std::int64_t mark = current_text().size() + 1;
        state().marks[5] = mark;
        run(":UM");
        EXPECT_EQ(shown(), c.expected);
        EXPECT_EQ(message_line(), "");
        EXPECT_TRUE(state().modified);
        EXPECT_EQ(register_text(other_register), c.replacement);
        EXPECT_EQ(register_text(search_register), c.search);
        EXPECT_EQ(register_text(replacement_register), c.replacement);
        EXPECT_EQ(state().marks[5], static_cast<std::int64_t>(current_text().size()) + 1);
        EXPECT_EQ(editor.command.last_command_kind, CommandKind::none);
        expect_cursor_and_window_true();

        run(":UM");
        EXPECT_EQ(message_line(), cannot_undo);
        EXPECT_EQ(shown(), c.expected);
    }
}

struct SubstituteCommandCase {
    std::string start;
    std::vector<std::string> keys;   // the last one runs "UM"
    std::string expected;
    std::string other_register;      // register 3 afterwards
};

// A substitution searches from after the cursor, as a search does.
const SubstituteCommandCase substitute_command_cases[] = {
    {"the| cat sat\n", {":SUB/cat/DOG/", ":UM"}, "the |cat sat\n", "DOG"},
    // the search string as it was typed, whatever letter case the text had
    {"the| Cat sat\n", {":SUB/cAT/dog/", ":UM"}, "the |cAT sat\n", "dog"},
    // of three replacements only the last
    {"|a a a a\n", {"3:SUB/a/bc/", ":UM"}, "a bc bc |a\n", "bc"},
    {"|a a a a\n", {":SUB/a/bc/", ":NS", ":UM"}, "a bc |a a\n", "bc"},
    // a replacement that brings line breaks
    {"|one two\n", {":SUB/ /\n\n/", ":UM"}, "one| two\n", "\n\n"},
};

TEST_F(Undo, TakesBackWhatTheSubstitutionCommandsReplaced) {
    for (const SubstituteCommandCase& c : substitute_command_cases) {
        SCOPED_TRACE(::testing::PrintToString(c.start) + " " + ::testing::PrintToString(c.keys));
        run_keys(c.start, c.keys);
        EXPECT_EQ(shown(), c.expected);
        EXPECT_EQ(message_line(), "");
        EXPECT_EQ(register_text(other_register), c.other_register);
        expect_cursor_and_window_true();
        run(":UM");
        EXPECT_EQ(message_line(), cannot_undo);
    }
}

}  // namespace
}  // namespace vorn::undo_test
