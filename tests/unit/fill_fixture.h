// Shared set-up for the tests of filling and centring: the delete tests' fixture (texts
// with a "|" at the cursor) with the margins set, and the checks that the cursor's line
// and column describe where it stands and that the window is what a full redraw shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "delete_fixture.h"

namespace vorn::fill_test {

struct Margins {
    std::int16_t left = 1;
    std::int16_t wrap = 1;
    std::int16_t right = 80;
};

class Fill : public delete_test::DeleteTest {
protected:
    static void start_with(const Margins& margins, std::string_view marked) {
        editor.editing.left_margin = margins.left;
        editor.editing.wrap_column = margins.wrap;
        editor.editing.right_margin = margins.right;
        editor.terminal.cursor_row = editor.display.cursor_line_row;
        start(marked);
    }

    // From a fresh editor: runs the command on the text before, with the margins, and
    // expects the text after, the modified flag, the cursor described and the window right.
    static void expect_change(const Margins& margins, std::string_view before,
                              std::string_view command, std::string_view after) {
        fresh_editor();
        start_with(margins, before);
        run(command);
        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(shown(), after);
        EXPECT_TRUE(state().modified);
        expect_cursor_described();
        expect_window_as_redrawn();
    }

    // The cursor's line number and column are those of its position in the text.
    static void expect_cursor_described() {
        const std::string text = current_text();
        EXPECT_EQ(editor.line_number, line_of(text, editor.position));
        const std::int64_t column = editor.terminal.cursor_col;
        seek(*editor.current_text, editor.position);
        column_from_line_start(editor.position);
        EXPECT_EQ(column, editor.terminal.cursor_col);
    }

    // Drawing the whole window again changes no cell of it.
    static void expect_window_as_redrawn() {
        const ScreenImage shown = editor.terminal.screen;
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        for (int row = 3; row <= 22; ++row)
            EXPECT_EQ(shown.characters[static_cast<std::size_t>(row)],
                      editor.terminal.screen.characters[static_cast<std::size_t>(row)])
                << "row " << row;
    }
};

}  // namespace vorn::fill_test
