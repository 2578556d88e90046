// DeleteMarks through deletions and undeletions: marks after a deleted range move back by its
// length, marks inside it end where the cursor ends, marks before it stay; a mark at the
// cursor stays before the text an undelete puts there. Other buffers' marks never move.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "delete_fixture.h"

namespace vorn::delete_test {
namespace {

// DeleteMarks 1 to 7 stand at these places of "abcdefghij\nklm" before each command.
constexpr std::array<std::int64_t, 7> marks_before = {2, 4, 5, 6, 7, 9, 13};

struct MarksCase {
    std::int64_t cursor;
    std::string_view commands;
    std::array<std::int64_t, 7> marks_after;
};

// clang-format off
constexpr MarksCase marks_cases[] = {
    // "def" (4..6) deleted from its start and from its end.
    {4, ":D3@C", {2, 4, 4, 4, 4, 6, 10}},
    {7, ":D-3@C", {2, 4, 4, 4, 4, 6, 10}},
    {4, ":EAP3@C", {2, 4, 4, 4, 4, 6, 10}},
    {7, ":EAP-3@C", {2, 4, 4, 4, 4, 6, 10}},
    {4, ":GE3@C", {2, 4, 5, 6, 7, 9, 13}},           // a copy moves nothing
    // The rest of the first line and its newline.
    {9, ":D@L", {2, 4, 5, 6, 7, 9, 10}},
    // Three characters put back at 4: marks from 5 on move up, the one at 4 stays.
    {4, ":UW", {2, 4, 8, 9, 10, 12, 16}},
    {4, "2:UW", {2, 4, 11, 12, 13, 15, 19}},
};
// clang-format on

class DeleteMarks : public DeleteTest {};

TEST_F(DeleteMarks, KeepTheirCharactersThroughDeletesAndUndeletes) {
    constexpr std::string_view text = "abcdefghij\nklm";
    for (const MarksCase& c : marks_cases) {
        SCOPED_TRACE(std::to_string(c.cursor) + " " + std::string(c.commands));
        fresh_editor();
        set_text(text, c.cursor, 1);
        append_stored_text(editor.command.text_registers[word_register], "xyz");
        for (std::size_t i = 0; i < marks_before.size(); ++i) state().marks[i + 1] = marks_before[i];
        editor.buffers[1].marks[1] = 5;
        run(c.commands);
        EXPECT_FALSE(editor.aborted) << message_line();
        for (std::size_t i = 0; i < marks_before.size(); ++i) {
            EXPECT_EQ(state().marks[i + 1], c.marks_after[i]) << "mark " << i + 1;
        }
        EXPECT_EQ(select_point(), 0);
        EXPECT_EQ(editor.buffers[1].marks[1], 5);
    }
}

// After the deletion a mark reaches the character it stood on: the mark entity finds it.
TEST_F(DeleteMarks, AMarkAfterTheDeletionStillFindsItsCharacter) {
    start("one two |three four");
    run("@EL-@W3:M");  // mark 3 before "four"
    run(":D-2@W");      // back to "one |": "two three " go
    EXPECT_EQ(shown(), "one |four");
    run("3@M");
    EXPECT_FALSE(editor.aborted) << message_line();
    EXPECT_EQ(shown(), "one |four");
    run("-@BB3@M");
    EXPECT_EQ(shown(), "one |four");
}

}  // namespace
}  // namespace vorn::delete_test
