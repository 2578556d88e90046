// The split screen and buffer switching as a person sees them: the buffer left stays in the
// lower window around its cursor line, each buffer comes back with its own cursor and
// ruler, the screen joins and splits again, and the whole screen is redrawn at 80 or 132
// columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_screen.h"
#include "editing/editing.h"
#include "movement/movement.h"

namespace vorn::testing {
namespace {

// "<word> 1\n<word> 2\n..." up to line count.
std::string numbered_lines(std::string_view word, int count) {
    std::string text;
    for (int line = 1; line <= count; ++line) text += std::string(word) + " " + std::to_string(line) + "\n";
    return text;
}

std::int64_t line_start(std::string_view text, int line) {
    std::int64_t position = 1;
    for (int l = 1; l < line; ++l) position = static_cast<std::int64_t>(text.find('\n', position - 1)) + 2;
    return position;
}

// What rows first..last show for the lines of a numbered text with `line` on `row`.
std::vector<std::string> expected_rows(std::string_view word, int count, int line, int row, int first,
                                       int last) {
    std::vector<std::string> rows;
    for (int r = first; r <= last; ++r) {
        const int shown = line + r - row;
        rows.push_back(shown >= 1 && shown <= count ? std::string(word) + " " + std::to_string(shown) : "");
    }
    return rows;
}

constexpr int zero_lines = 40;
constexpr int two_lines = 12;

// Where a buffer's cursor stands in its numbered lines, and the ruler it has.
struct Standing {
    std::string_view word;
    int lines;
    int line;
    std::int64_t column;
    std::int16_t indent, wrap, left, right;
    bool tab_17, tab_132;

    std::int64_t position() const { return line_start(numbered_lines(word, lines), line) + column - 1; }
};

constexpr Standing zero_standing{"zero", zero_lines, 10, 4, 9, 6, 5, 70, false, true};
constexpr Standing two_standing{"two", two_lines, 3, 3, 4, 3, 2, 60, true, false};

void stand(const Standing& s) {
    editor.position = s.position();
    editor.line_number = s.line;
    editor.terminal.cursor_col = s.column;
    editor.editing.indent_column = s.indent;
    editor.editing.wrap_column = s.wrap;
    editor.editing.left_margin = s.left;
    editor.editing.right_margin = s.right;
    editor.editing.tab_stops[17] = s.tab_17;
    editor.editing.tab_stops[132] = s.tab_132;
}

void expect_standing(const Standing& s) {
    EXPECT_EQ(editor.position, s.position());
    EXPECT_EQ(editor.line_number, s.line);
    EXPECT_EQ(editor.terminal.cursor_col, s.column);
    EXPECT_EQ(editor.editing.indent_column, s.indent);
    EXPECT_EQ(editor.editing.wrap_column, s.wrap);
    EXPECT_EQ(editor.editing.left_margin, s.left);
    EXPECT_EQ(editor.editing.right_margin, s.right);
    EXPECT_EQ(editor.editing.tab_stops[17], s.tab_17);
    EXPECT_EQ(editor.editing.tab_stops[132], s.tab_132);
}

class SplitScreen : public DisplayScreen {
protected:
    void SetUp() override {
        DisplayScreen::SetUp();
        fill(0, numbered_lines("zero", zero_lines));
        fill(2, numbered_lines("two", two_lines));
        editor.buffers[0].output_name = "zero.txt";
        editor.buffers[0].input_name = "zero.txt";
        editor.buffers[2].output_name = "two.txt";
        // Buffer 0 stands inside line 10, with a ruler of its own.
        stand(zero_standing);
        draw_frame();
    }

    static void fill(int buffer, std::string_view text) {
        insert_text(main_buffers[buffer], text);
        seek(main_buffers[buffer], 1);
    }

    void draw_frame() {
        show_status();
        show_ruler();
        show_separator();
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        show();
    }

    // "WI" with a count, as the interpreter runs it.
    std::string switch_to(std::int16_t n) {
        editor.repeat_count = n;
        window_switch_command();
        return show();
    }

    std::vector<std::string> rows(int first, int last) const {
        std::vector<std::string> shown;
        for (int row = first; row <= last; ++row) shown.push_back(text(row));
        return shown;
    }

    void expect_upper_geometry() const {
        EXPECT_EQ(editor.display.window_mode, WindowMode::split);
        EXPECT_EQ(editor.display.cursor_line_row, 8);
        EXPECT_EQ(editor.terminal.cursor_row, 8);
        EXPECT_EQ(editor.display.window_top_offset, -5);
        EXPECT_EQ(editor.display.window_bottom_offset, 5);
    }

    // The status line of the other buffer on row 14, in reverse video across the screen;
    // a ten-digit line number pushes the buffer field one column on.
    void expect_other_status(std::string_view name, std::int64_t line, int buffer) const {
        std::string row(80, ' ');
        row.replace(1, 6 + name.size(), "File: " + std::string(name));
        const std::string line_field = " Line=" + std::to_string(line);
        row.replace(53, line_field.size(), line_field);
        row.replace(line > 999'999'999 ? 70 : 69, 8, "Buffer=" + std::to_string(buffer));
        EXPECT_EQ(terminal.row_text(14), row);
        EXPECT_EQ(rendition_map(14, reverse_rendition, 80), std::string(80, '#'));
    }
};

TEST_F(SplitScreen, SwitchFromOneWindowSplitsAndKeepsTheBufferLeftBelow) {
    const std::string bytes = switch_to(2);
    EXPECT_EQ(editor.current_buffer, 2);
    EXPECT_EQ(editor.current_text, &main_buffers[2]);
    EXPECT_EQ(editor.display.other_buffer, 0);
    EXPECT_EQ(editor.position, 1);
    EXPECT_EQ(editor.line_number, 1);
    EXPECT_EQ(editor.terminal.cursor_col, 1);
    expect_upper_geometry();
    // A buffer never shown before takes over the ruler it finds.
    EXPECT_EQ(editor.editing.left_margin, 5);
    EXPECT_EQ(editor.editing.right_margin, 70);
    EXPECT_TRUE(editor.editing.tab_stops[132]);

    EXPECT_NE(text(1).find("File: two.txt"), std::string::npos);
    EXPECT_NE(text(1).find("Buffer=2"), std::string::npos);
    EXPECT_EQ(rows(3, 13), expected_rows("two", two_lines, 1, 8, 3, 13));
    expect_other_status("zero.txt", 10, 0);
    EXPECT_EQ(rows(15, 22), expected_rows("zero", zero_lines, 10, 18, 15, 22));
    // The old lines were moved on the terminal, not sent again.
    EXPECT_EQ(bytes.find("zero "), std::string::npos);
}

TEST_F(SplitScreen, TheOtherStatusLineKeepsABlankAfterATenDigitLineNumber) {
    switch_to(2);
    for (const std::int64_t line : {std::int64_t{9'999'999}, std::int64_t{2'147'483'647}}) {
        SCOPED_TRACE(line);
        editor.buffers[0].view.line = line;
        show_other_status();
        show();
        expect_other_status("zero.txt", line, 0);
    }
}

TEST_F(SplitScreen, EachBufferComesBackWithItsCursorAndRuler) {
    switch_to(2);
    // Buffer 2 moves to line 3 and gets a ruler of its own.
    stand(two_standing);
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    show();

    const std::string bytes = switch_to(0);
    EXPECT_EQ(editor.current_buffer, 0);
    EXPECT_EQ(editor.display.other_buffer, 2);
    expect_standing(zero_standing);
    expect_upper_geometry();
    // The ruler line shows buffer 0's ruler again.
    EXPECT_EQ(terminal.row_text(2).substr(0, 26), "T   LW  I               T ");
    EXPECT_EQ(terminal.row_text(2)[69], 'R');
    EXPECT_EQ(rows(3, 13), expected_rows("zero", zero_lines, 10, 8, 3, 13));
    expect_other_status("two.txt", 3, 2);
    // Buffer 2 went from the upper window to the lower one without being sent again.
    EXPECT_EQ(rows(15, 22), expected_rows("two", two_lines, 3, 18, 15, 22));
    EXPECT_EQ(bytes.find("two "), std::string::npos);

    switch_to(2);
    expect_standing(two_standing);
    EXPECT_EQ(terminal.row_text(2).substr(0, 18), "TLWI    T       T ");
    EXPECT_EQ(rows(3, 13), expected_rows("two", two_lines, 3, 8, 3, 13));
    EXPECT_EQ(rows(15, 22), expected_rows("zero", zero_lines, 10, 18, 15, 22));
    expect_other_status("zero.txt", 10, 0);
}

TEST_F(SplitScreen, ARunOfVerticalMovesDoesNotGoOnInTheBufferSwitchedTo) {
    switch_to(2);
    stand(two_standing);
    switch_to(0);
    // A run of moves down in buffer 0 aimed at column 6 and ended where buffer 2 stands.
    editor.movement.goal_column = 6;
    editor.movement.last_vertical_line = two_standing.line;
    editor.movement.last_vertical_column = two_standing.column;
    switch_to(2);
    editor.entity_count = 1;
    editor.entity_direction = +1;
    begin_entity_evaluation();
    vertical_entity();
    apply_movement();
    // A new run, from buffer 2's own column.
    EXPECT_EQ(editor.line_number, two_standing.line + 1);
    EXPECT_EQ(editor.terminal.cursor_col, two_standing.column);
}

TEST_F(SplitScreen, SwitchToTheCurrentBufferShowsItInBothWindows) {
    // Row 14 names the file loaded into the buffer, row 1 the file it is saved to.
    editor.buffers[0].input_name = "loaded.txt";
    switch_to(0);
    EXPECT_EQ(editor.current_buffer, 0);
    EXPECT_EQ(editor.display.other_buffer, 0);
    EXPECT_EQ(editor.line_number, 10);
    EXPECT_EQ(editor.terminal.cursor_col, 4);
    expect_upper_geometry();
    EXPECT_NE(text(1).find("File: zero.txt"), std::string::npos);
    EXPECT_EQ(rows(3, 13), expected_rows("zero", zero_lines, 10, 8, 3, 13));
    expect_other_status("loaded.txt", 10, 0);
    EXPECT_EQ(rows(15, 22), expected_rows("zero", zero_lines, 10, 18, 15, 22));

    // Drawn again, the lower window follows the cursor of the current buffer.
    editor.position = line_start(numbered_lines("zero", zero_lines), 20);
    editor.line_number = 20;
    refresh_command();
    show();
    expect_other_status("loaded.txt", 20, 0);
    EXPECT_EQ(rows(15, 22), expected_rows("zero", zero_lines, 20, 18, 15, 22));
}

TEST_F(SplitScreen, SplitBeforeAnySwitchShowsABarAndBlankRows) {
    window_split_command();
    show();
    expect_upper_geometry();
    EXPECT_EQ(editor.display.other_buffer, -1);
    EXPECT_EQ(rows(3, 13), expected_rows("zero", zero_lines, 10, 8, 3, 13));
    EXPECT_EQ(terminal.row_text(14), std::string(80, ' '));
    EXPECT_EQ(rendition_map(14, reverse_rendition, 80), std::string(80, '#'));
    for (int row = 15; row <= 22; ++row) {
        EXPECT_EQ(text(row), "") << row;
        EXPECT_EQ(rendition_map(row, reverse_rendition, 80), std::string(80, '.')) << row;
    }
    EXPECT_EQ(editor.terminal.cursor_col, 4);
}

TEST_F(SplitScreen, JoiningGivesBackTheSingleWindowAndSplittingShowsTheSameBuffer) {
    switch_to(2);
    switch_to(0);
    window_split_command();
    show();
    EXPECT_EQ(editor.display.window_mode, WindowMode::single);
    EXPECT_EQ(editor.display.cursor_line_row, 12);
    EXPECT_EQ(editor.terminal.cursor_row, 12);
    EXPECT_EQ(editor.display.window_top_offset, -9);
    EXPECT_EQ(editor.display.window_bottom_offset, 10);
    EXPECT_EQ(editor.display.other_buffer, 2);
    EXPECT_EQ(rows(3, 22), expected_rows("zero", zero_lines, 10, 12, 3, 22));
    EXPECT_EQ(editor.terminal.region_top, 3);
    EXPECT_EQ(editor.terminal.region_bottom, 22);

    window_split_command();
    show();
    expect_upper_geometry();
    EXPECT_EQ(rows(3, 13), expected_rows("zero", zero_lines, 10, 8, 3, 13));
    expect_other_status("two.txt", 1, 2);
    EXPECT_EQ(rows(15, 22), expected_rows("two", two_lines, 1, 18, 15, 22));
}

TEST_F(SplitScreen, LowerWindowShowsTheOtherBuffersOwnSelectPoint) {
    // Buffer 0's select point on the "r" of "zero 11", its cursor left on the "o" of
    // "zero 10": the lower window shows the select range between them; buffer 2 has none.
    editor.buffers[0].marks[0] = line_start(numbered_lines("zero", zero_lines), 11) + 2;
    draw_frame();
    switch_to(2);
    for (const bool drawn_again : {false, true}) {
        SCOPED_TRACE(drawn_again ? "drawn again" : "moved down");
        if (drawn_again) {
            refresh_command();
            show();
        }
        for (int row = 3; row <= 22; ++row) {
            if (row == 14) continue;
            const std::string_view expected = row == 18 ? "...#####" : row == 19 ? "##......" : "........";
            EXPECT_EQ(rendition_map(row, reverse_rendition, 8), expected) << "row " << row;
        }
    }
}

TEST_F(SplitScreen, RefreshRestoresEveryRowAfterTheTerminalWasDisturbed) {
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "split screen" : "one window");
        if (split) switch_to(2);
        const std::vector<std::string> before = rows(1, 24);
        terminal.feed("\x1b[r\x1b[2J\x1b[5;5Hnoise\x1b[7m on the screen\x1b[0m\x1b[24;1Hmore");
        refresh_command();
        show();  // the terminal agrees with the image again
        EXPECT_EQ(rows(1, 24), before);
        EXPECT_EQ(rendition_map(1, reverse_rendition, 80), std::string(80, '#'));
        EXPECT_EQ(rendition_map(23, reverse_rendition, 80), std::string(80, '#'));
        EXPECT_EQ(rendition_map(14, reverse_rendition, 80), std::string(80, split ? '#' : '.'));
    }
}

TEST_F(SplitScreen, WidthSwitchRedrawsEveryLineAtTheNewWidth) {
    std::string long_line;
    for (int i = 0; i < 150; ++i) long_line += static_cast<char>('a' + i % 26);
    empty_buffer(main_buffers[0]);
    fill(0, long_line + "\nnext\n");
    editor.position = 1;
    editor.line_number = 1;
    editor.terminal.cursor_col = 1;
    editor.editing.right_margin = 80;
    draw_frame();

    struct Step {
        int width;
        std::string_view mode_sequence;
    };
    for (const Step step : {Step{132, "\x1b[?3h"}, Step{80, "\x1b[?3l"}}) {
        SCOPED_TRACE(step.width);
        // A terminal that takes the mode is that wide when the redraw arrives, and says so.
        fake_platform::resize(default_screen_height, static_cast<std::int16_t>(step.width));
        terminal.resize(default_screen_height, step.width);
        screen_width_command();
        EXPECT_EQ(editor.terminal.screen_width, step.width);
        const std::string bytes = show();
        EXPECT_NE(bytes.find(step.mode_sequence), std::string::npos);
        const auto width = static_cast<std::size_t>(step.width);
        EXPECT_EQ(rendition_map(1, reverse_rendition, step.width), std::string(width, '#'));
        EXPECT_EQ(rendition_map(23, reverse_rendition, step.width), std::string(width, '#'));
        EXPECT_EQ(terminal.row_text(12), long_line.substr(0, width));
        EXPECT_EQ(text(13), "next");
        // Tab stops up to the edge, the right margin where it is.
        const std::string ruler = terminal.row_text(2);
        EXPECT_EQ(ruler[79], 'R');
        EXPECT_EQ(ruler[72], 'T');
        if (step.width == 132) {
            EXPECT_EQ(ruler.substr(120), "T       T  T");
        }
        // Nothing is left of the wider screen in the image beyond the narrow one.
        for (int row = 1; row <= default_screen_height; ++row)
            EXPECT_LE(editor.terminal.screen.last_column[row], step.width) << row;
    }
}

TEST_F(SplitScreen, WidthSwitchAlternatesItsRequestsOnATerminalThatKeepsItsWidth) {
    const std::string status = terminal.row_text(1);
    const std::string cursor_row = terminal.row_text(12);
    // Each request is the other of the one before, however wide the terminal stays; the
    // screen is drawn for the 80 columns it has.
    for (const std::string_view request : {"\x1b[?3h", "\x1b[?3l", "\x1b[?3h"}) {
        SCOPED_TRACE(request == "\x1b[?3h" ? "132" : "80");
        screen_width_command();
        EXPECT_EQ(editor.terminal.screen_width, 80);
        const std::string bytes = show();
        EXPECT_NE(bytes.find(request), std::string::npos);
        EXPECT_EQ(bytes.find(request == "\x1b[?3h" ? "\x1b[?3l" : "\x1b[?3h"), std::string::npos);
        EXPECT_EQ(terminal.row_text(1), status);
        EXPECT_EQ(terminal.row_text(12), cursor_row);
    }
}

}  // namespace
}  // namespace vorn::testing
