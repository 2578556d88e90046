// Sideways scrolling on the terminal: when the cursor leaves the screen to the right the
// window shows its lines from a later column on, by halves of the width, the ruler line
// with it and the status line saying which columns show; back when the cursor returns left
// of them. Wide characters are never cut at either edge, the select range is drawn where
// its characters show, and each window of the split screen keeps its own shift.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editing/editing.h"
#include "movement_screen.h"
#include "terminal/terminal.h"

namespace vorn::testing {
namespace {

// A line of `tens` fields of ten columns, each starting with its column: "c1        c11 ...".
std::string labelled_line(int tens) {
    std::string line;
    for (int i = 0; i < tens; ++i) {
        std::string field = "c" + std::to_string(i * 10 + 1);
        field.resize(10, ' ');
        line += field;
    }
    return line;
}

const std::string long_line = labelled_line(20);  // 200 columns

class SidewaysScreen : public MovementScreen {
protected:
    // The text with the cursor at "|" of line 2, the frame and window drawn for it.
    void start(std::string_view marked) {
        load_marked(marked);
        show_status();
        show_ruler();
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        settle();
    }

    // Runs command text as a key's definition runs, then brings the screen up to date as
    // the editor does before it reads the next key.
    void run(std::string_view commands) {
        run_definition(commands);
        settle();
    }

    void settle() {
        follow_cursor_column();
        follow_selection();
        show();
        place_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col);
        show();
    }

    // The cursor stands on the screen at the column its text column has in the shifted view.
    void expect_cursor_at(std::int64_t screen_column) {
        EXPECT_EQ(terminal.cursor_row(), editor.display.cursor_line_row);
        EXPECT_EQ(terminal.cursor_column(), screen_column);
        EXPECT_EQ(editor.terminal.cursor_col - editor.display.window_shift, screen_column);
    }

    // The ruler line as it must show from column first on: the tab stops and the letters.
    std::string ruler_from(std::int64_t first) const {
        std::string ruler;
        for (std::int64_t column = first; column < first + 80; ++column) {
            const EditingState& r = editor.editing;
            char c = column <= ruler_columns && r.tab_stops[static_cast<std::size_t>(column)] ? 'T' : ' ';
            if (column == r.indent_column) c = 'I';
            if (column == r.wrap_column) c = 'W';
            if (column == r.left_margin) c = 'L';
            if (column == r.right_margin) c = 'R';
            ruler += c;
        }
        return ruler;
    }

    // The columns first.. of a text line as the screen shows them, trailing blanks cut.
    static std::string shown_part(std::string_view line, std::int64_t first) {
        std::string part(line.substr(static_cast<std::size_t>(first - 1), 80));
        part.erase(part.find_last_not_of(' ') + 1);
        return part;
    }
};

TEST_F(SidewaysScreen, ShiftsByHalfTheWidthRightAndBackWithTheRulerAndStatus) {
    start("above\n|" + long_line + "\n" + long_line + "\n");
    const std::string unshifted_status = terminal.row_text(1);
    struct Step {
        std::string_view move;
        std::int64_t shift;   // the columns hidden left of the screen afterwards
        std::int64_t cursor;  // the cursor's screen column
    };
    const Step steps[] = {
        {"79+@C", 0, 80},    // the last column: nothing moves
        {"+@C", 40, 41},     // one past it: half the width
        {"39+@C", 40, 80},
        {"+@C", 80, 41},
        {"+@TL", 160, 41},   // the line's end, column 201
        {"50-@C", 120, 31},  // left of what shows: back by halves
        {"30-@C", 120, 1},   // the first column shown
        {"-@C", 80, 40},
        {"-@TL", 0, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.move));
        run(step.move);
        EXPECT_EQ(editor.display.window_shift, step.shift);
        expect_cursor_at(step.cursor);
        EXPECT_EQ(text(12), shown_part(long_line, step.shift + 1));
        EXPECT_EQ(text(13), shown_part(long_line, step.shift + 1)) << "every row of the window shifts";
        EXPECT_EQ(text(11), step.shift == 0 ? "above" : "");
        EXPECT_EQ(terminal.row_text(2), ruler_from(step.shift + 1));
        if (step.shift == 0) {
            EXPECT_EQ(terminal.row_text(1), unshifted_status);
            continue;
        }
        const std::string field = " Cols " + std::to_string(step.shift + 1) + "-" + std::to_string(step.shift + 80);
        std::string status = unshifted_status;
        status.replace(43 - field.size(), field.size(), field);
        EXPECT_EQ(terminal.row_text(1), status) << "the columns end the name field; the other fields stay";
    }
    expect_same_as_full_redisplay();
}

TEST_F(SidewaysScreen, AShiftedCursorRowShowsChangesMadeLeftOfTheScreen) {
    start("|" + long_line + "\n");
    run("100+@C");  // column 101
    ASSERT_EQ(editor.display.window_shift, 40);
    // A tab comes in at the line's start, as a command working elsewhere in the text puts
    // it there: one character of eight columns, so the cursor's character moves eight
    // columns on with every character after the tab.
    TextBuffer& b = *editor.current_text;
    seek(b, 1);
    insert_text(b, "\t");
    editor.position += 1;
    seek(b, editor.position);
    column_from_line_start(editor.position);
    redisplay(0, 0);
    settle();
    ASSERT_EQ(editor.display.window_shift, 40);
    const std::string tabbed = std::string(8, ' ') + long_line;
    EXPECT_EQ(text(12), shown_part(tabbed, 41));
    expect_cursor_at(69);
    // Typing on at the cursor keeps the columns left of it as they are.
    for (const char c : std::string("ab")) {
        self_insert(static_cast<std::uint8_t>(c));
        settle();
    }
    EXPECT_EQ(text(12), shown_part(tabbed.substr(0, 108) + "ab" + tabbed.substr(108), 41));
}

// Typing at the end of a line of 200 KB: each key and each redrawing of the shifted window
// reads the few blocks around what shows, not the line from its start, and the window is
// the one a redrawing that forgets where the row showed gives.
TEST_F(SidewaysScreen, ALongShiftedLineIsRedrawnFromWhereItShowedNotFromItsStart) {
    start("above\n" + std::string(200 * 1024, 'a') + "|\nbelow\n");
    for (int i = 0; i < 120; ++i) {
        restart_working_count();
        self_insert(static_cast<std::uint8_t>('b' + i % 25));
        settle();
        ASSERT_LE(editor.buffer.working_count, 16) << "key " << i << " read the line from its start";
    }
    std::vector<std::string> rows;
    for (std::int16_t row = 3; row <= 22; ++row) rows.push_back(text(row));
    editor.display.shown_row_start = {};
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    settle();
    for (std::int16_t row = 3; row <= 22; ++row) EXPECT_EQ(text(row), rows[static_cast<std::size_t>(row - 3)]) << "row " << row;
    EXPECT_TRUE(text(12).ends_with("stu")) << text(12);
}

TEST_F(SidewaysScreen, ALineThatFitsIsNotShiftedWithTheCursorAfterItsEnd) {
    const std::string line(80, 'f');
    start("|" + line + "\n");
    const std::string ruler = terminal.row_text(2);
    run("+@TL");
    EXPECT_EQ(editor.terminal.cursor_col, 81);
    EXPECT_EQ(editor.display.window_shift, 0);
    EXPECT_EQ(terminal.cursor_column(), 80) << "on the last column, as always";
    EXPECT_EQ(text(12), line);
    EXPECT_EQ(terminal.row_text(2), ruler);
    run("+@C");  // at the end of the text: nothing to move over
    EXPECT_EQ(editor.display.window_shift, 0);
}

TEST_F(SidewaysScreen, TypingPastTheEdgeShiftsAndTheTypedTextShows) {
    start("|" + std::string(78, 'a') + "\n");
    run("+@TL");
    for (const char c : std::string("bcdef")) {
        self_insert(static_cast<std::uint8_t>(c));
        settle();
    }
    EXPECT_EQ(editor.terminal.cursor_col, 84);
    EXPECT_EQ(editor.display.window_shift, 40);
    EXPECT_EQ(text(12), std::string(38, 'a') + "bcdef");
    expect_cursor_at(44);
}

TEST_F(SidewaysScreen, TheSelectRangeIsReverseWhereItsCharactersShow) {
    start(long_line.substr(0, 9) + "|" + long_line.substr(9) + "\n");
    run(":SEL");
    run("140+@C");  // from column 10 to 150
    ASSERT_EQ(editor.display.window_shift, 80);
    expect_cursor_at(70);
    // Columns 81 to 149 of the range show on screen columns 1 to 69.
    EXPECT_EQ(rendition_map(12, reverse_rendition, 80), std::string(69, '#') + std::string(11, '.'));
    run("130-@C");  // back to column 20: the window is not shifted any more
    ASSERT_EQ(editor.display.window_shift, 0);
    EXPECT_EQ(rendition_map(12, reverse_rendition, 80),
              std::string(9, '.') + std::string(10, '#') + std::string(61, '.'));
    expect_same_as_full_redisplay();
}

class SidewaysUtf8Screen : public SidewaysScreen {
protected:
    void SetUp() override {
        SidewaysScreen::SetUp();
        set_text_mode(TextMode::utf8);
    }
    void TearDown() override {
        set_text_mode(TextMode::latin1);
        SidewaysScreen::TearDown();
    }
};

constexpr std::string_view wide = "\xE6\x97\xA5";  // 日, two cells

TEST_F(SidewaysUtf8Screen, AWideCharacterIsNeverCutAtEitherEdgeAndTheCursorLandsOnIt) {
    // 日 on columns 40-41 and 120-121: with columns 41 to 120 shown, each has one half
    // outside, and the edge shows a blank instead.
    const std::string line = std::string(39, 'x') + std::string(wide) + std::string(78, 'y') + std::string(wide) + "z";
    start("|" + line + "\n");
    run("80+@C");  // column 82
    ASSERT_EQ(editor.display.window_shift, 40);
    const int row = editor.display.cursor_line_row;
    EXPECT_EQ(terminal.character(row, 1), U' ');
    EXPECT_EQ(terminal.width(row, 1), 1);
    EXPECT_EQ(terminal.character(row, 2), U'y');
    EXPECT_EQ(terminal.character(row, 79), U'y');
    EXPECT_EQ(terminal.character(row, 80), U' ');
    EXPECT_EQ(terminal.width(row, 80), 1);

    // On either 日 the cursor needs both its cells: the window shifts so that the character
    // shows whole under the cursor, at the right end of the view and in its middle.
    struct Step {
        std::string_view move;
        std::int64_t column;
        std::int64_t shift;
        std::int64_t screen_column;
    };
    for (const Step& step : {Step{"38+@C", 120, 80, 40}, Step{"79-@C", 40, 0, 40}}) {
        SCOPED_TRACE(std::string(step.move));
        run(step.move);
        EXPECT_EQ(editor.terminal.cursor_col, step.column);
        ASSERT_EQ(editor.display.window_shift, step.shift);
        expect_cursor_at(step.screen_column);
        EXPECT_EQ(terminal.character(row, step.screen_column), U'\u65e5');
        EXPECT_EQ(terminal.width(row, step.screen_column), 2);
    }
}

class SidewaysSplitScreen : public SidewaysScreen {
protected:
    std::string switch_to(std::int16_t n) {
        editor.repeat_count = n;
        window_switch_command();
        std::string bytes = show();
        settle();
        return bytes;
    }
};

TEST_F(SidewaysSplitScreen, EachWindowKeepsItsOwnShift) {
    start("|" + long_line + "\n");
    run("100+@C");  // column 101
    ASSERT_EQ(editor.display.window_shift, 40);
    const std::string other = "two\n" + long_line.substr(0, 150) + "\n";
    insert_text(main_buffers[2], other);
    seek(main_buffers[2], 1);

    switch_to(2);
    // Buffer 2 from its start, not shifted; buffer 0 below, as it was left.
    EXPECT_EQ(editor.display.window_shift, 0);
    EXPECT_EQ(text(8), "two");
    EXPECT_EQ(text(18), shown_part(long_line, 41)) << "the lower window keeps buffer 0's shift";
    EXPECT_EQ(terminal.row_text(14).substr(41, 12), " Cols 41-120");
    EXPECT_EQ(terminal.row_text(1).find("Cols"), std::string::npos);
    EXPECT_EQ(terminal.row_text(2), ruler_from(1));

    // Buffer 2 shifts on its own; the lower window stays.
    run("+@V+@TL");  // the end of its 150 columns
    ASSERT_EQ(editor.display.window_shift, 80);
    expect_cursor_at(71);
    EXPECT_EQ(text(8), shown_part(long_line.substr(0, 150), 81));
    EXPECT_EQ(text(7), "") << "the line above is shorter than what is hidden";
    EXPECT_EQ(text(18), shown_part(long_line, 41));
    EXPECT_EQ(terminal.row_text(2), ruler_from(81));

    // Back to buffer 0: its shift comes back with it, and buffer 2's goes below.
    switch_to(0);
    EXPECT_EQ(editor.display.window_shift, 40);
    expect_cursor_at(61);
    EXPECT_EQ(text(8), shown_part(long_line, 41));
    EXPECT_EQ(text(18), shown_part(long_line.substr(0, 150), 81));
    EXPECT_EQ(terminal.row_text(14).substr(41, 12), " Cols 81-160");
}

TEST_F(SidewaysSplitScreen, AResizeShiftsEachWindowForTheNewWidth) {
    start("|" + long_line + "\n");
    run("100+@C");  // column 101
    insert_text(main_buffers[2], long_line.substr(0, 150) + "\n");
    seek(main_buffers[2], 1);
    switch_to(2);
    run("+@TL");  // column 151
    ASSERT_EQ(editor.display.window_shift, 80);
    ASSERT_EQ(terminal.row_text(14).substr(41, 12), " Cols 41-120");

    // On 132 columns both cursors show unshifted: column 101 below, 151 above by one half.
    send_rendition(0);  // libvterm fills the new columns in the rendition it has
    show();
    terminal.resize(default_screen_height, wide_screen_width);
    resize_screen(default_screen_height, wide_screen_width);
    show();
    EXPECT_EQ(editor.display.window_shift, 66);
    EXPECT_EQ(editor.buffers[0].view.shift, 0);
    EXPECT_EQ(terminal.row_text(18), long_line.substr(0, 132));
    EXPECT_EQ(terminal.row_text(14).find("Cols"), std::string::npos);
    EXPECT_EQ(terminal.row_text(1).find(" Cols 67-198"), 43 - 12);
}

}  // namespace
}  // namespace vorn::testing
