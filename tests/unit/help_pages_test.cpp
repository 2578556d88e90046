// "H": the help file page by page over the text window, the answers at each page, and the
// screen given back as it was. The answers come from a scripted key source that also
// records what the screen showed when each one was asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "command/command.h"
#include "display/display.h"
#include "editing/editing.h"
#include "files/files.h"
#include "files_fixture.h"
#include "interpreter_fixture.h"

namespace vorn::command_test {
namespace {

constexpr std::string_view page_question = "Return shows the next page; Space, Esc Esc or ^C ends help";
constexpr std::string_view last_page_question = "End of help: Return, Space, Esc Esc or ^C goes back to the text";

std::string screen_row(int row) {
    const auto& cells = editor.terminal.screen.characters[row];
    std::string text(cells.begin(), cells.begin() + editor.terminal.screen_width);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::string> screen_rows_between(int first, int last) {
    std::vector<std::string> rows;
    for (int row = first; row <= last; ++row) rows.push_back(screen_row(row));
    return rows;
}

struct Answer {
    std::int16_t key;
    bool function_key = false;
};

// What rows 3 to 22 and row 24 showed when an answer was asked for.
struct Page {
    std::vector<std::string> rows;
    std::string question;
    std::int8_t question_rendition;
};

std::deque<Answer> answers;
std::vector<Page> pages;
std::vector<char32_t> captured_row;  // columns 1 to 16 of the first page row

std::int16_t scripted_answer() {
    pages.push_back({screen_rows_between(3, 22), screen_row(24), editor.terminal.screen.renditions[24][0]});
    if (answers.empty()) throw fake_platform::ProgramExit{-2};  // an answer nobody expected
    const Answer answer = answers.front();
    answers.pop_front();
    editor.command.function_key = answer.function_key;
    return answer.key;
}

constexpr Answer space{32};
constexpr Answer enter{13};

// "<word> 1\n<word> 2\n..." for lines first..last.
std::string numbered_lines(std::string_view word, int first, int last) {
    std::string text;
    for (int line = first; line <= last; ++line) text += std::string(word) + " " + std::to_string(line) + "\n";
    return text;
}

// The rows of a page that shows the lines and is blank below them.
std::vector<std::string> page_of(std::vector<std::string> lines) {
    lines.resize(20);
    return lines;
}

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

class HelpPages : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        if (const char* value = std::getenv("VORNHELP")) saved_variable = value;
        ::setenv("VORNHELP", "help.txt", 1);
        answers.clear();
        pages.clear();
        set_key_source(scripted_answer);
        set_text(numbered_lines("text", 1, 30), 1, 1);
        show_status();
        show_ruler();
        show_separator();
    }
    void TearDown() override {
        set_key_source(nullptr);
        if (saved_variable) {
            ::setenv("VORNHELP", saved_variable->c_str(), 1);
        } else {
            ::unsetenv("VORNHELP");
        }
        EXPECT_TRUE(answers.empty()) << "answers left over";
        CommandTest::TearDown();
    }

    static void help_file(std::string_view text) { files_test::write_file_bytes("help.txt", text); }
    static void answer(std::initializer_list<Answer> keys) { answers.assign(keys); }

    // Runs "H" with the cursor inside the cursor line and checks that the screen, the cursor and
    // the rendition are as they were afterwards, and the message line blank.
    void run_help() {
        set_cursor(editor.display.cursor_line_row, 5);
        const ScreenImage before = editor.terminal.screen;
        run(":H");
        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(editor.terminal.cursor_row, editor.display.cursor_line_row);
        EXPECT_EQ(editor.terminal.cursor_col, 5);
        EXPECT_EQ(editor.terminal.rendition, 0);
        for (int row = 1; row < default_screen_height; ++row) {
            EXPECT_EQ(editor.terminal.screen.characters[row], before.characters[row]) << "row " << row;
            EXPECT_EQ(editor.terminal.screen.renditions[row], before.renditions[row]) << "row " << row;
        }
        EXPECT_EQ(message_line(), "");
    }

    std::optional<std::string> saved_variable;
};

TEST_F(HelpPages, LongFileIsShownInPagesOfTwentyLines) {
    // The second page's lines are longer than the third's: each must be blanked to its end.
    help_file(numbered_lines("help", 1, 20) + numbered_lines("help with a longer line", 21, 40) +
              numbered_lines("help", 41, 45));
    answer({enter, enter, enter});
    run_help();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].rows, lines_of(numbered_lines("help", 1, 20)));
    EXPECT_EQ(pages[1].rows, lines_of(numbered_lines("help with a longer line", 21, 40)));
    EXPECT_EQ(pages[2].rows, page_of(lines_of(numbered_lines("help", 41, 45))));
    for (const Page& page : pages) {
        EXPECT_EQ(page.question, &page == &pages.back() ? last_page_question : page_question);
        EXPECT_EQ(page.question_rendition, bold_rendition);
    }
}

TEST_F(HelpPages, EveryCancelKeyEndsTheHelpAndIsNotPassedOn) {
    for (const std::int16_t key : {3, 7, 21, 27}) {
        SCOPED_TRACE(key);
        help_file(numbered_lines("help", 1, 45));
        pages.clear();
        answer({{key}});
        run_help();
        EXPECT_EQ(pages.size(), 1u);
        EXPECT_EQ(main_buffers[0].length, static_cast<std::int64_t>(numbered_lines("text", 1, 30).size()));
    }
}

TEST_F(HelpPages, AFullLastPageSaysItIsTheLast) {
    help_file(numbered_lines("help", 1, 40));
    answer({enter, enter});
    run_help();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].question, page_question);
    EXPECT_EQ(pages[1].question, last_page_question);
}

TEST_F(HelpPages, SpaceEndsTheHelpAndGivesBackASplitScreen) {
    insert_text(main_buffers[1], numbered_lines("other", 1, 9));
    switch_buffer(1);
    switch_buffer(0);
    help_file(numbered_lines("help", 1, 45));
    answer({space});
    run_help();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].rows, lines_of(numbered_lines("help", 1, 20)));
    EXPECT_EQ(screen_row(14).substr(0, 7), " File: ");
    EXPECT_EQ(screen_row(18), "other 1");
}

TEST_F(HelpPages, OnlySpaceOrReturnAnswersThePrompt) {
    help_file(numbered_lines("help", 1, 25));
    answer({{'x'}, {13, true}, {32, true}, {9}, enter, space});
    flush_output();
    fake_platform::take_output();
    run_help();
    flush_output();
    const std::string output = fake_platform::take_output();
    EXPECT_EQ(std::count(output.begin(), output.end(), '\a'), 4);
    ASSERT_EQ(pages.size(), 6u);
    EXPECT_EQ(pages[4].rows, lines_of(numbered_lines("help", 1, 20))) << "still the first page";
    EXPECT_EQ(pages[5].rows, page_of(lines_of(numbered_lines("help", 21, 25))));
}

TEST_F(HelpPages, FormFeedEndsAPageAndNoPageIsLeftEmpty) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::vector<std::string>> shown;  // the lines of each page
    };
    const std::string twenty = numbered_lines("help", 1, 20);
    const Case cases[] = {
        {"a form feed in a line", "one\ntwo\fthree\n", {{"one", "two"}, {"three"}}},
        {"a form feed after a full page", twenty + "\fnext\n", {lines_of(twenty), {"next"}}},
        {"the end after a full page", twenty, {lines_of(twenty)}},
        {"two form feeds", "one\f\ftwo", {{"one"}, {"two"}}},
        {"a form feed at the end", "one\n\f", {{"one"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        help_file(c.file);
        pages.clear();
        answers.assign(c.shown.size(), enter);
        run_help();
        ASSERT_EQ(pages.size(), c.shown.size());
        for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].rows, page_of(c.shown[i])) << i;
    }
}

TEST_F(HelpPages, CharactersWithoutGlyphsShowTheirFormsAndCtrlZEndsTheFile) {
    help_file("tab\there\r\ncontrol\x01 \xe9\x7f\r\nlone\rcr\nend\x1ahidden\n");
    answer({space});
    run_help();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].rows, page_of({"tab     here", "control<SOH> \xe9<DEL>", "lone<CR>cr", "end"}));
}

// In UTF-8 text a help file's characters are drawn as the text's are: a wide one in two
// cells, a stray byte in its printable form, and the byte after it a character again.
TEST_F(HelpPages, UtfEightHelpIsDrawnByCharacters) {
    set_text_mode(TextMode::utf8);
    help_file("Caf\u00e9 \u65e5\xc3 \xe2\x82x\n");
    set_key_source([] {
        const auto& cells = editor.terminal.screen.characters[3];
        captured_row.assign(cells.begin(), cells.begin() + 16);
        editor.command.function_key = false;
        return std::int16_t{32};
    });
    run(":H");
    set_text_mode(TextMode::latin1);
    EXPECT_EQ(captured_row, (std::vector<char32_t>{U'C', U'a', U'f', U'\u00e9', U' ', U'\u65e5', wide_right_half,
                                                   U'<', U'1', U'9', U'5', U'>', U' ', U'<', U'2', U'2'}));
}

TEST_F(HelpPages, HelpFileThatDoesNotOpenIsAnError) {
    for (const char* name : {"missing.txt", "."}) {
        SCOPED_TRACE(name);
        ::setenv("VORNHELP", name, 1);
        const ScreenImage before = editor.terminal.screen;
        run(":H");
        EXPECT_EQ(message_line(), "Could not open help file");
        EXPECT_TRUE(editor.aborted);
        EXPECT_TRUE(pages.empty());
        for (int row = 1; row < default_screen_height; ++row)
            EXPECT_EQ(editor.terminal.screen.characters[row], before.characters[row]) << "row " << row;
    }
}

TEST_F(HelpPages, WithoutTheVariableTheEditorsOwnHelpIsShown) {
    ::unsetenv("VORNHELP");
    // The editor's home directory holds it as vornhelp.txt: the name matches in any case.
    answer({space});
    run_help();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].rows[0].substr(0, 9), "VORN KEYS");
}

}  // namespace
}  // namespace vorn::command_test
