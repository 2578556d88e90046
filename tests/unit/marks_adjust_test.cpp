// adjust_marks: after an insertion at the cursor or a deletion after it, every mark keeps
// its character; marks inside deleted text end at the cursor; only the current buffer's
// marks move.
#include <gtest/gtest.h>

#include "core/editor_state.h"
#include "editing/editing.h"
#include "movement/movement.h"

namespace vorn {
namespace {

struct MarkCase {
    std::int64_t mark;
    std::int64_t n;
    std::int64_t after;
};

TEST(AdjustMarks, KeepsEachMarkOnItsCharacter) {
    // The cursor stands at 10 in every case.
    constexpr MarkCase cases[] = {
        {0, 5, 0},     // not set
        {3, 5, 3},     // before the cursor
        {10, 5, 10},   // at the cursor: before the inserted text
        {11, 5, 16},   // after it
        {11, -4, 10},  // inside the deleted text
        {14, -4, 10},  // just after it: the first character that remains
        {15, -4, 11},
        {10, -4, 10},
        {9, -4, 9},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE("mark " + std::to_string(c.mark) + " n " + std::to_string(c.n));
        editor = {};
        editor.current_buffer = 2;
        editor.position = 10;
        for (std::int64_t& mark : editor.buffers[2].marks) mark = c.mark;
        editor.buffers[1].marks[5] = 20;
        adjust_marks(c.n);
        for (const std::int64_t mark : editor.buffers[2].marks) EXPECT_EQ(mark, c.after);
        EXPECT_EQ(editor.buffers[1].marks[5], 20);
    }
}

}  // namespace
}  // namespace vorn
