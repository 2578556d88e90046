// The lines around the text window as a person sees them on the terminal: the status line,
// the ruler, the separator, errors, messages and questions on row 24.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "command/command.h"
#include "display_screen.h"

namespace vorn::testing {
namespace {

// Places the texts at their columns on an otherwise blank row.
std::string row_of(int width, std::initializer_list<std::pair<int, std::string_view>> fields) {
    // Columns count from 1 and string indices from 0: {70, "Buffer=0"} fills indices 69 to 76. A
    // field must fit in the width, since replace would lengthen the row past its end.
    std::string row(static_cast<std::size_t>(width), ' ');
    for (const auto& [column, field] : fields)
        row.replace(static_cast<std::size_t>(column - 1), field.size(), field);
    return row;
}

std::size_t count_of(std::string_view bytes, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = bytes.find(part); at != std::string_view::npos;
         at = bytes.find(part, at + 1))
        ++count;
    return count;
}

using DisplayStatus = DisplayScreen;

TEST_F(DisplayStatus, NewBufferShowsItsFieldsAtTheirColumns) {
    show_status();
    show();
    EXPECT_EQ(terminal.row_text(1),
              row_of(80, {{2, "File:"}, {45, "Forward"}, {55, "Line=1"}, {70, "Buffer=0"}}));
    // The whole row is reverse, the blanks between the fields too, so all 80 cells are checked and
    // not only those with text.
    EXPECT_EQ(rendition_map(1, reverse_rendition, 80), std::string(80, '#'));
    EXPECT_FALSE(editor.display.status_modified);
    EXPECT_EQ(editor.display.status_line, 1);
}

TEST_F(DisplayStatus, FieldsFollowTheEditorState) {
    editor.current_buffer = 2;
    editor.current_text = &main_buffers[2];
    editor.buffers[2].modified = true;
    editor.buffers[2].output_name = "notes.txt";
    editor.direction = -1;
    editor.line_number = 123456;
    show_status();
    show();
    EXPECT_EQ(terminal.row_text(1), row_of(80, {{1, "*File: notes.txt"},
                                                 {45, "Reverse"},
                                                 {55, "Line=123456"},
                                                 {70, "Buffer=2"}}));
    EXPECT_TRUE(editor.display.status_modified);
}

// Up to nine digits the number stops short of the buffer field; ten push it one blank on.
struct LongLine {
    std::int64_t line;
    int buffer_column;
};
// "Line=" fills columns 55 to 59, so nine digits end in column 68 and leave 69 blank before the
// buffer field at 70. A tenth digit takes column 69, and the field moves to 71 to keep a blank
// between them.
constexpr LongLine long_lines[] = {{9'999'999, 70}, {999'999'999, 70}, {1'000'000'000, 71}, {2'147'483'647, 71}};

TEST_F(DisplayStatus, LongLineNumbersStopShortOfTheBufferField) {
    for (const LongLine& c : long_lines) {
        SCOPED_TRACE(c.line);
        editor.line_number = c.line;
        show_status();
        show();
        EXPECT_EQ(terminal.row_text(1), row_of(80, {{2, "File:"},
                                                     {45, "Forward"},
                                                     {55, "Line=" + std::to_string(c.line)},
                                                     {c.buffer_column, "Buffer=0"}}));
    }
}

TEST_F(DisplayStatus, AnUpdateMovesTheBufferFieldForTenDigitsAndBack) {
    editor.line_number = 7;
    show_status();
    update_status();
    for (const LongLine& c : {long_lines[3], long_lines[1], long_lines[2], long_lines[0]}) {
        SCOPED_TRACE(c.line);
        editor.line_number = c.line;
        update_status();
        show();
        EXPECT_EQ(terminal.row_text(1), row_of(80, {{2, "File:"},
                                                     {45, "Forward"},
                                                     {55, "Line=" + std::to_string(c.line)},
                                                     {c.buffer_column, "Buffer=0"}}));
    }
}

// On a narrower screen the fields after the name move left, by at most 24 columns; a
// number or buffer field that still does not fit is left out whole, never cut.
struct NarrowStatus {
    int width;
    std::int64_t line;
    std::vector<std::pair<int, std::string>> fields;  // after "File:" at column 2
};

TEST_F(DisplayStatus, OnANarrowScreenFieldsMoveLeftAndShowWholeOrNotAtAll) {
    // The shift is 80 less the width, at most 24: width 60 moves Forward from 45 to 25, width 56
    // and below to 21. At width 50 the buffer field would run from 46 to 53 and is left out. At
    // width 40 the digits have columns 36 to 40: 12345 just fits, while 123456 leaves "Line="
    // alone.
    const NarrowStatus cases[] = {
        {60, 10, {{25, "Forward"}, {35, "Line=10"}, {50, "Buffer=0"}}},
        {56, 123456789, {{21, "Forward"}, {31, "Line=123456789"}, {46, "Buffer=0"}}},
        {50, 12345, {{21, "Forward"}, {31, "Line=12345"}}},
        {40, 12345, {{21, "Forward"}, {31, "Line=12345"}}},
        {40, 123456, {{21, "Forward"}, {31, "Line="}}},
    };
    for (const NarrowStatus& c : cases) {
        SCOPED_TRACE(c.width);
        SCOPED_TRACE(c.line);
        // The emulated terminal and the editor's screen are resized together; with different
        // widths the row read back could not match the one drawn.
        terminal.resize(default_screen_height, c.width);
        resize_screen(default_screen_height, c.width);
        std::string expected(static_cast<std::size_t>(c.width), ' ');
        expected.replace(1, 5, "File:");
        for (const auto& [column, field] : c.fields) expected.replace(static_cast<std::size_t>(column - 1), field.size(), field);
        // Drawn whole, and updated from a number of another length.
        editor.line_number = c.line;
        show_status();
        show();
        EXPECT_EQ(terminal.row_text(1), expected);
        // Going through 7 makes update_status redraw in both directions. At width 40 the 7 fits
        // and is shown, so the update to 123456 must take it away again.
        editor.line_number = 7;
        update_status();
        editor.line_number = c.line;
        update_status();
        show();
        EXPECT_EQ(terminal.row_text(1), expected);
    }
}

TEST_F(DisplayStatus, LongFileNameIsCutAtColumn43) {
    // All 62 characters differ, so a name cut from the wrong end or shifted by one cell cannot
    // pass for the right one.
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The name has columns 8 to 43, 36 cells, with 44 blank before "Forward". The lengths 35, 36
    // and 37 lie around that limit.
    for (const std::size_t length : {35u, 36u, 37u, 40u, 62u}) {
        SCOPED_TRACE(length);
        const std::string name = alphabet.substr(0, length);
        editor.buffers[0].output_name = name;
        show_status();
        show();
        const std::string shown = name.substr(0, 36);
        EXPECT_EQ(terminal.row_text(1), row_of(80, {{2, "File: "},
                                                     {8, shown},
                                                     {45, "Forward"},
                                                     {55, "Line=1"},
                                                     {70, "Buffer=0"}}));
    }
}

TEST_F(DisplayStatus, StatusLineLeavesTheCursorAndRenditionAlone) {
    // A place and a rendition that the status line does not use itself, so that a failure to put
    // them back shows.
    set_cursor(12, 31);
    set_rendition(bold_rendition);
    show_status();
    update_status();
    EXPECT_EQ(editor.terminal.cursor_row, 12);
    EXPECT_EQ(editor.terminal.cursor_col, 31);
    EXPECT_EQ(editor.terminal.rendition, bold_rendition);
}

TEST_F(DisplayStatus, UpdateRedrawsOnlyTheFieldsThatChanged) {
    editor.line_number = 100;
    show_status();
    update_status();  // the first update learns the direction shown
    show();
    update_status();
    EXPECT_EQ(show(), "") << "nothing changed, nothing is sent";

    // The changes are plain function pointers to lambdas without captures; they work on the global
    // editor state. Each step builds on the one before, so their order matters.
    struct Step {
        const char* what;
        void (*change)();
        std::string_view cells;
    };
    // The cells are what differs from the step before: 100 to 99 changes three cells, the last to
    // a blank, and 99 to 1000 changes four.
    const Step steps[] = {
        {"reverse", [] { editor.direction = -1; }, "Reverse"},
        {"line 99", [] { editor.line_number = 99; }, "99 "},
        {"modified", [] { editor.buffers[0].modified = true; }, "*"},
        {"line 1000", [] { editor.line_number = 1000; }, "1000"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        update_status();
        const std::string bytes = show();
        // One run: a move to its first cell (at most CSI row ; col H), the rendition where
        // the terminal has another, the cells.
        EXPECT_TRUE(bytes.ends_with(step.cells)) << bytes;
        // Seven bytes are the longest move here, such as ESC [1;55H, and six leave room for a
        // rendition such as ESC [0;7m. Redrawing a whole field or row would go over the limit.
        EXPECT_LE(bytes.size(), 7 + 6 + step.cells.size()) << bytes;
    }
    // The steps add up: the row holds all four changes, with the last line number.
    EXPECT_EQ(terminal.row_text(1), row_of(80, {{1, "*File:"},
                                                 {45, "Reverse"},
                                                 {55, "Line=1000"},
                                                 {70, "Buffer=0"}}));
}

TEST_F(DisplayStatus, UpdateBlanksWhatALongerNumberLeft) {
    editor.line_number = 98765;
    show_status();
    update_status();
    editor.line_number = 7;
    // The new number covers only the first of the five digits, so the other four cells have to be
    // sent as blanks.
    update_status();
    show();
    EXPECT_EQ(terminal.row_text(1),
              row_of(80, {{2, "File:"}, {45, "Forward"}, {55, "Line=7"}, {70, "Buffer=0"}}));
}

using DisplayRuler = DisplayScreen;

TEST_F(DisplayRuler, InitialRulerShowsMarginsAndTabStops) {
    show_ruler();
    show();
    std::string expected(80, ' ');
    // Columns 9, 17 and so on to 73. The margins at 1 and 80 do not meet a tab stop, so no letter
    // hides another here.
    for (int column = 9; column <= 73; column += 8) expected[column - 1] = 'T';
    expected[0] = 'L';
    expected[79] = 'R';
    EXPECT_EQ(terminal.row_text(2), expected);
    EXPECT_EQ(rendition_map(2, reverse_rendition, 80), std::string(80, '#'));
}

TEST_F(DisplayRuler, LaterLettersWinWhereTheyMeet) {
    struct Case {
        std::int16_t indent, wrap, left, right;
        std::string_view columns_9_to_12;
    };
    constexpr Case cases[] = {
        {9, 9, 9, 9, "R   "},
        {9, 9, 9, 12, "L  R"},
        {9, 9, 10, 12, "WL R"},
        {9, 10, 11, 12, "IWLR"},
        {20, 30, 40, 50, "T   "},  // none here: the tab stop shows
        {10, 11, 12, 9, "RIWL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns_9_to_12);
        editor.editing.indent_column = c.indent;
        editor.editing.wrap_column = c.wrap;
        editor.editing.left_margin = c.left;
        editor.editing.right_margin = c.right;
        show_ruler();
        show();
        // Index 8 is column 9, where a tab stop stands: a T shows there only when none of the four
        // letters falls on it.
        EXPECT_EQ(terminal.row_text(2).substr(8, 4), c.columns_9_to_12);
    }
}

TEST_F(DisplayRuler, LettersOutsideTheScreenAreNotShown) {
    // With no tab stops, any letter on the row would be one of the four. Columns 0 and -4 lie left
    // of the screen, 100 and 200 right of it.
    editor.editing.tab_stops = {};
    editor.editing.left_margin = 0;
    editor.editing.wrap_column = -4;
    editor.editing.indent_column = 200;
    editor.editing.right_margin = 100;
    show_ruler();
    show();
    EXPECT_EQ(terminal.row_text(2), std::string(80, ' '));

    send_rendition(0);  // libvterm fills the new columns in the rendition it has
    show();
    editor.terminal.screen_width = wide_screen_width;
    terminal.resize(default_screen_height, wide_screen_width);
    // Tab stops are indexed by column, so this is the last column of the wide screen. The right
    // margin at 100 now comes into view as well, while the indent at 200 stays outside.
    editor.editing.tab_stops[132] = true;
    show_ruler();
    show();
    std::string expected(132, ' ');
    expected[99] = 'R';
    expected[131] = 'T';
    EXPECT_EQ(terminal.row_text(2), expected);
}

using DisplayMessageLine = DisplayScreen;

TEST_F(DisplayMessageLine, SeparatorIsAReverseBarAndBlanksTheMessageLine) {
    editor.terminal.screen_width = wide_screen_width;
    terminal.resize(default_screen_height, wide_screen_width);
    // Gives row 24 something to lose, so that the check for an empty row means something.
    show_message("Some earlier message");
    // A column that exists only on the wide screen: a cursor put back within 80 columns would be
    // noticed.
    set_cursor(12, 131);
    set_rendition(0);
    show_separator();
    show();
    EXPECT_EQ(terminal.row_text(23), std::string(132, ' '));
    EXPECT_EQ(rendition_map(23, reverse_rendition, 132), std::string(132, '#'));
    EXPECT_EQ(text(24), "");
    EXPECT_EQ(editor.terminal.cursor_row, 12);
    EXPECT_EQ(editor.terminal.cursor_col, 131);
    EXPECT_EQ(editor.terminal.rendition, 0);
}

TEST_F(DisplayMessageLine, ErrorRingsAndShowsInBoldUntilTheNextFlush) {
    show_message("An earlier, longer message");
    show();
    set_cursor(12, 5);
    // Cleared because the earlier message set it; otherwise the check below would not show that
    // show_error sets it.
    editor.message_pending = false;
    show_error("Bad news");
    EXPECT_TRUE(editor.aborted);
    EXPECT_TRUE(editor.message_pending);
    EXPECT_EQ(editor.terminal.cursor_row, 12);
    EXPECT_EQ(editor.terminal.cursor_col, 5);
    EXPECT_EQ(editor.terminal.rendition, 0);
    // Taken without a flush, so it holds only what show_error itself sent. It is fed to the
    // terminal all the same, to keep that in step with the editor.
    const std::string before = fake_platform::take_output();
    EXPECT_EQ(before.find("Bad news"), std::string::npos) << "the message waits for a flush";
    terminal.feed(before);
    const std::string after = show();
    // Both parts are counted, so a second bell sent before the flush would be noticed.
    EXPECT_EQ(count_of(before + after, "\a"), 1u);
    // A missing bell gives npos, the largest value, and fails this comparison. A missing message
    // would pass it, which is why the next check is needed.
    EXPECT_LT(after.find('\a'), after.find("Bad news")) << "the bell goes before the message";
    EXPECT_NE(after.find("Bad news"), std::string::npos);
    EXPECT_EQ(text(24), "Bad news");
    // The rest of the earlier message is cleared in bold too.
    EXPECT_EQ(rendition_map(24, bold_rendition, 30), std::string(26, '#') + "....");
}

TEST_F(DisplayMessageLine, MessageIsSentAtOnceAndTheCursorGoesBack) {
    set_cursor(12, 7);
    set_rendition(bold_rendition);
    show_message("Saving...");
    // No show here: the message has to be in the output without any flush by the test.
    const std::string bytes = fake_platform::take_output();
    EXPECT_NE(bytes.find("Saving..."), std::string::npos);
    terminal.feed(bytes);
    expect_terminal_matches_image();
    EXPECT_EQ(text(24), "Saving...");
    // The message is drawn in the normal rendition although bold was set before the call; the bold
    // setting is checked again below.
    EXPECT_EQ(rendition_map(24, 0, 9), "#########");
    EXPECT_EQ(terminal.cursor_row(), 12);
    EXPECT_EQ(terminal.cursor_column(), 7);
    EXPECT_TRUE(editor.message_pending);
    EXPECT_EQ(editor.terminal.rendition, bold_rendition);

    // An empty message blanks the row and leaves nothing pending, so the next key has nothing to
    // clear.
    show_message("");
    show();
    EXPECT_EQ(text(24), "");
    EXPECT_FALSE(editor.message_pending);
}

TEST_F(DisplayMessageLine, WhatRow24ShowsStaysUntilTheKeyAfterIt) {
    struct Case {
        const char* what;
        void (*say)();
        std::string_view shown;
    };
    const Case cases[] = {
        {"error", [] { show_error("Oops"); }, "Oops"},
        {"message", [] { show_message("Note"); }, "Note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.say();
        show();
        EXPECT_EQ(text(24), c.shown);
        // Queued before read_key, since the fake keyboard throws ProgramExit when it is read with
        // nothing typed.
        fake_platform::type("a");
        EXPECT_EQ(read_key(), 'a');
        EXPECT_FALSE(editor.aborted) << "reading a key clears the abort flag";
        // read_key blanks the row in the editor's image; the terminal follows with this flush.
        show();
        EXPECT_EQ(text(24), "");
        EXPECT_FALSE(editor.message_pending);
    }
}

// Keys for ask_yes_no, as read_key would return them.
struct Key {
    std::int16_t value;
    bool function;
};
// Global because set_key_source takes a plain function, which can carry no state of its own.
std::deque<Key> keys;
std::int16_t next_key() {
    // The queue must not be empty here, so a test has to queue an answer that ends the question.
    const Key key = keys.front();
    keys.pop_front();
    // Set for each key, since the value alone does not tell a function key from a character with
    // the same number.
    editor.command.function_key = key.function;
    return key.value;
}

class DisplayQuestion : public DisplayScreen {
protected:
    void SetUp() override {
        // The base goes first: a reset_editor after set_key_source would unset the source again.
        DisplayScreen::SetUp();
        keys.clear();
        set_key_source(next_key);
    }
    void TearDown() override {
        // Unset so that no later test reads from this queue.
        set_key_source(nullptr);
        DisplayScreen::TearDown();
    }
};

TEST_F(DisplayQuestion, OnlyTheFourAnswerKeysEndIt) {
    // Four keys are refused, each with a bell: a letter, Return, a function key, and a function
    // key whose value happens to be 'Y'. Only the plain 'n' is an answer.
    keys = {{'x', false}, {13, false}, {30, true}, {'Y', true}, {'n', false}};
    set_cursor(12, 20);
    editor.message_pending = true;
    EXPECT_FALSE(ask_yes_no("Quit? <Y/N>: "));
    EXPECT_TRUE(keys.empty());
    const std::string bytes = show();
    EXPECT_EQ(count_of(bytes, "\a"), 4u);
    EXPECT_EQ(text(24), "Quit? <Y/N>: n");
    EXPECT_EQ(rendition_map(24, bold_rendition, 14), std::string(14, '#'));
    // Set again once the question is answered, so that the next key blanks row 24.
    EXPECT_TRUE(editor.message_pending);
    EXPECT_EQ(editor.terminal.cursor_row, 12);
    EXPECT_EQ(editor.terminal.cursor_col, 20);
}

TEST_F(DisplayQuestion, AnswersAreReadFromTheKeys) {
    struct Case {
        std::int16_t key;
        bool yes;
    };
    constexpr Case cases[] = {{'Y', true}, {'y', true}, {'N', false}, {'n', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.key));
        keys = {{c.key, false}};
        EXPECT_EQ(ask_yes_no("Save? <Y/N>: "), c.yes);
        // Taking the output also empties it, so each answer is checked for a bell of its own.
        EXPECT_EQ(fake_platform::take_output().find('\a'), std::string::npos);
    }
}

TEST_F(DisplayQuestion, KeysComeFromTheKeyboardThroughReadKey) {
    set_key_source(nullptr);
    // Seven bytes but five keys: the three bytes of ESC [A are one cursor key, so it rings once.
    // The b after the answer has to stay unread.
    fake_platform::type("q\x1b[A\ry" "b");
    EXPECT_TRUE(ask_yes_no("Really? <Y/N>: "));
    EXPECT_EQ(fake_platform::unread_key_bytes(), 1u);
    const std::string bytes = show();
    EXPECT_EQ(count_of(bytes, "\a"), 3u) << "for q, the cursor key and Return";
    EXPECT_EQ(text(24), "Really? <Y/N>: y");
    EXPECT_EQ(read_key(), 'b');
    show();
    EXPECT_EQ(text(24), "") << "the answer goes with the key after it";
}

TEST_F(DisplayQuestion, QuestionIsNotBlankedByTheKeyThatAnswersIt) {
    // read_key blanks row 24 after a key while message_pending is set; the question clears
    // the flag before it reads, so it stays.
    keys = {{'y', false}};
    editor.message_pending = true;
    // The flag is checked from inside the key source because only there, at the moment of the
    // read, is it seen as read_key would see it.
    std::int16_t (*const check)() = [] {
        EXPECT_FALSE(editor.message_pending);
        return next_key();
    };
    set_key_source(check);
    EXPECT_TRUE(ask_yes_no("Sure? <Y/N>: "));
}

using DisplayWorking = DisplayScreen;

TEST_F(DisplayWorking, WorkingIsSentAndGoneAtTheNextFlush) {
    set_cursor(12, 4);
    editor.message_pending = true;
    show_working();
    EXPECT_FALSE(editor.message_pending);
    EXPECT_EQ(editor.terminal.cursor_row, 12);
    EXPECT_EQ(editor.terminal.cursor_col, 4);
    // Only what show_working sent itself is fed, with no flush between, so the terminal still
    // shows the text.
    terminal.feed(fake_platform::take_output());
    EXPECT_EQ(text(24), "Working...");
    // The image has row 24 empty while the terminal shows the text; that difference is what makes
    // the next flush erase it.
    EXPECT_EQ(editor.terminal.screen.last_column[24], 0) << "already gone from the image";
    show();
    EXPECT_EQ(text(24), "");
}

TEST_F(DisplayWorking, TheStoreShowsItOnTheFourthBlockOfAKey) {
    // The program starts with the hook connected; the store's own tests unhook it.
    set_working_hook(show_working);
    load(std::string(6 * 1024, 'a'));
    rewind(main_buffers[0]);
    // Drops whatever loading and rewinding sent, so that the searches below see only the output of
    // the reads.
    fake_platform::take_output();
    // Starts the count afresh, as for a new key; blocks counted during the load would bring the
    // message too early.
    editor.buffer.working_count = 0;
    seek(main_buffers[0], 1);
    // These 3072 reads stay within the first three stretches of 1024 characters; the single read
    // after the check is the first in the fourth.
    for (int i = 0; i < 3 * 1024; ++i) next_char(main_buffers[0]);
    EXPECT_EQ(fake_platform::take_output().find("Working..."), std::string::npos);
    next_char(main_buffers[0]);
    EXPECT_NE(fake_platform::take_output().find("Working..."), std::string::npos);
}

}  // namespace
}  // namespace vorn::testing
