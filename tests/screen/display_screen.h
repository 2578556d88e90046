// The fixture of the display's screen tests: the editor's real output bytes go to libvterm,
// and after every step the terminal and the ScreenImage must agree cell for cell, and the
// terminal's cursor must stand where terminal_row and terminal_col say.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "core/text_mode.h"
#include "display/display.h"
#include "editor_test.h"
#include "fake_platform.h"
#include "terminal/terminal.h"
#include "vterm_screen.h"

namespace vorn::testing {

class DisplayScreen : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor.terminal.terminal_utf8 = true;  // as terminal_start finds a UTF-8 terminal
        init_screen();
        show();
    }

    // Makes text the current buffer's text, with the cursor at position on line.
    static void load(std::string_view text, std::int64_t position = 1, std::int64_t line = 1) {
        TextBuffer& b = *editor.current_text;
        insert_text(b, text);
        seek(b, 1);
        editor.position = position;
        editor.line_number = line;
    }

    // Flushes the output, shows it on the terminal and checks that the terminal agrees with
    // the image. Returns the bytes sent.
    std::string show() {
        flush_output();
        std::string bytes = fake_platform::take_output();
        terminal.feed(bytes);
        expect_terminal_matches_image();
        return bytes;
    }

    void expect_terminal_matches_image() const {
        for (int row = 1; row <= default_screen_height; ++row) {
            for (int column = 1; column <= terminal.columns(); ++column) {
                const char32_t ch = editor.terminal.screen.characters[row][column - 1];
                const std::int8_t rendition = editor.terminal.screen.renditions[row][column - 1];
                // The terminal reads the right half of a wide character as a blank.
                ASSERT_EQ(terminal.character(row, column), ch == wide_right_half ? U' ' : ch)
                    << "row " << row << " column " << column;
                ASSERT_EQ(terminal.mark(row, column), editor.terminal.screen.marks[row][column - 1][0])
                    << "row " << row << " column " << column;
                // The image keeps a wide character's right half next to it, as the terminal
                // does (the terminal reads both halves as one cell of width 2).
                if (utf8_text() && ch != wide_right_half && character_cells({ch, 1, true}) == 2) {
                    ASSERT_LT(column, terminal.columns()) << "row " << row;
                    ASSERT_EQ(editor.terminal.screen.characters[row][column], wide_right_half)
                        << "row " << row << " column " << column + 1;
                    ASSERT_EQ(terminal.width(row, column), 2) << "row " << row << " column " << column;
                }
                ASSERT_EQ(terminal.rendition(row, column), rendition)
                    << "row " << row << " column " << column;
            }
        }
        EXPECT_EQ(terminal.cursor_row(), editor.terminal.terminal_row);
        // A run up to the last column leaves terminal_col one past it: the terminal keeps
        // its cursor on the last column.
        EXPECT_EQ(terminal.cursor_column(), std::min<int>(editor.terminal.terminal_col, editor.terminal.screen_width));
    }

    // The row as a person reads it, without its trailing blanks.
    std::string text(int row) const {
        std::string line = terminal.row_text(row);
        line.erase(line.find_last_not_of(' ') + 1);
        return line;
    }

    // The columns of a row whose cells have the rendition, as a string of '#' and '.'.
    std::string rendition_map(int row, int rendition, int last_column) const {
        std::string map;
        for (int column = 1; column <= last_column; ++column)
            map += terminal.rendition(row, column) == rendition ? '#' : '.';
        return map;
    }

    VtermScreen terminal{default_screen_height, narrow_screen_width};
};

}  // namespace vorn::testing
