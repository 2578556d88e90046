// The select range on the terminal: the text between the select point and the cursor in
// reverse video after every move, in both directions and with either end outside the
// window, and no reverse cell left once "RS", a cut or a copy has taken the select point.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "dispatch/dispatch.h"
#include "terminal/terminal.h"
#include "movement_screen.h"

namespace vorn::testing {
namespace {

class SelectionScreen : public MovementScreen {
protected:
    void SetUp() override {
        MovementScreen::SetUp();
        text_shown = numbered_lines(60);
        load(text_shown, line_start(text_shown, 30) + 3, 30);
        seek(*editor.current_text, editor.position);
        column_from_line_start(editor.position);
        editor.terminal.cursor_row = editor.display.cursor_line_row;
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        show();
    }

    // Runs command text as a key's definition runs, then brings the window up to date as
    // the editor does before it reads the next key.
    void run(std::string_view commands) {
        run_definition(commands);
        follow_selection();
        show();
        place_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col);
        show();
    }

    // The reverse cells each window row must show for the range [low, high): the selected
    // characters of its line, and a cell after the line's end for a selected line break.
    void expect_range(std::int64_t low, std::int64_t high) {
        for (int row = first_window_row; row <= last_window_row; ++row) {
            const std::int64_t line = editor.line_number + (row - editor.display.cursor_line_row);
            std::string expected(80, '.');
            if (line >= 1 && line <= 60) {
                const std::int64_t start = line_start(text_shown, static_cast<int>(line));
                const auto length = static_cast<std::int64_t>(text_shown.find('\n', start - 1)) + 1 - start;
                for (std::int64_t column = 1; column <= length + 1; ++column) {
                    const std::int64_t p = start + column - 1;
                    if (p >= low && p < high) expected[static_cast<std::size_t>(column - 1)] = '#';
                }
            }
            EXPECT_EQ(rendition_map(row, reverse_rendition, 80), expected) << "row " << row;
        }
    }

    void expect_selection_to_cursor() {
        const std::int64_t point = editor.buffers[0].marks[0];
        expect_range(std::min(point, editor.position), std::max(point, editor.position));
    }

    std::string text_shown;
};

TEST_F(SelectionScreen, FollowsEveryMoveInBothDirections) {
    run(":SEL");
    expect_range(editor.position, editor.position + 1);  // the select point alone
    const std::string_view moves[] = {
        "+@W", "+@W", "3+@V", "+@EL", "-@C", "-@L", "6-@V", "2+@W", "+@V",
    };
    for (const std::string_view move : moves) {
        SCOPED_TRACE(std::string(move));
        run(move);
        expect_selection_to_cursor();
        expect_same_as_full_redisplay();
    }
}

TEST_F(SelectionScreen, EitherEndMayLieOutsideTheWindow) {
    run(":SEL");
    for (const std::string_view move : {"15+@V", "12+@V", "30-@V", "20-@V", "40+@V"}) {
        SCOPED_TRACE(std::string(move));
        run(move);
        expect_selection_to_cursor();
        expect_same_as_full_redisplay();
    }
}

TEST_F(SelectionScreen, RemovingTheSelectPointCuttingAndCopyingLeaveNoReverseCell) {
    for (const std::string_view taking : {":RS", ":D@SR", ":GE@SR"}) {
        SCOPED_TRACE(std::string(taking));
        run(":SEL3+@V2+@W");
        ASSERT_NE(editor.buffers[0].marks[0], 0);
        run(taking);
        EXPECT_EQ(editor.buffers[0].marks[0], 0);
        expect_range(0, 0);
        expect_same_as_full_redisplay();
    }
}

}  // namespace
}  // namespace vorn::testing
