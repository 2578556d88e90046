// The lines around the window with UTF-8 text on a UTF-8 terminal: a file name on the
// status lines, messages, errors and questions measured in cells, cut after a whole
// character and never reaching into the field after them; combining marks over their cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "editing/editing.h"
#include "display_screen.h"

namespace vorn::testing {
namespace {

class Utf8Lines : public DisplayScreen {
protected:
    void SetUp() override {
        DisplayScreen::SetUp();
        set_text_mode(TextMode::utf8);
    }
    void TearDown() override {
        set_key_source(nullptr);
        set_text_mode(TextMode::latin1);
        DisplayScreen::TearDown();
    }
};

std::string repeated(std::string_view s, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += s;
    return text;
}

constexpr std::string_view e_acute = "\u00e9";
constexpr std::string_view wide = "\u65e5";                 // 日, two cells
constexpr std::string_view e_and_mark = "e\u0301";          // e and a combining acute

// A name and the columns 8 to 44 of the status line as the terminal reads them: the name's
// field ends at column 43, and column 44 is the direction field's blank.
struct NameCase {
    std::string name;
    std::string field;
};

TEST_F(Utf8Lines, AFileNameIsCutAfterAWholeCharacterBeforeTheDirection) {
    const std::vector<NameCase> cases = {
        {repeated(e_acute, 36), repeated(e_acute, 36) + " "},     // 72 bytes, 36 cells: all of it
        {repeated(e_acute, 40), repeated(e_acute, 36) + " "},
        {repeated(wide, 18), repeated(std::string(wide) + " ", 18) + " "},   // 36 cells
        {std::string(35, 'x') + std::string(wide), std::string(35, 'x') + "  "},  // 日 would take 43 and 44
        {std::string(34, 'x') + std::string(wide) + "y", std::string(34, 'x') + std::string(wide) + "  "},
        {"\U0001F600" + std::string(40, 'z'), "\U0001F600 " + std::string(34, 'z') + " "},  // emoji
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        editor.buffers[0].output_name = c.name;
        show_status();
        show();  // also: the terminal agrees with the image cell for cell
        const std::string row = terminal.row_text(1);
        EXPECT_EQ(row.substr(0, 7), " File: ");
        EXPECT_EQ(row.substr(7, c.field.size()), c.field);
        EXPECT_EQ(row.substr(7 + c.field.size()), "Forward   Line=1" + std::string(9, ' ') + "Buffer=0" +
                                                      std::string(3, ' '));
        EXPECT_EQ(terminal.character(1, 45), U'F');
    }
}

// A window shifted sideways shows its columns at the end of the name field; the name ends
// before them.
TEST_F(Utf8Lines, ANameEndsBeforeTheShownColumns) {
    editor.display.window_shift = 40;  // " Cols 41-120" in columns 32 to 43
    editor.buffers[0].output_name = std::string(23, 'x') + std::string(wide) + "tail";  // 日 on 31 and 32
    show_status();
    show();
    const std::string row = terminal.row_text(1);
    EXPECT_EQ(row.substr(7, 24), std::string(23, 'x') + " ");
    EXPECT_EQ(terminal.width(1, 31), 1);
    EXPECT_EQ(row.substr(31, 13), " Cols 41-120 ");
}

TEST_F(Utf8Lines, CombiningMarksOfANameAreDrawnOverTheirCharacter) {
    editor.buffers[0].output_name = repeated(e_and_mark, 40);  // 40 cells, 120 bytes
    show_status();
    show();
    for (int column = 8; column <= 43; ++column) {
        EXPECT_EQ(terminal.character(1, column), U'e') << column;
        EXPECT_EQ(terminal.mark(1, column), U'\u0301') << column;
    }
    EXPECT_EQ(terminal.character(1, 44), U' ');
    EXPECT_EQ(terminal.mark(1, 44), U'\0');
}

TEST_F(Utf8Lines, TheOtherWindowsStatusLineCutsItsNameBeforeTheLineField) {
    editor.display.window_mode = WindowMode::split;
    editor.display.other_buffer = 1;
    editor.buffers[1].output_name = std::string(45, 'x') + std::string(wide) + "tail";  // 日 on 53 and 54
    show_other_status();
    show();
    const int row = 14;  // the split screen's lower status line
    EXPECT_EQ(terminal.character(row, 52), U'x');
    EXPECT_EQ(terminal.character(row, 53), U' ');
    EXPECT_EQ(terminal.width(row, 53), 1);
    EXPECT_EQ(terminal.row_text(row).substr(53, 6), " Line=");
}

// Messages and errors run to the screen's edge, where a wide character that does not fit
// leaves a blank.
TEST_F(Utf8Lines, MessagesAreMeasuredInCells) {
    show_message(repeated(wide, 40));  // 80 cells: the whole row
    show();
    EXPECT_EQ(terminal.character(24, 79), U'\u65e5');
    EXPECT_EQ(terminal.width(24, 79), 2);
    show_message("x" + repeated(wide, 40));
    show();
    EXPECT_EQ(terminal.character(24, 78), U'\u65e5');
    EXPECT_EQ(terminal.character(24, 80), U' ');
    EXPECT_EQ(terminal.width(24, 80), 1);
    show_error("Caf" + std::string(e_and_mark) + " " + repeated(e_acute, 3));
    show();
    EXPECT_EQ(text(24), "Cafe \u00e9\u00e9\u00e9");
    EXPECT_EQ(terminal.mark(24, 4), U'\u0301');
}

std::int16_t answer_yes() {
    editor.command.function_key = false;
    return 'y';
}

// The answer stands in the cell after the question's last one, however many bytes that
// question took.
TEST_F(Utf8Lines, AQuestionsAnswerFollowsItsLastCell) {
    set_key_source(answer_yes);
    const std::string question = "\u00dcberschreiben " + std::string(wide) + "? <Y/N>: ";  // 25 cells
    EXPECT_TRUE(ask_yes_no(YesNoQuestion::naming(question)));
    show();
    EXPECT_EQ(text(24), "\u00dcberschreiben " + std::string(wide) + " ? <Y/N>: y");
    EXPECT_EQ(terminal.character(24, 26), U'y');
}

// The ruler's columns are the window's cells: "LS" after wide characters puts the indent
// column over the cursor's character, and typing wraps where the cells reach the margin.
TEST_F(Utf8Lines, TheRulersColumnsAreTheWindowsCells) {
    load("\u65e5\u672cx\n", 7);  // 日本x: the x at byte 7, in cell column 5
    seek(*editor.current_text, 7);
    column_from_line_start(7);
    indent_at_cursor();
    show_ruler();
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    show();
    EXPECT_EQ(editor.editing.indent_column, 5);
    EXPECT_EQ(terminal.character(2, 5), U'I');
    EXPECT_EQ(terminal.character(editor.display.cursor_line_row, 5), U'x');

    empty_buffer(*editor.current_text);
    load("\n");
    seek(*editor.current_text, 1);
    column_from_line_start(1);
    editor.editing.right_margin = 10;
    for (const std::string_view c : {"a", "b", " ", "\u65e5", "\u672c", "\u8a9e"}) type_character(c);
    EXPECT_EQ(editor.terminal.cursor_col, 10);  // 語 ends in column 9: no wrap yet
    type_character("\u65e5");                   // at the margin: the word goes down
    TextBuffer& b = *editor.current_text;
    std::string text(static_cast<std::size_t>(b.length), '\0');
    seek(b, 1);
    read_chars(b, reinterpret_cast<std::uint8_t*>(text.data()), b.length);
    EXPECT_EQ(text.substr(text.find('\n')), "\n\u65e5\u672c\u8a9e\u65e5\n");
    EXPECT_EQ(editor.terminal.cursor_col, 9);
}

}  // namespace
}  // namespace vorn::testing
