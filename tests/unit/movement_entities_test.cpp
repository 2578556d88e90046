// The entities on real buffers: each case puts a text in MAIN1 with the cursor at "|",
// evaluates one entity as the interpreter does, and compares the range registers with the
// "[" and "]" of the expected text; the line registers must be the line numbers of the two
// ends. A failing case names the message instead.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "movement/movement.h"
#include "movement_fixture.h"

namespace vorn::movement_test {
namespace {

struct EntityCase {
    std::string_view entity;
    std::int16_t count;
    std::int16_t direction;
    std::string_view before;  // the text, "|" at the cursor
    std::string_view after;   // the text, "[" at range_start and "]" at range_end
    std::string_view error;   // the message of a failing case ("after" is then empty)
};

constexpr std::string_view eob = "End of buffer reached";
constexpr std::string_view bob = "Beginning of buffer reached";

// clang-format off
constexpr EntityCase entity_cases[] = {
    // Characters: one piece of count characters.
    {"C", 2, +1, "ab|cdef", "ab[cd]ef", ""},
    {"C", 3, +1, "ab|c\nd", "ab[c\nd]", ""},
    {"C", 1, +1, "ab|c", "ab[c]", ""},
    {"C", 2, +1, "ab|c", "", eob},
    {"C", 0, +1, "|abc", "[]abc", ""},
    {"C", 2, -1, "ab|cd", "[ab]cd", ""},
    {"C", 3, -1, "a\nb|c", "[a\nb]c", ""},
    {"C", 3, -1, "ab|c", "", bob},
    {"C", 1, -1, "|abc", "", bob},

    // Line starts.
    {"L", 1, +1, "ab|c\ndef\n", "ab[c\n]def\n", ""},
    {"L", 2, +1, "ab|c\ndef\nghi", "ab[c\ndef\n]ghi", ""},
    {"L", 1, +1, "ab\nd|ef", "ab\nd[ef]", ""},          // a last line without a newline
    {"L", 2, +1, "ab|c\ndef", "ab[c\ndef]", ""},
    {"L", 3, +1, "ab|c\ndef", "", eob},
    {"L", 2, +1, "ab|c\ndef\n", "ab[c\ndef\n]", ""},    // to the end, just after the last newline
    {"L", 3, +1, "ab|c\ndef\n", "", eob},               // and one line further
    {"L", 1, +1, "ab\ndef|", "", eob},
    {"L", 1, +1, "a\n|\n\nb", "a\n[\n]\nb", ""},         // from an empty line
    {"L", 1, -1, "abc\nde|f", "abc\n[de]f", ""},        // inside a line: its start
    {"L", 1, -1, "abc\n|def", "[abc\n]def", ""},        // at a line start: the previous line
    {"L", 2, -1, "abc\nd\nef|g", "abc\n[d\nef]g", ""},
    {"L", 2, -1, "abc\nde|f", "[abc\nde]f", ""},
    {"L", 3, -1, "abc\nde|f", "", bob},
    {"L", 1, -1, "a\n\n|\nb", "a\n[\n]\nb", ""},         // to an empty line
    {"L", 1, -1, "|abc", "", bob},

    // Line ends.
    {"EL", 1, +1, "a|bc\ndef", "a[bc]\ndef", ""},
    {"EL", 1, +1, "abc|\ndef\ngh", "abc[\ndef]\ngh", ""},  // on a newline: the next line's end
    {"EL", 1, +1, "abc\nd|ef", "abc\nd[ef]", ""},
    {"EL", 2, +1, "a|bc\nde\nfg", "a[bc\nde]\nfg", ""},
    {"EL", 2, +1, "a|bc\nde", "a[bc\nde]", ""},
    {"EL", 3, +1, "a|bc\nde", "", eob},
    {"EL", 1, +1, "abc|", "", eob},
    {"EL", 1, +1, "ab|\n", "ab[\n]", ""},               // the empty last line
    {"EL", 0, +1, "a|bc\nd", "a[]bc\nd", ""},
    {"EL", 1, -1, "abc\nde|f", "abc[\nde]f", ""},
    {"EL", 2, -1, "ab\ncd\ne|f", "ab[\ncd\ne]f", ""},
    {"EL", 1, -1, "ab\n|cd", "ab[\n]cd", ""},
    {"EL", 1, -1, "ab|c", "", bob},
    {"EL", 2, -1, "ab\nc|d", "", bob},
    {"EL", 1, -1, "|abc", "", bob},

    // The buffer's ends: count and direction do not matter.
    {"BB", 1, -1, "ab\nc|d", "[ab\nc]d", ""},
    {"BB", 5, +1, "ab\nc|d", "[ab\nc]d", ""},
    {"BB", 1, -1, "|ab", "[]ab", ""},
    {"EB", 1, +1, "a|b\ncd\n", "a[b\ncd\n]", ""},
    {"EB", 3, -1, "a|b\ncd", "a[b\ncd]", ""},
    {"EB", 1, +1, "ab|", "ab[]", ""},

    // Words.
    {"W", 1, +1, "|word, next", "[word], next", ""},
    {"W", 2, +1, "|word, next", "[word, ]next", ""},
    {"W", 1, +1, "wo|rd  next", "wo[rd  ]next", ""},
    {"W", 1, +1, "word|  \tnext", "word[  \t]next", ""},
    {"W", 1, +1, "end|\n  next", "end[\n  ]next", ""},   // a newline takes the indentation
    {"W", 1, +1, "x|_\xc0\xfey z", "x[_\xc0\xfey ]z", ""},  // underscore and 192..254
    {"W", 1, +1, "a|\xff" "b", "a[\xff]b", ""},            // 255 is no word character
    {"W", 1, +1, "a|b", "a[b]", ""},
    {"W", 1, +1, "ab|", "", eob},
    {"W", 2, +1, "ab |cd", "", eob},
    {"W", 1, -1, "word, next|", "word, [next]", ""},
    {"W", 2, -1, "word, next|", "word[, next]", ""},
    {"W", 3, -1, "word, next|", "[word, next]", ""},
    {"W", 1, -1, "word  |next", "[word  ]next", ""},
    {"W", 1, -1, "ab\n  |cd", "ab[\n  ]cd", ""},
    {"W", 1, -1, "  |ab", "[  ]ab", ""},
    {"W", 1, -1, "x_\xc0y|", "[x_\xc0y]", ""},
    {"W", 1, -1, "|ab", "", bob},
    {"W", 3, -1, "a |b", "", bob},

    // Sentences.
    {"SEN", 1, +1, "|One. Two.", "[One. ]Two.", ""},
    {"SEN", 1, +1, "On|e; two", "On[e; ]two", ""},
    {"SEN", 1, +1, "|Line one\nline two", "[Line one\n]line two", ""},
    {"SEN", 1, +1, "|3.14 x", "[3.]14 x", ""},             // a decimal point ends a sentence
    {"SEN", 1, +1, "|a.  \n\f\n  b", "[a.  \n\f\n  ]b", ""},
    {"SEN", 2, +1, "|A. B. C.", "[A. B. ]C.", ""},
    {"SEN", 1, +1, "|abc", "[abc]", ""},
    {"SEN", 1, +1, "abc|", "", eob},
    {"SEN", 1, -1, "One. Two.|", "One. [Two.]", ""},
    {"SEN", 1, -1, "One. |Two.", "[One. ]Two.", ""},
    {"SEN", 1, -1, "One. Two.  \n |", "One. [Two.  \n ]", ""},
    {"SEN", 1, -1, "First\nsecond th|ird", "First\n[second th]ird", ""},
    {"SEN", 1, -1, "a.\n  Next|", "a.\n  [Next]", ""},
    {"SEN", 2, -1, "A. B. C|", "A. [B. C]", ""},
    {"SEN", 1, -1, "  \n |x", "", bob},
    {"SEN", 1, -1, "|x", "", bob},

    // Paragraphs.
    {"PAR", 1, +1, "|para one\nstill one\n\nnext", "[para one\nstill one\n\n]next", ""},
    {"PAR", 1, +1, "|a\n \f\n\t\n  b", "[a\n \f\n\t\n  ]b", ""},
    {"PAR", 2, +1, "|a\n\nb\n\nc", "[a\n\nb\n\n]c", ""},
    {"PAR", 1, +1, "|abc", "[abc]", ""},
    {"PAR", 1, +1, "a|bc\n\n", "a[bc\n\n]", ""},
    {"PAR", 1, +1, "abc|", "", eob},
    {"PAR", 1, -1, "one\ntwo\n\nthree\nfo|ur", "one\ntwo\n\n[three\nfo]ur", ""},
    {"PAR", 1, -1, "one\ntwo\n\n|three", "[one\ntwo\n\n]three", ""},
    {"PAR", 1, -1, "  one\ntwo|", "  [one\ntwo]", ""},
    {"PAR", 1, -1, "one\n  \t\n  two\nthr|ee", "one\n  \t\n  [two\nthr]ee", ""},
    {"PAR", 2, -1, "a\n\nb\n\nc|", "a\n\n[b\n\nc]", ""},
    {"PAR", 3, -1, "a\n\nb\n\nc|", "[a\n\nb\n\nc]", ""},
    {"PAR", 1, -1, " \n\n |x", "", bob},
    {"PAR", 1, -1, "|x", "", bob},

    // Pages.
    {"PAG", 1, +1, "|a\fb\fc", "[a\f]b\fc", ""},
    {"PAG", 2, +1, "|a\n\fb\fc", "[a\n\fb\f]c", ""},
    {"PAG", 1, +1, "|a\nb", "[a\nb]", ""},
    {"PAG", 1, +1, "a|", "", eob},
    {"PAG", 1, -1, "a\fb\f|c", "a\f[b\f]c", ""},            // from just after a form feed
    {"PAG", 1, -1, "a\fb\n|c", "a\f[b\n]c", ""},
    {"PAG", 1, -1, "ab|", "[ab]", ""},
    {"PAG", 1, -1, "|a", "", bob},
};
// clang-format on

EntityKind kind_of(std::string_view entity) {
    if (entity == "C") return EntityKind::character;
    if (entity == "L" || entity == "EL" || entity == "V") return EntityKind::line;
    if (entity == "W") return EntityKind::word;
    if (entity == "PAR") return EntityKind::paragraph;
    if (entity == "PAG") return EntityKind::page;
    if (entity == "SEN") return EntityKind::sentence;
    return EntityKind::other;
}

// The text without its markers, and where each marker stood.
struct Marked {
    std::string text;
    std::int64_t at[3] = {0, 0, 0};  // "|", "[", "]"
};
Marked unmark(std::string_view marked) {
    constexpr std::string_view markers = "|[]";
    Marked result;
    for (const char c : marked) {
        const auto m = markers.find(c);
        if (m == std::string_view::npos) {
            result.text.push_back(c);
        } else {
            result.at[m] = static_cast<std::int64_t>(result.text.size()) + 1;
        }
    }
    return result;
}

class Entities : public MovementTest {
protected:
    static void evaluate(std::string_view name, std::int16_t count, std::int16_t direction) {
        const EntityEntry* entry = find_entity(name);
        ASSERT_NE(entry, nullptr) << name;
        editor.entity_count = count;
        editor.entity_direction = direction;
        begin_entity_evaluation();
        entry->handler();
    }
};

TEST_F(Entities, WidenTheRangeExactly) {
    for (const EntityCase& c : entity_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.before)) + " " + std::string(c.entity) +
                     " count " + std::to_string(c.count) + " direction " + std::to_string(c.direction));
        SetUp();
        const Marked before = unmark(c.before);
        load(before.text, before.at[0]);
        const std::int64_t line = editor.line_number;
        evaluate(c.entity, c.count, c.direction);
        EXPECT_EQ(editor.position, before.at[0]);
        EXPECT_EQ(editor.line_number, line);
        EXPECT_EQ(contents(), before.text);
        if (!c.error.empty()) {
            EXPECT_TRUE(editor.aborted);
            EXPECT_EQ(message_line(), c.error);
        } else {
            const Marked after = unmark(c.after);
            ASSERT_EQ(after.text, before.text) << "the case's two texts differ";
            EXPECT_FALSE(editor.aborted) << message_line();
            EXPECT_EQ(editor.movement.range_start, after.at[1]);
            EXPECT_EQ(editor.movement.range_end, after.at[2]);
            EXPECT_EQ(editor.movement.range_start_line, line_of(before.text, after.at[1]));
            EXPECT_EQ(editor.movement.range_end_line, line_of(before.text, after.at[2]));
            EXPECT_EQ(editor.movement.entity_index, kind_of(c.entity));
        }
        TearDown();
    }
}

TEST_F(Entities, TableHoldsEveryNameInOrder) {
    constexpr std::string_view names[] = {"BB", "EB", "EL", "C",  "F",   "L", "M",
                                          "N",  "PAG", "PAR", "SEN", "SR", "V", "W"};
    for (const std::string_view name : names) {
        SCOPED_TRACE(std::string(name));
        const EntityEntry* entry = find_entity(name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, name);
    }
    for (const std::string_view partial : {"P", "PA", "S", "E", "w", "X", ""}) {
        EXPECT_EQ(find_entity(partial), nullptr) << partial;
    }
}

TEST_F(Entities, SearchRowsNameTheSearchEntities) {
    EXPECT_EQ(find_entity("F")->handler, find_string_entity);
    EXPECT_EQ(find_entity("N")->handler, next_occurrence_entity);
}

TEST_F(Entities, EvaluationStartsFromTheCursor) {
    load("ab\ncd", 5);
    editor.movement.entity_index = EntityKind::word;
    editor.movement.range_start = editor.movement.range_end = 99;
    begin_entity_evaluation();
    EXPECT_EQ(editor.movement.previous_entity_index, EntityKind::word);
    EXPECT_EQ(editor.movement.entity_index, EntityKind::other);
    EXPECT_EQ(editor.movement.range_start, 5);
    EXPECT_EQ(editor.movement.range_end, 5);
    EXPECT_EQ(editor.movement.range_start_line, 2);
    EXPECT_EQ(editor.movement.range_end_line, 2);
}

TEST_F(Entities, MovementsGoWhereTheRangeSays) {
    struct MoveCase {
        std::string_view entity;
        std::int16_t count;
        std::int16_t direction;
        std::int64_t position;  // the cursor afterwards, from position 5 on line 2
    };
    constexpr MoveCase cases[] = {
        {"BB", 1, +1, 5},   // only a reverse movement moves to the start
        {"BB", 1, -1, 1},
        {"EB", 1, -1, 5},   // only a forward movement moves to the end
        {"EB", 1, +1, 9},
        {"M", 1, -1, 7},    // toward the mark, whatever the direction
        {"M", 2, +1, 2},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.entity) + " " + std::to_string(c.direction));
        SetUp();
        load("ab\ncd\nef", 5);
        editor.buffers[0].marks[1] = 7;
        editor.buffers[0].marks[2] = 2;
        evaluate(c.entity, c.count, c.direction);
        apply_movement();
        EXPECT_EQ(editor.position, c.position);
        EXPECT_EQ(editor.line_number, line_of("ab\ncd\nef", c.position));
        TearDown();
    }
}

// Marks: the count names the mark and the movement always goes toward it.
struct MarkCase {
    std::int16_t count;
    std::int16_t direction;
    std::int64_t mark;      // value of that mark (0: not set)
    std::string_view after;  // "" on failure
    std::int16_t moves;      // entity_direction afterwards
    std::string_view error;
};

TEST_F(Entities, MarkGoesTowardTheMark) {
    constexpr std::string_view text = "ab\ncd|\nef\ngh";
    // clang-format off
    constexpr MarkCase cases[] = {
        {1, -1, 10, "ab\ncd[\nef\n]gh", +1, ""},
        {3, +1, 2, "a[b\ncd]\nef\ngh", -1, ""},
        {10, +1, 6, "ab\ncd[]\nef\ngh", -1, ""},       // a mark at the cursor
        {0, +1, 1, "[ab\ncd]\nef\ngh", -1, ""},        // count 0: the select point
        {2, +1, 0, "", 0, "Mark not set"},
        {11, +1, 3, "", 0, "Illegal mark number"},
        {-1, +1, 3, "", 0, "Illegal mark number"},
    };
    // clang-format on
    for (const MarkCase& c : cases) {
        SCOPED_TRACE("mark " + std::to_string(c.count));
        SetUp();
        const Marked before = unmark(text);
        load(before.text, before.at[0]);
        if (c.count >= 0 && c.count < mark_count) editor.buffers[0].marks[static_cast<std::size_t>(c.count)] = c.mark;
        editor.buffers[1].marks[1] = 3;  // another buffer's marks are not consulted
        evaluate("M", c.count, c.direction);
        if (!c.error.empty()) {
            EXPECT_TRUE(editor.aborted);
            EXPECT_EQ(message_line(), c.error);
        } else {
            const Marked after = unmark(c.after);
            EXPECT_FALSE(editor.aborted);
            EXPECT_EQ(editor.entity_direction, c.moves);
            EXPECT_EQ(editor.movement.range_start, after.at[1]);
            EXPECT_EQ(editor.movement.range_end, after.at[2]);
            EXPECT_EQ(editor.movement.range_start_line, line_of(before.text, after.at[1]));
            EXPECT_EQ(editor.movement.range_end_line, line_of(before.text, after.at[2]));
            EXPECT_EQ(editor.movement.entity_index, EntityKind::other);
        }
        TearDown();
    }
}

}  // namespace
}  // namespace vorn::movement_test
