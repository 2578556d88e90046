// The search step on real buffers: each case starts from a text with the cursor at "|" and a
// search string in register 0, runs a search movement, and compares where the cursor went
// (position, line, column), the message and the kind of entity left behind. Long texts are
// compared with a plain model of the search across the store's block and window edges,
// with the buffer in memory and spilled to disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "buffer/buffer.h"
#include "core/text_mode.h"
#include "buffer_fixture.h"
#include "movement/movement.h"
#include "search_fixture.h"

namespace vorn::search_test {
namespace {

constexpr std::string_view end_reached = "End of buffer reached";
constexpr std::string_view beginning_reached = "Beginning of buffer reached";

struct StepCase {
    std::string_view before;    // the text, "|" at the cursor
    std::string_view searched;  // register 0
    std::string_view commands;
    std::string_view after;     // the text and the cursor afterwards
    std::string_view message;   // "" when the search succeeds
};

// clang-format off
constexpr StepCase step_cases[] = {
    // Forward: the match starts after the cursor, repeats find the next one, overlapping.
    {"|aaaa", "aa", "@N", "a|aaa", ""},
    {"|aaaa", "aa", "2@N", "aa|aa", ""},
    {"|aaaa", "aa", "3@N", "|aaaa", end_reached},      // the third is cut off by the end
    {"|abc abc", "abc", "@N", "abc |abc", ""},         // not the one under the cursor
    {"|abc ab", "abc", "@N", "|abc ab", end_reached},  // an occurrence cut off by the end
    {"abc|", "a", "@N", "abc|", end_reached},          // from the end
    {"|", "a", "@N", "|", end_reached},                // an empty buffer
    {"|ab\ncd\nef", "xy", "@N", "|ab\ncd\nef", end_reached},
    // Lines: the line of the match start, also past newlines and from a newline.
    {"|ab\ncd\nxy", "xy", "@N", "ab\ncd\n|xy", ""},
    {"ab|\ncd", "c", "@N", "ab\n|cd", ""},
    {"|ab\ncd", "b\nc", "@N", "a|b\ncd", ""},
    {"|a\nb\nc\nxyz", "\nx", "@N", "a\nb\nc|\nxyz", ""},  // line ends not followed by x
    {"|x\nA\nB", "\nb", "@N", "x\nA|\nB", ""},
    // Folding: ASCII and Latin-1 letters in any mix of cases; other codes exactly.
    {"|x HeLLo", "hello", "@N", "x |HeLLo", ""},
    {"|x hello", "HELLO", "@N", "x |hello", ""},
    {"|x \xe9t\xe9", "\xc9T\xc9", "@N", "x |\xe9t\xe9", ""},
    {"|x \xc9T\xc9", "\xe9t\xe9", "@N", "x |\xc9T\xc9", ""},
    {"|x\xdf", "\xff", "@N", "|x\xdf", end_reached},   // 255 has no capital, 223 no small
    {"|x[", "{", "@N", "|x[", end_reached},            // not letters: no folding
    {"|x@", "`", "@N", "|x@", end_reached},
    // The nearer of the first letter's two cases wins.
    {"|xAxa", "a", "@N", "x|Axa", ""},
    {"|xaxA", "A", "@N", "x|axA", ""},
    {"xAxa|", "A", "-@N", "xAx|a", ""},
    {"xaxA|", "a", "-@N", "xax|A", ""},
    // Reverse: the nearest start before the cursor; the occurrence may reach past it.
    {"aaaa|", "aa", "-@N", "aa|aa", ""},               // the last a would run past the end
    {"aaaa|", "aa", "-3@N", "|aaaa", ""},
    {"aaaa|", "aa", "-4@N", "aaaa|", beginning_reached},
    {"x ab|cd", "abcd", "-@N", "x |abcd", ""},         // the cursor inside the occurrence
    {"|abc", "a", "-@N", "|abc", beginning_reached},
    {"ab\n|ab", "ab", "-@N", "|ab\nab", ""},           // from column 1: the previous line
    {"ab\n|cd", "\n", "-@N", "ab|\ncd", ""},           // ... with its newline
    {"ab\ncd\nef|", "CD", "-@N", "ab\n|cd\nef", ""},
    {"a\nxyz\nb\nc|", "\nx", "-@N", "a|\nxyz\nb\nc", ""},
    {"\xe9t\xe9 x|", "\xc9T\xc9", "-@N", "|\xe9t\xe9 x", ""},
    {"ab\ncd|", "x", "-@N", "ab\ncd|", beginning_reached},
    // The editor's direction, and the range end stepped on by a count.
    {"ab ab ab|", "ab", ":B2@N", "ab |ab ab", ""},
    {"|ab\nab\nab", "AB", "2@N", "ab\nab\n|ab", ""},
};
// clang-format on

class SearchStep : public SearchTest {};

TEST_F(SearchStep, MovesToTheOccurrenceOrReports) {
    for (const StepCase& c : step_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.before)) + " " +
                     ::testing::PrintToString(std::string(c.searched)) + " " + std::string(c.commands));
        fresh_editor();
        start(c.before);
        set_search(c.searched);
        run(c.commands);
        expect_cursor_at(c.after);
        EXPECT_EQ(message_line(), c.message);
        EXPECT_EQ(editor.aborted, !c.message.empty());
        if (c.message.empty()) {
            EXPECT_EQ(editor.movement.entity_index, EntityKind::search);
        }
        EXPECT_EQ(register_text(search_register), c.searched);  // a failure keeps it too
        EXPECT_FALSE(state().modified);
    }
}

TEST_F(SearchStep, WithoutASearchStringDoesNothingAndSaysNothing) {
    for (const std::string_view commands : {"@N", "-@N", "3@N"}) {
        SCOPED_TRACE(std::string(commands));
        fresh_editor();
        start("ab|ab ab");
        run("@W");  // some other kind of entity was evaluated last
        run(commands);
        expect_cursor_at("abab |ab");
        EXPECT_FALSE(editor.aborted);
        EXPECT_EQ(message_line(), "");
        EXPECT_NE(editor.movement.entity_index, EntityKind::search);
    }
}

// UTF-8 text: whole characters compare folded, also where a character's forms differ in
// bytes, so that an occurrence may be longer or shorter than the search string; the
// scan for a candidate looks for the first byte of every form of its first character.
struct Utf8StepCase {
    std::string_view before;    // the text, "|" at the cursor
    std::string_view searched;  // register 0
    std::string_view commands;
    std::string_view after;     // the text and the cursor afterwards ("" as before: not found)
    std::string_view replaced;  // register 3 after "SUB//X/" from the same start: the occurrence
};

// clang-format off
constexpr Utf8StepCase utf8_step_cases[] = {
    {"|x caf\u00e9", "CAF\u00c9", "@N", "x |caf\u00e9", "caf\u00e9"},
    {"|x \u0131\u017f\u212a", "isk", "@N", "x |\u0131\u017f\u212a", "\u0131\u017f\u212a"},  // seven bytes for three
    {"|x ISK", "\u0131\u017f\u212a", "@N", "x |ISK", "ISK"},
    {"|x kiss", "\u212aISS", "@N", "x |kiss", "kiss"},
    {"|\u03c3 \u03a3\u03b1\u03c2", "\u03c3\u03b1\u03c3", "@N", "\u03c3 |\u03a3\u03b1\u03c2", "\u03a3\u03b1\u03c2"},  // final sigma
    {"|x \u00df", "SS", "@N", "", ""},                                     // ß has no simple capital
    {"|\u4e2d\u6587", "\u6587", "@N", "\u4e2d|\u6587", "\u6587"},
    {"\u0131\u017f\u212a x|", "ISK", "-@N", "|\u0131\u017f\u212a x", ""},           // backward
    {"a\u212a \u212ab|", "kB", "-@N", "a\u212a |\u212ab", ""},
    {"ab\n\u0130x|", "ix", "-@N", "ab\n|\u0130x", ""},
};
// clang-format on

class Utf8SearchStep : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        set_text_mode(TextMode::utf8);
    }
    void TearDown() override {
        set_text_mode(TextMode::latin1);
        SearchTest::TearDown();
    }
};

TEST_F(Utf8SearchStep, ComparesWholeCharactersOfAnyLength) {
    for (const Utf8StepCase& c : utf8_step_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.before)) + " " +
                     ::testing::PrintToString(std::string(c.searched)) + " " + std::string(c.commands));
        fresh_editor();
        set_text_mode(TextMode::utf8);
        start(c.before);
        set_search(c.searched);
        run(c.commands);
        EXPECT_EQ(shown(), c.after.empty() ? c.before : c.after);
        EXPECT_EQ(editor.aborted, c.after.empty());
        if (c.replaced.empty()) continue;
        fresh_editor();
        set_text_mode(TextMode::utf8);
        start(c.before);
        set_search(c.searched);
        run(":SUB//X/");
        std::string replaced(c.after);
        replaced.replace(replaced.find('|'), c.replaced.size() + 1, "|X");
        EXPECT_EQ(shown(), replaced);
        EXPECT_EQ(register_text(other_register), c.replaced);
    }
}

// The range registers a step leaves: forward the range end, reverse the range start, with
// their lines; the other end stays at the cursor.
TEST_F(SearchStep, WidensOneEndOfTheRange) {
    start("ab\ncd\n|ef\ncd\n");
    set_search("cd");
    for (const int direction : {+1, -1}) {
        SCOPED_TRACE(direction);
        editor.entity_count = 1;
        editor.entity_direction = static_cast<std::int16_t>(direction);
        begin_entity_evaluation();
        next_occurrence_entity();
        ASSERT_FALSE(editor.aborted);
        EXPECT_EQ(editor.movement.entity_index, EntityKind::search);
        if (direction > 0) {
            EXPECT_EQ(editor.movement.range_end, 10);
            EXPECT_EQ(editor.movement.range_end_line, 4);
            EXPECT_EQ(editor.movement.range_start, 7);
            EXPECT_EQ(editor.movement.range_start_line, 3);
        } else {
            EXPECT_EQ(editor.movement.range_start, 4);
            EXPECT_EQ(editor.movement.range_start_line, 2);
            EXPECT_EQ(editor.movement.range_end, 7);
            EXPECT_EQ(editor.movement.range_end_line, 3);
        }
    }
}

// Occurrences placed across the ends of the store's 1024-byte blocks and of its 3072-byte
// window, found one after another forward and then backward.
TEST_F(SearchStep, FindsOccurrencesAcrossBlockAndWindowEdges) {
    std::string text(9000, '.');
    for (std::size_t i = 60; i < text.size(); i += 61) text[i] = '\n';
    // Each one straddles a block end (1024 | 1025, ...) or the window's (3072 | 3073); the
    // last one ends the text.
    const std::vector<std::int64_t> starts = {1021, 2046, 3069, 4094, 5118, 6141, 8995};
    for (std::size_t k = 0; k < starts.size(); ++k)
        text.replace(static_cast<std::size_t>(starts[k] - 1), 6, k % 2 == 0 ? "NeEdLe" : "needle");
    ASSERT_EQ(text.size(), 9000u);
    set_text(text, 1, 1);
    set_search("NEEDLE");
    for (const std::int64_t start : starts) {
        SCOPED_TRACE(start);
        run("@N");
        ASSERT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(editor.position, start);
        EXPECT_EQ(editor.line_number, line_of(text, start));
    }
    run("@N");
    EXPECT_EQ(message_line(), end_reached);
    run("@EB");
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        SCOPED_TRACE(*start);
        run("-@N");
        ASSERT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(editor.position, *start);
        EXPECT_EQ(editor.line_number, line_of(text, *start));
    }
    run("-@N");
    EXPECT_EQ(message_line(), beginning_reached);
    EXPECT_SOUND(*editor.current_text);
}

struct ModelCase {
    const char* name;
    int newline_one_in;  // a newline about once in this many characters
    bool spilled;        // no pages: every side of the buffer lies in a spill file
};

constexpr ModelCase model_cases[] = {
    {"short lines", 12, false},
    {"lines longer than the window", 4000, false},
    {"short lines, spilled", 12, true},
    {"long lines, spilled", 2500, true},
};

// Random texts of a few letters in both cases, Latin-1 ones among them, and random strings
// of them, searched from random places: every step ends where the model says, on its line.
TEST_F(SearchStep, AgreesWithAPlainModel) {
    constexpr std::string_view alphabet = "aAbB\xe1\xc1\xf7\xd7";
    for (const ModelCase& c : model_cases) {
        SCOPED_TRACE(c.name);
        fresh_editor();
        std::mt19937 random(20240611u + static_cast<unsigned>(c.newline_one_in));
        const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::string text;
        for (int i = 0; i < 7500; ++i)
            text.push_back(pick(c.newline_one_in) == 0 ? '\n' : alphabet[static_cast<std::size_t>(pick(8))]);
        if (c.spilled) set_page_budget(buffer_test::budget_of_pages(0));
        set_text(text, 1, 1);
        for (int query = 0; query < 150; ++query) {
            std::string searched;
            for (int n = 1 + pick(4); n > 0; --n) searched.push_back(alphabet[static_cast<std::size_t>(pick(8))]);
            if (pick(6) == 0) searched.insert(static_cast<std::size_t>(pick(static_cast<int>(searched.size()) + 1)), "\n");
            const std::int64_t from = 1 + pick(static_cast<int>(text.size()) + 1);
            const int direction = pick(2) == 0 ? +1 : -1;
            SCOPED_TRACE(::testing::PrintToString(searched) + " from " + std::to_string(from) +
                         (direction > 0 ? " forward" : " reverse"));
            set_search(searched);
            editor.aborted = false;
            editor.position = from;
            editor.line_number = line_of(text, from);
            editor.entity_count = 1;
            editor.entity_direction = static_cast<std::int16_t>(direction);
            begin_entity_evaluation();
            search_step();
            const auto expected = model_search(text, searched, from, direction);
            ASSERT_EQ(editor.aborted, !expected.has_value());
            if (!expected) continue;
            const std::int64_t found = direction > 0 ? editor.movement.range_end : editor.movement.range_start;
            const std::int64_t line = direction > 0 ? editor.movement.range_end_line : editor.movement.range_start_line;
            ASSERT_EQ(found, *expected);
            ASSERT_EQ(line, line_of(text, *expected));
        }
        EXPECT_SOUND(*editor.current_text);
        EXPECT_EQ(current_text(), text);
        set_page_budget(buffer_test::ample_budget);
    }
}

}  // namespace
}  // namespace vorn::search_test
