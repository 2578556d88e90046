// apply_movement on the terminal: the editor's real output goes to libvterm, which must
// show after each movement exactly what a full redisplay of the window would show, with
// the cursor line on row 12. A move of up to window_bottom_offset lines scrolls the window
// a line per crossed newline; a longer one redraws it whole; a move within the line sends
// nothing at all.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "movement_screen.h"
#include "movement/movement.h"
#include "terminal/terminal.h"

namespace vorn::testing {
namespace {

std::size_t occurrences(std::string_view bytes, std::string_view what) {
    std::size_t count = 0;
    for (auto at = bytes.find(what); at != std::string_view::npos; at = bytes.find(what, at + 1)) ++count;
    return count;
}

class ApplyMovement : public MovementScreen {
protected:
    const std::string lines = numbered_lines(60);

    void SetUp() override {
        MovementScreen::SetUp();
        load(lines);
    }

    // The cursor on a line's start, the window drawn for it and the terminal's cursor there.
    void stand_on(int line) {
        editor.position = line_start(lines, line);
        editor.line_number = line;
        editor.terminal.cursor_row = editor.display.cursor_line_row;
        editor.terminal.cursor_col = 1;
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        place_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col);
        show();
    }

    // Evaluates an entity at the cursor and moves over it; returns the bytes sent.
    std::string move(std::string_view entity, std::int16_t count, std::int16_t direction) {
        editor.entity_count = count;
        editor.entity_direction = direction;
        begin_entity_evaluation();
        find_entity(entity)->handler();
        EXPECT_FALSE(editor.aborted);
        apply_movement();
        place_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col);
        return show();
    }

    void expect_cursor_on(int line) {
        EXPECT_EQ(editor.line_number, line);
        EXPECT_EQ(editor.position, line_start(lines, line));
        EXPECT_EQ(editor.terminal.cursor_col, 1);
        EXPECT_EQ(terminal.cursor_row(), 12);
        EXPECT_EQ(terminal.cursor_column(), 1);
        EXPECT_EQ(text(12), "line " + std::to_string(line));
    }
};

TEST_F(ApplyMovement, NearAndFarMoves) {
    struct Case {
        int from;
        std::int16_t lines;
        std::int16_t direction;
        std::size_t scrolls_up;    // ESC D sent
        std::size_t scrolls_down;  // ESC M sent
    };
    constexpr Case cases[] = {
        {1, 10, +1, 10, 0},   // exactly window_bottom_offset: line by line
        {1, 11, +1, 0, 0},    // one more: the window is redrawn
        {25, 1, +1, 1, 0},
        {30, 10, -1, 0, 10},
        {30, 11, -1, 0, 0},
        {15, 1, -1, 0, 1},
        {12, 11, -1, 0, 0},   // to line 1: rows above the text are blanked
        {40, 20, +1, 0, 0},   // past the text's end: rows below it are blanked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from line " + std::to_string(c.from) + " by " + std::to_string(c.lines * c.direction));
        stand_on(c.from);
        // From a line start, reverse L goes to the previous line's start: the count is the distance.
        const std::string bytes = move("L", c.lines, c.direction);
        EXPECT_EQ(occurrences(bytes, "\x1b" "D"), c.scrolls_up);
        EXPECT_EQ(occurrences(bytes, "\x1b" "M"), c.scrolls_down);
        expect_cursor_on(c.from + c.lines * c.direction);
        expect_same_as_full_redisplay();
    }
}

// A far move after a change near the start: the writing pass streams the text to the
// target once and stays there, so the next character typed streams nothing again.
TEST_F(ApplyMovement, AFarMoveAfterAChangeStreamsTheTextOnce) {
    TextBuffer& b = *editor.current_text;
    empty_buffer(b);
    load(numbered_lines(2000));  // several windows' worth
    seek(b, 1);
    insert_char(b, 'x');
    editor.position = 2;
    editor.terminal.cursor_row = editor.display.cursor_line_row;
    editor.terminal.cursor_col = 2;
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    show();
    restart_working_count();
    move("L", 1500, +1);
    EXPECT_EQ(editor.line_number, 1501);
    EXPECT_GT(editor.buffer.working_count, 10);  // the blocks up to line 1501 streamed through
    expect_same_as_full_redisplay();
    restart_working_count();
    seek(b, editor.position);
    insert_char(b, 'y');
    EXPECT_EQ(editor.buffer.working_count, 0);
}

TEST_F(ApplyMovement, ToTheMiddleOfALine) {
    stand_on(5);
    std::string bytes = move("EL", 3, +1);  // the end of line 7, two newlines crossed
    EXPECT_EQ(occurrences(bytes, "\x1b" "D"), 2u);
    EXPECT_EQ(editor.line_number, 7);
    EXPECT_EQ(editor.terminal.cursor_col, 7);
    EXPECT_EQ(terminal.cursor_row(), 12);
    EXPECT_EQ(terminal.cursor_column(), 7);
    expect_same_as_full_redisplay();

    bytes = move("W", 3, -1);  // back over "7", "line", "\n": the end of line 6
    EXPECT_EQ(occurrences(bytes, "\x1b" "M"), 1u);
    EXPECT_EQ(editor.line_number, 6);
    EXPECT_EQ(editor.terminal.cursor_col, 7);
    expect_same_as_full_redisplay();
}

TEST_F(ApplyMovement, WithinTheLineSendsNothing) {
    stand_on(9);
    EXPECT_EQ(move("C", 4, +1), "\x1b[4C");  // only the terminal's cursor moves
    EXPECT_EQ(editor.terminal.cursor_col, 5);
    EXPECT_EQ(move("C", 2, -1), "\b\b");
    EXPECT_EQ(editor.terminal.cursor_col, 3);
    EXPECT_EQ(editor.line_number, 9);
}

TEST_F(ApplyMovement, DoesNothingAfterAnError) {
    stand_on(9);
    editor.entity_count = 3;
    editor.entity_direction = +1;
    begin_entity_evaluation();
    find_entity("C")->handler();
    editor.aborted = true;
    apply_movement();
    EXPECT_EQ(editor.position, line_start(lines, 9));
    EXPECT_EQ(editor.terminal.cursor_col, 1);
    EXPECT_EQ(show(), "");
}

TEST_F(ApplyMovement, HalvesIgnoreDirectionAndAbort) {
    stand_on(20);
    editor.entity_direction = -1;
    begin_entity_evaluation();
    editor.movement.range_end = line_start(lines, 23) + 2;
    editor.movement.range_end_line = 23;
    editor.aborted = true;
    move_to_range_end();
    EXPECT_EQ(editor.line_number, 23);
    EXPECT_EQ(editor.terminal.cursor_col, 3);
    editor.movement.range_start = line_start(lines, 2);
    editor.movement.range_start_line = 2;
    move_to_range_start();
    EXPECT_EQ(editor.line_number, 2);
    EXPECT_EQ(editor.terminal.cursor_col, 1);
    place_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col);
    show();
    expect_same_as_full_redisplay();
}

}  // namespace
}  // namespace vorn::testing
