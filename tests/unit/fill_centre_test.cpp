// Centring with "CL": the cursor's line gets new indentation, of tabs and spaces, that puts
// it in the middle between the left and the right margin; the cursor ("|") stays with its
// character, or at the line start when it stood in the old indentation.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/text_mode.h"
#include "editing/editing.h"
#include "fill_fixture.h"

namespace vorn::fill_test {
namespace {

class Centre : public Fill {};

struct CentreCase {
    std::string_view name;
    Margins margins;
    std::string_view before;
    std::string_view after;
};

const CentreCase centre_cases[] = {
    // 21 characters with the newline: column 1 + 79 / 2 - 21 / 2 = 30.
    {"twenty characters between columns 1 and 80", {}, "|abcdefghij klmnopqrs\n",
     "\t\t\t     |abcdefghij klmnopqrs\n"},
    {"old indentation is replaced", {1, 1, 21}, "    |centre me\n", "     |centre me\n"},
    {"the cursor stays on its character", {}, "  abcdefghij klm|nopqrs\n",
     "\t\t\t     abcdefghij klm|nopqrs\n"},
    {"a cursor in the old indentation goes to the line start", {1, 1, 21}, "  |  centre me\n",
     "|     centre me\n"},
    {"the last line without a newline", {1, 1, 21}, "|centre me", "      |centre me"},
    {"a line wider than the margins starts in column 1", {1, 1, 11}, "   |a long line here\n",
     "|a long line here\n"},
    {"margins right of column 1", {11, 1, 31}, "wo|rd\n", "\t\t  wo|rd\n"},
    {"only the cursor's line moves", {1, 1, 21}, "above\nm|id\nbelow\n", "above\n\tm|id\nbelow\n"},
};

TEST_F(Centre, PutsTheLineBetweenTheMargins) {
    for (const CentreCase& c : centre_cases) {
        SCOPED_TRACE(std::string(c.name));
        expect_change(c.margins, c.before, ":CL", c.after);
    }
}

// In UTF-8 text a line is as wide as the cells it takes: wide characters two, combining
// marks none, whatever their bytes. Between columns 1 and 21 a line of w columns with its
// newline starts at 1 + 20 / 2 - w / 2.
TEST_F(Centre, MeasuresUtf8TextInCells) {
    const CentreCase cases[] = {
        {"wide characters: 7 columns, 10 bytes", {1, 1, 21}, "|\u65e5\u672c\u8a9e\n",
         "       |\u65e5\u672c\u8a9e\n"},
        {"accented letters: 11 columns, 13 bytes", {1, 1, 21}, "  |caf\u00e9 cr\u00e8me\n",
         "     |caf\u00e9 cr\u00e8me\n"},
        {"combining marks: 4 columns, 8 bytes", {1, 1, 21}, "|e\u0301te\u0301\n", "\t|e\u0301te\u0301\n"},
    };
    for (const CentreCase& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        fresh_editor();
        set_text_mode(TextMode::utf8);
        start_with(c.margins, c.before);
        run(":CL");
        EXPECT_EQ(message_line(), "");
        EXPECT_EQ(shown(), c.after);
        expect_cursor_described();
        expect_window_as_redrawn();
    }
    set_text_mode(TextMode::latin1);
}

TEST_F(Centre, TakesTheOldIndentationIntoRegisterThree) {
    fill_registers();
    start_with({1, 1, 21}, "\t |centre me\n");
    run(":CL");
    EXPECT_EQ(shown(), "     |centre me\n");
    EXPECT_EQ(register_text(other_register), "\t ");
    // Without indentation nothing is taken: the register keeps what it held.
    fresh_editor();
    fill_registers();
    start_with({1, 1, 21}, "|centre me\n");
    run(":CL");
    EXPECT_EQ(shown(), "     |centre me\n");
    EXPECT_EQ(register_text(other_register), filler(other_register));
}

TEST_F(Centre, ABlankLineIsRefused) {
    for (const std::string_view marked : {"one\n \t|  \ntwo\n", "one\n|\ntwo\n", "one\n  |"}) {
        SCOPED_TRACE(std::string(marked));
        fresh_editor();
        start_with({}, marked);
        run(":CL");
        EXPECT_EQ(message_line(), "Empty line");
        EXPECT_TRUE(editor.aborted);
        EXPECT_EQ(shown(), marked);
        EXPECT_FALSE(state().modified);
        expect_cursor_described();
    }
}

}  // namespace
}  // namespace vorn::fill_test
