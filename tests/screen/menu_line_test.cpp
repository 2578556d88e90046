// The menu line on the terminal: the labels on the reverse bar with the letters that choose
// them in bold, how to leave on row 24, the letters typed on row 24, the count being typed, and the separator bar again
// after the menus.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "command/command.h"
#include "dispatch/dispatch.h"
#include "menu/menu.h"
#include "display_screen.h"

namespace vorn::testing {
namespace {

constexpr std::string_view main_line = "Select: Quit Again Back Del File Forward Get Move Reverse Undel";
constexpr std::string_view file_line = "Select: Quit Edit Execute Get Save";

class MenuLine : public DisplayScreen {
protected:
    void SetUp() override {
        DisplayScreen::SetUp();
        load("one two three\nfour\n", 5);
        set_cursor(editor.display.cursor_line_row, 5);
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        show_separator();
        show();
    }

    // Runs ":CM" with the keys typed and shows the output. True when the menus were left;
    // false when they wait for a key.
    bool menu(std::string_view keys) {
        fake_platform::type(keys);
        empty_buffer(com_buffer);
        insert_text(com_buffer, ":CM");
        editor.aborted = false;
        bool left = true;
        try {
            run_commands(1);
        } catch (const fake_platform::ProgramExit&) {
            left = false;
        }
        show();
        return left;
    }

    // '#' for the columns of the letters that choose the labels in line (as many of each
    // label's first letters as `letters` says, in order), '.' for the others.
    static std::string choosing_letters(std::string_view line, std::vector<int> letters, int width) {
        std::string map(static_cast<std::size_t>(width), '.');
        std::size_t label = 0;
        for (std::size_t at = line.find(' '); at != std::string_view::npos && at + 1 < line.size();
             at = line.find(' ', at + 1)) {
            // "Same String": the letter after a space inside a label is no first letter, but
            // no menu shown here has one.
            for (int i = 0; i < letters.at(label); ++i) map[at + 1 + static_cast<std::size_t>(i)] = '#';
            ++label;
        }
        return map;
    }

    // Row 24 while a menu waits: what is typed at the left, how to leave at the right.
    static std::string menu_row(std::string_view typed) {
        std::string row(typed);
        row.resize(80 - menu_hint.size(), ' ');
        return row + std::string(menu_hint);
    }
};

const std::vector<int> main_letters = {1, 1, 1, 1, 2, 2, 1, 1, 1, 1};

TEST_F(MenuLine, ShowsTheLabelsWithTheLettersThatChooseThemInBold) {
    ASSERT_FALSE(menu(""));
    EXPECT_EQ(text(23), main_line);
    const std::string bold = choosing_letters(main_line, main_letters, 80);
    EXPECT_EQ(rendition_map(23, rendition_reverse | rendition_bold, 80), bold);
    const std::string others = rendition_map(23, rendition_reverse, 80);
    for (std::size_t column = 0; column < 80; ++column)
        EXPECT_NE(others[column] == '#', bold[column] == '#') << column + 1;
    EXPECT_EQ(text(24), menu_row(""));
    // the terminal's cursor stays in the text while the menu waits
    EXPECT_EQ(terminal.cursor_row(), 12);
    EXPECT_EQ(terminal.cursor_column(), 5);
    EXPECT_EQ(text(12), "one two three");
}

TEST_F(MenuLine, EchoesTheLettersThatWaitAndBlanksThemAfterTheChoice) {
    ASSERT_FALSE(menu("f"));
    EXPECT_EQ(text(24), menu_row("F"));
    EXPECT_EQ(terminal.rendition(24, 1), 0);
    EXPECT_EQ(terminal.cursor_row(), 12);
    ASSERT_FALSE(menu("fi"));
    EXPECT_EQ(text(23), file_line);
    EXPECT_EQ(rendition_map(23, rendition_reverse | rendition_bold, 80),
              choosing_letters(file_line, {1, 2, 2, 1, 1}, 80));
    EXPECT_EQ(text(24), menu_row(""));
}

// ^C typed ahead of a running command interrupts it, so these keys, all typed at once, leave
// it out; the end-to-end tests type ^C at a waiting menu.
TEST_F(MenuLine, EveryCancelKeyGoesBackOneMenuAndThenLeaves) {
    for (const std::string_view cancel : {"\x07", "\x15", "\x1b\x1b"}) {
        SCOPED_TRACE(cancel[0] + 0);
        ASSERT_TRUE(menu(std::string("fi") + std::string(cancel) + std::string(cancel)));
        EXPECT_EQ(text(23), "");
        EXPECT_EQ(text(24), "");
        EXPECT_TRUE(editor.aborted);
    }
}

TEST_F(MenuLine, ShowsTheCountInBoldWithTheCursorAfterIt) {
    ASSERT_FALSE(menu("mrep12"));
    EXPECT_EQ(text(24), "12");
    EXPECT_EQ(rendition_map(24, rendition_bold, 4), "##..");
    EXPECT_EQ(terminal.cursor_row(), 24);
    EXPECT_EQ(terminal.cursor_column(), 3);
}

TEST_F(MenuLine, PutsTheSeparatorBackAfterTheMenus) {
    ASSERT_TRUE(menu("mwdrep2\rqfo"));
    EXPECT_EQ(text(23), "");
    EXPECT_EQ(rendition_map(23, rendition_reverse, 80), std::string(80, '#'));
    EXPECT_EQ(text(24), "");
    EXPECT_EQ(text(12), "one two three");
}

TEST_F(MenuLine, FillsTheWideScreen) {
    send_rendition(0);  // libvterm fills the new columns in the rendition it has
    show();
    terminal.resize(default_screen_height, wide_screen_width);
    editor.terminal.screen_width = wide_screen_width;
    ASSERT_FALSE(menu(""));
    EXPECT_EQ(text(23), main_line);
    EXPECT_EQ(rendition_map(23, rendition_reverse, 132).substr(main_line.size()),
              std::string(132 - main_line.size(), '#'));
}

}  // namespace
}  // namespace vorn::testing
