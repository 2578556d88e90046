// The window through deletions and undeletions, on the terminal: the editor's real output
// goes to libvterm, which must then show the text's lines around the cursor line on row 12,
// with the select point's reverse-video cell only where the select point is. A deletion of
// fewer line breaks than the window has rows on that side scrolls those rows (counted as
// index and reverse index sequences); a longer one redraws them instead.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "../screen/display_screen.h"
#include "command/command.h"
#include "dispatch/dispatch.h"

namespace vorn::testing {
namespace {

constexpr int first_window_row = 3;
constexpr int last_window_row = 22;
constexpr std::string_view index_sequence = "\x1b" "D";          // scrolls up a line
constexpr std::string_view reverse_index_sequence = "\x1b" "M";  // scrolls down a line

std::string numbered_lines(int count) {
    std::string text;
    for (int line = 1; line <= count; ++line) text += "line " + std::to_string(line) + "\n";
    return text;
}

std::size_t occurrences(std::string_view bytes, std::string_view what) {
    std::size_t count = 0;
    for (auto at = bytes.find(what); at != std::string_view::npos; at = bytes.find(what, at + 1)) ++count;
    return count;
}

class DeleteWindow : public DisplayScreen {
protected:
    const std::string lines = numbered_lines(60);

    void SetUp() override {
        DisplayScreen::SetUp();
        load(lines);
    }

    std::int64_t line_start(int line) const {
        std::int64_t position = 1;
        for (int l = 1; l < line; ++l) position = static_cast<std::int64_t>(lines.find('\n', position - 1)) + 2;
        return position;
    }

    // The cursor at a column of a line, the window drawn for it.
    void stand_at(int line, std::int64_t column) {
        editor.position = line_start(line) + column - 1;
        editor.line_number = line;
        editor.terminal.cursor_row = editor.display.cursor_line_row;
        editor.terminal.cursor_col = column;
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        place_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col);
        show();
    }

    // Runs command text as a key's definition runs, then puts the terminal's cursor on the
    // text cursor as the key reader does; returns the bytes sent.
    std::string run(std::string_view commands) {
        empty_buffer(com_buffer);
        insert_text(com_buffer, commands);
        editor.aborted = false;
        run_commands(1);
        EXPECT_FALSE(editor.aborted) << commands;
        place_cursor(editor.display.cursor_line_row, editor.terminal.cursor_col);
        return show();
    }

    static std::vector<std::string> buffer_lines() {
        TextBuffer& b = *editor.current_text;
        std::vector<std::string> result(1);
        seek(b, 1);
        while (b.position <= b.length) {
            const char ch = static_cast<char>(next_char(b));
            if (ch == '\n') {
                result.emplace_back();
            } else {
                result.back().push_back(ch);
            }
        }
        seek(b, editor.position);
        return result;
    }

    // Each window row shows the line of the buffer that belongs there, blank beyond the
    // text, and no cell is in reverse video but the one of select_column on select_row.
    void expect_window_shows_the_text(int select_row = 0, int select_column = 0) {
        const std::vector<std::string> text = buffer_lines();
        for (int row = first_window_row; row <= last_window_row; ++row) {
            const std::int64_t line = editor.line_number + row - editor.display.cursor_line_row;
            const bool exists = line >= 1 && line <= static_cast<std::int64_t>(text.size());
            EXPECT_EQ(this->text(row), exists ? text[static_cast<std::size_t>(line - 1)] : "")
                << "row " << row;
            std::string selected(narrow_screen_width, '.');
            if (row == select_row) selected[static_cast<std::size_t>(select_column - 1)] = '#';
            EXPECT_EQ(rendition_map(row, reverse_rendition, narrow_screen_width), selected)
                << "row " << row;
        }
        EXPECT_EQ(terminal.cursor_row(), editor.display.cursor_line_row);
        EXPECT_EQ(terminal.cursor_column(), editor.terminal.cursor_col);
    }
};

struct WindowCase {
    int line;               // where the cursor stands first
    std::int64_t column;
    std::string_view commands;
    std::size_t scrolls_up;
    std::size_t scrolls_down;
};

// "line N" is 7 or 8 characters with its newline; the window has 9 rows above the cursor
// row and 10 below it.
// clang-format off
constexpr WindowCase window_cases[] = {
    {30, 1, ":D@C", 0, 0},          // within the line: only the cursor row
    {30, 3, ":D-@C", 0, 0},
    {30, 1, ":D3@L", 3, 0},         // whole lines from column 1: the cursor row scrolls too
    {30, 1, ":D26@C", 3, 0},        // into the middle of line 33
    {30, 3, ":D3@L", 3, 0},         // from the middle of the line: the rows below it
    {30, 1, ":D9@L", 9, 0},
    {30, 1, ":D10@L", 0, 0},        // as many as the rows below: redrawn
    {30, 1, ":D@EB", 0, 0},
    {55, 1, ":D3@L", 3, 0},         // rows past the text's end come in blank
    {30, 1, ":D-@C", 0, 1},         // onto the line before
    {30, 1, ":D-3@L", 0, 3},
    {30, 1, ":D-26@C", 0, 4},       // back into the middle of line 26
    {30, 1, ":D-8@L", 0, 8},
    {30, 1, ":D-9@L", 0, 0},        // as many as the rows above: redrawn
    {5, 3, ":D-3@L", 0, 2},         // to line 3: rows before the text's start come in blank
    {30, 3, ":EAP-3@L", 2, 2},      // back to line 28 as a movement, then forward
    {30, 3, ":GE2@L:UL", 0, 2},     // two line breaks put in: the rows below move down
    {30, 1, ":GE@C:UC", 0, 0},
    {30, 1, ":GE9@L:UL", 0, 9},
    {30, 1, ":GE10@L:UL", 0, 0},    // as many as the rows below: redrawn
    {58, 1, ":GE@EB2:UU", 0, 6},
};
// clang-format on

TEST_F(DeleteWindow, ShowsTheTextAfterEachChangeScrollingOnlyShortDistances) {
    for (const WindowCase& c : window_cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + " column " + std::to_string(c.column) +
                     " " + std::string(c.commands));
        SetUp();
        stand_at(c.line, c.column);
        const std::string bytes = run(c.commands);
        EXPECT_EQ(occurrences(bytes, index_sequence), c.scrolls_up);
        EXPECT_EQ(occurrences(bytes, reverse_index_sequence), c.scrolls_down);
        expect_window_shows_the_text();
        TearDown();
    }
}

TEST_F(DeleteWindow, TheSelectPointShowsWhereItIsAndGoesWithItsUse) {
    stand_at(30, 3);
    run(":SEL");
    expect_window_shows_the_text(12, 3);
    run("2@L:SEL");  // moved: the old cell is drawn plain again
    expect_window_shows_the_text(12, 1);
    run("-2@L");
    expect_window_shows_the_text(14, 1);
    run(":GE@SR");
    expect_window_shows_the_text();
    run("3@V:SEL-3@V:D@SR");
    expect_window_shows_the_text();
    EXPECT_EQ(text(12), "line 33");
}

TEST_F(DeleteWindow, RsTakesTheCellAwayWhereverItStands) {
    stand_at(30, 1);
    run("5@L:SEL-8@L");
    expect_window_shows_the_text(20, 1);
    empty_buffer(com_buffer);
    insert_text(com_buffer, ":RS");
    run_commands(1);
    EXPECT_TRUE(editor.aborted);
    place_cursor(editor.display.cursor_line_row, editor.terminal.cursor_col);  // as the key reader does
    show();
    expect_window_shows_the_text();
}

// A deleted range may end inside a line whose first part a scrolled row still shows, with
// the select point's cell on it: the cursor row is drawn again after the scroll.
TEST_F(DeleteWindow, ADeletionFromColumnOneDrawsTheScrolledCursorRow) {
    stand_at(30, 1);
    editor.buffers[0].marks[0] = line_start(32) + 3;
    run(":D@SR");
    EXPECT_EQ(text(12), "e 32");
    expect_window_shows_the_text();
}

}  // namespace
}  // namespace vorn::testing
