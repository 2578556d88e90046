// The fixture of the movement and typing screen tests: the display's screen fixture, and
// the check that the window on the terminal is what a full redisplay would draw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dispatch/dispatch.h"
#include "display_screen.h"

namespace vorn::testing {

inline constexpr int first_window_row = 3;
inline constexpr int last_window_row = 22;

// "line 1\nline 2\n..." up to line count, with a final newline.
inline std::string numbered_lines(int count) {
    std::string text;
    for (int line = 1; line <= count; ++line) text += "line " + std::to_string(line) + "\n";
    return text;
}

// The position of the first character of a line of text.
inline std::int64_t line_start(std::string_view text, int line) {
    std::int64_t position = 1;
    for (int l = 1; l < line; ++l) position = static_cast<std::int64_t>(text.find('\n', position - 1)) + 2;
    return position;
}

class MovementScreen : public DisplayScreen {
protected:
    // Makes the text with the cursor at "|" the current buffer's, the cursor's line and
    // column set and the drawing place on the cursor row. Draws nothing.
    static void load_marked(std::string_view marked) {
        std::string text(marked);
        const auto bar = text.find('|');
        text.erase(bar, 1);
        const auto cursor = static_cast<std::int64_t>(bar) + 1;
        std::int64_t line = 1;
        for (std::size_t i = 0; i < bar; ++i) line += text[i] == '\n';
        load(text, cursor, line);
        seek(*editor.current_text, cursor);
        column_from_line_start(cursor);
        editor.terminal.cursor_row = editor.display.cursor_line_row;
    }

    // Runs command text as a key's definition runs.
    static void run_definition(std::string_view commands) {
        empty_buffer(com_buffer);
        insert_text(com_buffer, commands);
        editor.aborted = false;
        run_commands(1);
        empty_buffer(com_buffer);
    }

    // The window rows of the image (which show() has already compared with the terminal)
    // are those that a redisplay of the whole window onto a blank screen draws, and the
    // terminal's cursor stands on the cursor row at the cursor's column.
    void expect_same_as_full_redisplay() {
        const ScreenImage shown = editor.terminal.screen;
        // The redraw's bytes never reach the terminal: what the editor knows of the
        // terminal's cursor and rendition stays as it was.
        const std::int16_t row = editor.terminal.terminal_row;
        const std::int16_t column = editor.terminal.terminal_col;
        const std::int8_t rendition = editor.terminal.terminal_rendition;
        editor.terminal.screen = {};
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        editor.terminal.run = {};
        editor.terminal.escapes = {};
        editor.terminal.terminal_row = row;
        editor.terminal.terminal_col = column;
        editor.terminal.terminal_rendition = rendition;
        for (int row = first_window_row; row <= last_window_row; ++row) {
            EXPECT_EQ(shown.characters[row], editor.terminal.screen.characters[row]) << "row " << row;
            EXPECT_EQ(shown.renditions[row], editor.terminal.screen.renditions[row]) << "row " << row;
        }
        editor.terminal.screen = shown;
        EXPECT_EQ(terminal.cursor_row(), 12);
        EXPECT_EQ(terminal.cursor_column(), editor.terminal.cursor_col - editor.display.window_shift);
    }
};

}  // namespace vorn::testing
