// The text window as a person sees it: the cursor line on its fixed row, the lines around
// it, blank rows beyond the text, display forms, the select point, and scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_screen.h"

namespace vorn::testing {
namespace {

// Each test loads text, sets the editor's cursor position and line number by hand, redisplays a
// range of window rows, and reads the result back from the emulated terminal. Rows are given to
// redisplay as offsets from the cursor row: with that row at 12, offsets -9 to 10 cover rows 3 to
// 22. Position and line number are separate shared state and must name the same place in the text,
// or the rows come out shifted. The last tests also look at the bytes sent, to show that a redraw
// of correct cells costs nothing.
constexpr int first_window_row = 3;
constexpr int last_window_row = 22;

// "line 1\nline 2\n..." up to line count, with a final newline.
std::string numbered_lines(int count) {
    std::string text;
    for (int line = 1; line <= count; ++line) text += "line " + std::to_string(line) + "\n";
    return text;
}

// The position of the first character of a line of text.
std::int64_t line_start(std::string_view text, int line) {
    std::int64_t position = 1;
    for (int l = 1; l < line; ++l) position = static_cast<std::int64_t>(text.find('\n', position - 1)) + 2;
    return position;
}

// Both drawing helpers end in show(), which takes the pending output away. A test that wants to
// count the bytes of a redraw must call redisplay itself and then show().
class DisplayWindow : public DisplayScreen {
protected:
    // Puts a mark on every window row so that rows a redisplay must blank are seen to be.
    void scribble_window() {
        // The marks go through the editor's own output, so the image knows of them too. On an
        // already blank window, a row that redisplay forgot to blank would pass unnoticed.
        for (int row = first_window_row; row <= last_window_row; ++row) {
            set_cursor(static_cast<std::int16_t>(row), 1);
            put_string("~~~~~~~~~~~~");
        }
        set_cursor(editor.display.cursor_line_row, 1);
        show();
    }

    // Redisplays and checks that what the caller relies on is left as it was.
    void draw(std::int16_t from, std::int16_t to) {
        // The drawing place is set to a known spot first, so that a redisplay which leaves it
        // where its last row ended is caught below.
        editor.terminal.cursor_row = editor.display.cursor_line_row;
        editor.terminal.cursor_col = 3;
        const std::int64_t position = editor.position;
        const std::int64_t line = editor.line_number;
        redisplay(from, to);
        EXPECT_EQ(editor.terminal.cursor_row, editor.display.cursor_line_row);
        EXPECT_EQ(editor.terminal.cursor_col, 3);
        EXPECT_EQ(editor.position, position);
        EXPECT_EQ(editor.line_number, line);
        show();
    }

    // Holds characters only, without renditions or trailing blanks.
    std::vector<std::string> window_rows() const {
        std::vector<std::string> rows;
        for (int row = first_window_row; row <= last_window_row; ++row) rows.push_back(text(row));
        return rows;
    }
};

TEST_F(DisplayWindow, ThreeLinesAroundTheCursorLine) {
    load("one\ntwo\nthree", 6, 2);
    scribble_window();
    draw(editor.display.window_top_offset, editor.display.window_bottom_offset);
    for (int row = 3; row <= 10; ++row) EXPECT_EQ(text(row), "") << row;
    EXPECT_EQ(text(11), "one");
    EXPECT_EQ(text(12), "two");
    EXPECT_EQ(text(13), "three");
    for (int row = 14; row <= 22; ++row) EXPECT_EQ(text(row), "") << row;
}

TEST_F(DisplayWindow, CursorLineStaysOnItsRowWhereverTheCursorIs) {
    const std::string lines = numbered_lines(50);
    load(lines);
    struct Case {
        int line;
        int first_line_shown;  // on row 3; 0 when row 3 is above the text
    };
    constexpr Case cases[] = {{1, 0}, {9, 0}, {10, 1}, {30, 21}, {40, 31}, {50, 41}, {51, 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Somewhere inside the line, not only at its start.
        editor.position = line_start(lines, c.line) + (c.line <= 50 ? 2 : 0);
        editor.line_number = c.line;
        scribble_window();
        draw(editor.display.window_top_offset, editor.display.window_bottom_offset);
        for (int row = first_window_row; row <= last_window_row; ++row) {
            const int line = c.line + row - editor.display.cursor_line_row;
            EXPECT_EQ(text(row), line >= 1 && line <= 50 ? "line " + std::to_string(line) : "")
                << "row " << row;
        }
        // Checks the top row against the table's written-out number, independently of the formula
        // used in the loop.
        EXPECT_EQ(text(first_window_row),
                  c.first_line_shown > 0 ? "line " + std::to_string(c.first_line_shown) : "");
    }
}

TEST_F(DisplayWindow, BelowTheLastLineWithoutANewlineRowsAreBlanked) {
    load("alpha\nbeta", 9, 2);
    scribble_window();
    // Offset 1 starts just below the cursor row. Only "beta" lies at the cursor and no newline
    // follows it, so rows 13 to 22 have no line to show.
    draw(1, 10);
    EXPECT_EQ(text(12), "~~~~~~~~~~~~") << "the cursor row is not drawn";
    for (int row = 13; row <= 22; ++row) EXPECT_EQ(text(row), "") << row;
}

TEST_F(DisplayWindow, PartialRedisplayDrawsOnlyItsRows) {
    const std::string lines = numbered_lines(40);
    struct Case {
        std::int16_t from, to;
    };
    // Several ranges leave out offset 0, so redisplay has to find its first line away from the
    // cursor line, above it or below it.
    constexpr Case cases[] = {{0, 0}, {0, 10}, {0, 1}, {10, 10}, {-9, -9}, {-4, 2}, {3, 7}, {-9, 10}};
    load(lines);
    editor.position = line_start(lines, 20) + 4;
    editor.line_number = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << ".." << c.to);
        scribble_window();
        draw(c.from, c.to);
        for (int k = -9; k <= 10; ++k) {
            const int row = editor.display.cursor_line_row + k;
            EXPECT_EQ(text(row), k >= c.from && k <= c.to ? "line " + std::to_string(20 + k)
                                                          : "~~~~~~~~~~~~")
                << "row " << row;
        }
    }
}

TEST_F(DisplayWindow, UpperWindowOfASplitScreenKeepsToItsRows) {
    load(numbered_lines(30), line_start(numbered_lines(30), 15), 15);
    editor.display.cursor_line_row = 8;
    editor.display.window_top_offset = -5;
    editor.display.window_bottom_offset = 5;
    scribble_window();
    draw(-5, 5);
    EXPECT_EQ(text(3), "line 10");
    EXPECT_EQ(text(8), "line 15");
    EXPECT_EQ(text(13), "line 20");
    for (int row = 14; row <= 22; ++row) EXPECT_EQ(text(row), "~~~~~~~~~~~~") << row;
}

TEST_F(DisplayWindow, LineLongerThanTheScreenIsCutAndTheNextStartsBelow) {
    std::string long_line;
    for (int i = 0; i < 300; ++i) long_line += static_cast<char>('a' + i % 26);
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "the long line ends the text" : "a line follows");
        // load inserts without clearing, so the text of the first pass would otherwise remain for
        // the second.
        empty_buffer(main_buffers[0]);
        load("before\n" + long_line + (last ? "" : "\n\tafter\nend"), 9, 2);
        scribble_window();
        draw(-9, 10);
        EXPECT_EQ(text(11), "before");
        // The untrimmed row is compared, so the line must fill it to column 80. The other 220
        // characters must not spill onto row 13.
        EXPECT_EQ(terminal.row_text(12), long_line.substr(0, 80));
        EXPECT_EQ(text(13), last ? "" : "        after");
        EXPECT_EQ(text(14), last ? "" : "end");
        EXPECT_EQ(text(15), "");
    }
}

TEST_F(DisplayWindow, CharactersWithoutGlyphsShowTheirForms) {
    load("\tA\nab\tc\n\x01x\x7f\n\x82\x9f\xa0\xff|\n\xc8\xe9\xa1\xfe|", 1, 1);
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8 terminal" : "8-bit terminal");
        // The editor's flag and libvterm's mode must change together, since the bytes the editor
        // sends for a character above ASCII are read according to that mode.
        editor.terminal.terminal_utf8 = utf8;
        terminal.set_utf8(utf8);
        init_screen();
        show();
        draw(-9, 10);
        EXPECT_EQ(terminal.row_text(12).substr(0, 10), "        A ");
        // A tab fills up to the next stop instead of adding eight blanks: after "ab" it takes six
        // cells and "c" stands in column 9, like the "A" above.
        EXPECT_EQ(text(13), "ab      c");
        EXPECT_EQ(text(14), "<SOH>x<DEL>");
        EXPECT_EQ(text(15), "<130><159><160><255>|");
        EXPECT_EQ(text(16), "\u00c8\u00e9\u00a1\u00fe|") << "Latin-1 letters are one cell each";
    }
}

// With the cursor on it, the select point's cell alone is in reverse video.
TEST_F(DisplayWindow, SelectPointIsShownInReverseVideo) {
    const std::string lines = "abcdef\nxyz\nlast";
    struct Case {
        const char* what;
        std::int64_t select_point;
        std::int64_t line;
        std::string_view reverse_columns;  // of columns 1..8 on the cursor row
    };
    const Case cases[] = {
        {"the third character", 3, 1, "..#....."},
        {"the first character", 1, 1, "#......."},
        {"the newline ending a line", 7, 1, "......#."},
        {"a line's last character", 10, 2, "..#....."},
        {"the end of the buffer", 16, 3, "....#..."},
    };
    load(lines, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor.position = editor.buffers[0].marks[0] = c.select_point;
        editor.line_number = c.line;
        draw(-9, 10);
        // The rows are not scribbled between cases, so this also proves that the previous case's
        // reversed cell was set back to normal.
        for (int row = 3; row <= 22; ++row)
            EXPECT_EQ(rendition_map(row, reverse_rendition, 8), row == 12 ? c.reverse_columns : "........")
                << "row " << row;
        EXPECT_EQ(text(static_cast<int>(13 - c.line)), "abcdef");
        EXPECT_EQ(text(static_cast<int>(15 - c.line)), "last");
    }
    // A mark of 0 means that no select point is set, so no cell may stay reversed.
    editor.buffers[0].marks[0] = 0;
    draw(-9, 10);
    for (int row = 3; row <= 22; ++row)
        EXPECT_EQ(rendition_map(row, 0, 80), std::string(80, '#')) << "row " << row;
}

TEST_F(DisplayWindow, SelectPointAtTheEndAfterAFinalNewlineIsOnTheRowBelow) {
    load("ab\n", 4, 2);
    editor.buffers[0].marks[0] = 4;
    draw(-9, 10);
    EXPECT_EQ(rendition_map(11, reverse_rendition, 4), "....");
    EXPECT_EQ(rendition_map(12, reverse_rendition, 4), "#...");
}

// The select range runs from the select point to the cursor at the start of the next line.
TEST_F(DisplayWindow, SelectPointPastTheScreenWidthIsNotShown) {
    load(std::string(100, 'q') + "\nnext", 102, 2);
    for (const std::int64_t select_point : {90, 100, 101}) {
        SCOPED_TRACE(select_point);
        editor.buffers[0].marks[0] = select_point;
        draw(-9, 10);
        EXPECT_EQ(rendition_map(11, 0, 80), std::string(80, '#'));
        EXPECT_EQ(text(12), "next");
        EXPECT_EQ(rendition_map(12, 0, 4), "####");
    }
}

TEST_F(DisplayWindow, RedrawingAnUnchangedWindowSendsNothing) {
    load(numbered_lines(40) + "\t\x01\xe9 tail", line_start(numbered_lines(40), 35), 35);
    editor.buffers[0].marks[0] = 3;
    draw(-9, 10);
    redisplay(-9, 10);
    EXPECT_EQ(show(), "");
}

TEST_F(DisplayWindow, ScrollingAndRedrawingTheNewRowEqualsAFullRedraw) {
    const std::string lines = numbered_lines(60);
    load(lines);
    struct Case {
        int from_line, to_line;
    };
    constexpr Case cases[] = {{20, 21}, {21, 20}, {20, 23}, {30, 26}, {5, 6}, {11, 10}, {55, 58}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from_line << " to " << c.to_line);
        editor.position = line_start(lines, c.from_line);
        editor.line_number = c.from_line;
        draw(-9, 10);

        const auto n = static_cast<std::int16_t>(c.to_line - c.from_line);
        // The cursor moves to the new line before the redraw, because the rows that scrolling
        // uncovers are filled by counting from it.
        editor.position = line_start(lines, c.to_line);
        editor.line_number = c.to_line;
        scroll_window(n, editor.display.window_top_offset, editor.display.window_bottom_offset);
        if (n > 0) {
            // Scrolling up by n uncovers the n bottom rows: for n = 3, offsets 8 to 10.
            draw(static_cast<std::int16_t>(editor.display.window_bottom_offset - n + 1),
                 editor.display.window_bottom_offset);
        } else {
            // Here n is negative and the rows uncovered are at the top: for n = -4, offsets -9 to
            // -6.
            draw(editor.display.window_top_offset, static_cast<std::int16_t>(editor.display.window_top_offset - n - 1));
        }
        const std::vector<std::string> scrolled = window_rows();

        // redisplay is called directly because draw would swallow the bytes. An empty result means
        // that the scrolled image already held what a full redraw would write.
        redisplay(-9, 10);
        EXPECT_EQ(show(), "") << "the full redraw finds every cell right";
        EXPECT_EQ(window_rows(), scrolled);
    }
}

}  // namespace
}  // namespace vorn::testing
