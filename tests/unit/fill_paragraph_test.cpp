// Filling with "TF": each case puts a text in MAIN1 with the cursor at "|", sets the
// margins, fills and compares the text and the cursor ("|" again). After every fill the
// cursor's line number and column must describe where it stands, and the window must be
// what a full redraw shows.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editing/editing.h"
#include "fill_fixture.h"

namespace vorn::fill_test {
namespace {

struct FillCase {
    std::string_view name;
    Margins margins;
    std::string_view before;
    std::string_view command;
    std::string_view after;
};

const FillCase fill_cases[] = {
    {"two short lines become one", {}, "|one two\nthree four\n", ":TF+@PAR", "|one two three four\n"},
    {"a blank line keeps paragraphs apart", {}, "|aa\nbb\n\ncc\ndd\n", ":TF+2@PAR",
     "|aa bb\n\ncc dd\n"},
    {"a joined line loses its indentation", {}, "|aa\n\t  bb\n", ":TF+@PAR", "|aa bb\n"},
    {"a line breaks before the first word ending beyond the margin", {1, 1, 20},
     "|alpha beta gamma delta epsilon\n", ":TF+@PAR", "|alpha beta gamma \ndelta epsilon\n"},
    {"a broken line goes on at the wrap column", {1, 5, 20}, "|alpha beta gamma delta epsilon\n",
     ":TF+@PAR", "|alpha beta gamma \n    delta epsilon\n"},
    {"a word may end in the margin's column", {1, 1, 16}, "|alpha beta gamma delta\n",
     ":TF+@PAR", "|alpha beta gamma \ndelta\n"},
    {"a word passing the margin by one moves", {1, 1, 15}, "|alpha beta gamma delta\n",
     ":TF+@PAR", "|alpha beta \ngamma delta\n"},
    {"joining and breaking in one pass", {1, 1, 20}, "|one two three\nfour five six seven eight\n",
     ":TF+@PAR", "|one two three four \nfive six seven eight\n"},
    {"a word longer than the line stands alone", {1, 1, 20},
     "|go abcdefghijklmnopqrstuvwxyz end\n", ":TF+@PAR",
     "|go \nabcdefghijklmnopqrstuvwxyz \nend\n"},
    {"a long word left of the left margin stays", {10, 1, 12}, "|ab cdefghijklmn xy\n",
     ":TF+@PAR", "|ab cdefghijklmn \nxy\n"},
    {"the same word right of the left margin moves", {1, 1, 12}, "|ab cdefghijklmn xy\n",
     ":TF+@PAR", "|ab \ncdefghijklmn \nxy\n"},
    {"lines of a paragraph at the left margin", {5, 5, 20}, "|    first line of\nwords here\n",
     ":TF+@PAR", "|    first line of \n    words here\n"},
    {"a word that fits on no continuation line is carried once", {1, 5, 12},
     "|ab cdefghijklmn\n", ":TF+@PAR", "|ab \n    cdefghijklmn\n"},
    {"a tab counts to its stop", {1, 1, 20}, "|one\ttwo three four\n", ":TF+@PAR",
     "|one\ttwo three \nfour\n"},
    {"the line after the range is not joined", {}, "|one\ntwo\nthree\n", ":TF+2@L",
     "|one two\nthree\n"},
    {"back over joined lines the cursor keeps its place", {}, "aa\nbb\ncc|\n", ":TF-@PAR",
     "aa bb cc|\n"},
    {"back over a broken line the cursor keeps its place", {1, 1, 20},
     "alpha beta gamma delta epsilon|\n", ":TF-@PAR", "alpha beta gamma \ndelta epsilon|\n"},
    {"a fill from a word that moves keeps the cursor on it", {1, 1, 20},
     "alpha beta gamma |delta epsilon\n", ":TF+@PAR", "alpha beta gamma \n|delta epsilon\n"},
    {"the paragraphs after the range stay", {1, 1, 20}, "|aa\nbb\n\ncc\ndd\n", ":TF+@PAR",
     "|aa bb\n\ncc\ndd\n"},
};

TEST_F(Fill, ReflowsTextBetweenTheMargins) {
    for (const FillCase& c : fill_cases) {
        SCOPED_TRACE(std::string(c.name));
        expect_change(c.margins, c.before, c.command, c.after);
    }
}

TEST_F(Fill, KeepsMarksOnTheirCharactersAndTheJoinedBreakInRegisterThree) {
    start_with({1, 1, 20}, "|one two three\n  four five six seven eight\n");
    state().marks[1] = 17;  // on the "f" of "four"
    state().marks[2] = 27;  // on the "s" of "six"
    run(":TF+@PAR");
    EXPECT_EQ(shown(), "|one two three four \nfive six seven eight\n");
    EXPECT_EQ(current_text()[static_cast<std::size_t>(state().marks[1] - 1)], 'f');
    EXPECT_EQ(current_text()[static_cast<std::size_t>(state().marks[2] - 1)], 's');
    EXPECT_EQ(register_text(other_register), "\n  ");
    // The fill's own marks: the end of the filled text and the cursor's place.
    EXPECT_EQ(state().marks[11], static_cast<std::int64_t>(current_text().size()) + 1);
    EXPECT_EQ(state().marks[12], 1);
}

TEST_F(Fill, ABadEntityChangesNothing) {
    start_with({}, "one two|");
    state().modified = false;
    run(":TF+@PAR");
    EXPECT_EQ(message_line(), "End of buffer reached");
    EXPECT_EQ(shown(), "one two|");
    EXPECT_FALSE(state().modified);
}

// A fill that breaks and joins many lines scrolls the window as it goes; the window must
// still be what a redraw shows, with the cursor back where it started.
TEST_F(Fill, ALongParagraphLeavesTheWindowRight) {
    std::string text = "above\n|";
    for (int i = 0; i < 30; ++i) text += "word" + std::to_string(i) + (i % 3 == 2 ? "\n" : " ");
    text += "\nbelow\n";
    start_with({1, 1, 30}, text);
    run(":TF+@PAR");
    EXPECT_FALSE(editor.aborted) << message_line();
    EXPECT_EQ(editor.position, 7);
    expect_cursor_described();
    expect_window_as_redrawn();
    const std::string filled = current_text();
    for (std::size_t start = 6, end = 0; start < filled.size(); start = end + 1) {
        end = filled.find('\n', start);
        const std::string line = filled.substr(start, end - start);
        SCOPED_TRACE(line);
        EXPECT_LE(line.size(), 31u);  // 30 columns and the space before the break
    }
}

// The way back to the cursor may be longer than a 16-bit count reaches: 7000 lines of one
// word become lines of 16 words (the 16th ends in column 79, the 17th would start in 81).
TEST_F(Fill, ComesBackOverMoreThan32767Characters) {
    std::string before;
    for (int i = 0; i < 7000; ++i) before += "word\n";
    before.back() = '|';
    before += "\n";
    std::string full_line;
    for (int i = 0; i < 16; ++i) full_line += "word ";
    std::string after;
    for (int line = 0; line < 7000 / 16; ++line) after += full_line + "\n";
    after += full_line.substr(0, 5 * (7000 % 16) - 1) + "|\n";
    ASSERT_GT(before.size(), 32767u);
    start_with({}, before);
    run(":TF-@PAR");
    EXPECT_FALSE(editor.aborted) << message_line();
    EXPECT_EQ(shown(), after);
    expect_cursor_described();
    expect_window_as_redrawn();
}

}  // namespace
}  // namespace vorn::fill_test
