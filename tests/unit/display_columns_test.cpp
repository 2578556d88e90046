// Display widths: the printable forms of characters without a glyph, and the column
// arithmetic that turns a buffer position into the display column cursor_col.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editor_test.h"
#include "editor_reset.h"
#include "fake_platform.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

std::string form_of(std::uint8_t ch, std::int64_t column) {
    editor.terminal.cursor_col = column;
    DisplayFormText text;
    const std::int16_t width = display_form(ch, text);
    return std::string(text.data(), static_cast<std::size_t>(width));
}

class DisplayForm : public ::testing::Test {
protected:
    void SetUp() override {
        vorn::testing::reset_editor();
    }
};

TEST_F(DisplayForm, TabRunsToTheNextStopButNotPastTheWidestScreen) {
    struct Case {
        std::int64_t column;
        int spaces;
    };
    constexpr Case cases[] = {
        {1, 8},   {5, 4},   {8, 1},   {9, 8},   {125, 4}, {128, 1},
        {129, 3}, {130, 2}, {131, 1}, {132, 0},  // the last tab ends at column 132
        {133, 4}, {137, 8},                      // past it the stops go on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(form_of('\t', c.column), std::string(static_cast<std::size_t>(c.spaces), ' '));
    }
}

TEST_F(DisplayForm, ControlCharactersDeleteAndUpperCodesHaveNamedForms) {
    struct Case {
        std::uint8_t ch;
        std::string_view form;
    };
    constexpr Case cases[] = {
        {0, "<NUL>"},   {1, "<SOH>"},   {7, "<BEL>"},   {8, "<BS>"},    {10, "<LF>"},
        {12, "<NP>"},   {13, "<CR>"},   {25, "<EM>"},   {27, "<ESC>"},  {31, "<US>"},
        {127, "<DEL>"}, {128, "<128>"}, {130, "<130>"}, {160, "<160>"}, {200, "<200>"},
        {255, "<255>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ch));
        EXPECT_EQ(form_of(c.ch, 40), c.form);
    }
}

TEST_F(DisplayForm, EveryControlNameIsAngleBracketed) {
    for (int ch = 0; ch < 32; ++ch) {
        if (ch == '\t') continue;
        SCOPED_TRACE(ch);
        const std::string form = form_of(static_cast<std::uint8_t>(ch), 1);
        ASSERT_GE(form.size(), 4u);
        EXPECT_EQ(form.front(), '<');
        EXPECT_EQ(form.back(), '>');
    }
}

class DisplayColumns : public testing::EditorTest {
protected:
    static void load(std::string_view text) {
        insert_text(main_buffers[0], text);
        seek(main_buffers[0], 1);
    }
};

TEST_F(DisplayColumns, ColumnFromLineStartCountsDisplayWidths) {
    // Line 2 starts at position 7.
    load("first\nab\tc\x01" "d\x7f\xc8\x82z\nlast");
    struct Case {
        std::int64_t from;  // where the buffer stands before the call
        std::int64_t target;
        std::int64_t column;
    };
    constexpr Case cases[] = {
        {7, 7, 1},     // the start of a line
        {9, 9, 3},     // after "ab"
        {10, 10, 9},   // after the tab
        {12, 11, 10},  // after "c"; the buffer stood further on the same line
        {12, 12, 15},  // after <SOH>
        {14, 14, 21},  // after "d" and <DEL>
        {15, 15, 22},  // code 200 is one column
        {16, 16, 27},  // code 130 is <130>
        {17, 17, 28},  // the end of the line, before its newline
        {1, 1, 1},     // the first line has no newline before it
        {4, 4, 4},
        {19, 22, 5},   // the last line, up to the end of the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        seek(main_buffers[0], c.from);
        editor.terminal.cursor_col = 77;
        column_from_line_start(c.target);
        EXPECT_EQ(editor.terminal.cursor_col, c.column);
        EXPECT_EQ(main_buffers[0].position, c.target);
    }
}

TEST_F(DisplayColumns, AdvanceColumnAddsFromTheCurrentColumn) {
    load("\tx\x7fy\tz");
    seek(main_buffers[0], 1);
    editor.terminal.cursor_col = 1;
    advance_column(2);  // the tab
    EXPECT_EQ(editor.terminal.cursor_col, 9);
    advance_column(2);  // already there: nothing to add
    EXPECT_EQ(editor.terminal.cursor_col, 9);
    advance_column(4);  // "x" and <DEL>
    EXPECT_EQ(editor.terminal.cursor_col, 15);
    advance_column(6);  // "y" to 16 and a tab to 17
    EXPECT_EQ(editor.terminal.cursor_col, 17);
    advance_column(7);
    EXPECT_EQ(editor.terminal.cursor_col, 18);
    EXPECT_EQ(main_buffers[0].position, 7);
}

TEST_F(DisplayColumns, ColumnOfTwoLettersATabAndALetter) {
    load("ab\tc");
    seek(main_buffers[0], 5);
    column_from_line_start(5);
    EXPECT_EQ(editor.terminal.cursor_col, 10);
}

}  // namespace
}  // namespace vorn
