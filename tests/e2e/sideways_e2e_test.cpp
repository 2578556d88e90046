// Lines longer than the screen, as a person meets them in a terminal: wherever the cursor
// goes on the line, also into a line of 5 MB and while typing there, it stays on the
// screen over the character it stands on; the status line says which columns show; a
// search that finds text past the screen's width shows it; a recovery shows each window
// shifted as the lost session did.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "bundled_session.h"

namespace vorn::testing {
namespace {

using namespace std::chrono_literals;

constexpr int cursor_row = 12;

// "w0000001 w0000002 ..." up to about length characters: words to move by, each column's
// character known.
std::string numbered_words(std::size_t length) {
    std::string line;
    line.reserve(length + 9);
    for (int n = 1; line.size() < length; ++n) {
        std::string word = std::to_string(n);
        line += "w" + std::string(7 - word.size(), '0') + word + " ";
    }
    return line;
}

class Sideways : public BundledSession {
protected:
    // The first column the screen shows, from the status line's " Cols a-b" (1 when the
    // view is not shifted).
    std::int64_t first_shown_column() const {
        const std::string status = session->row(1);
        const std::size_t field = status.find(" Cols ");
        if (field == std::string::npos) return 1;
        std::size_t first_end = 0;
        const std::int64_t first = std::stoll(status.substr(field + 6), &first_end);
        const std::int64_t last = std::stoll(status.substr(field + 7 + first_end));
        EXPECT_EQ(status[field + 6 + first_end], '-');
        EXPECT_EQ(last - first + 1, 80);
        return first;
    }

    // Whether the screen shows the cursor at column of its line, as far as the status
    // line's columns say.
    bool cursor_shown_at(std::int64_t column) const {
        const std::int64_t screen_column = column - first_shown_column() + 1;
        return session->cursor_row() == cursor_row &&
               (session->cursor_column() == screen_column || (screen_column == 81 && session->cursor_column() == 80));
    }

    // The cursor is on the screen, on the cell of the line's character at column (past the
    // line's end, on the cell after it), and the cursor row shows the line from the first
    // shown column on.
    void expect_cursor_on(std::string_view line, std::int64_t column) {
        // A move over millions of columns may keep a loaded machine busy past a quiet
        // spell: the screen is read once the cursor has come to rest on the row.
        for (int look = 0; look < 100 && !cursor_shown_at(column); ++look) session->wait_quiet(PtyWait{20ms, 1s});
        const std::int64_t first = first_shown_column();
        EXPECT_EQ(session->cursor_row(), cursor_row);
        const std::int64_t screen_column = column - first + 1;
        // After the end of a line whose last character is on the last column, the cursor
        // stands on that column.
        const bool after_edge = column == static_cast<std::int64_t>(line.size()) + 1 && screen_column == 81;
        EXPECT_EQ(session->cursor_column(), after_edge ? 80 : screen_column) << "column " << column;
        ASSERT_GE(screen_column, 1);
        ASSERT_LE(screen_column, after_edge ? 81 : 80);
        std::string shown(line.substr(static_cast<std::size_t>(first - 1), 80));
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(session->row(cursor_row), shown);
    }
};

TEST_F(Sideways, TheCursorStaysOnScreenAlongAndTypingIntoAFiveMegabyteLine) {
    std::string line = numbered_words(5 * 1024 * 1024);
    work.write("notes.txt", line + "\n");
    start({"notes.txt"});
    expect_cursor_on(line, 1);

    // Along the line by words, a count of them at a time, and back.
    std::int64_t column = 1;
    for (const int words : {9, 10, 300000, 1}) {
        type("<F1>" + std::to_string(words) + "<C-n>");
        column += 9 * words;
        expect_cursor_on(line, column);
    }
    type("<F1>5<Left>");
    column -= 5;
    expect_cursor_on(line, column);
    type("<F1>3<C-p>");
    column -= 2 * 9 + 4;
    expect_cursor_on(line, column);

    // Typing there: each character shows before the cursor, which moves on with it.
    for (const char c : std::string("typed")) {
        type(std::string(1, c));
        line.insert(static_cast<std::size_t>(column - 1), 1, c);
        ++column;
        expect_cursor_on(line, column);
    }
    // The line's end, typing after it, and the line's start again.
    type("<End>");
    column = static_cast<std::int64_t>(line.size()) + 1;
    expect_cursor_on(line, column);
    type("end");
    line += "end";
    expect_cursor_on(line, column + 3);
    type("<Home>");
    expect_cursor_on(line, 1);
    EXPECT_EQ(first_shown_column(), 1);
    type("<C-s>");
    EXPECT_EQ(work.read("notes.txt").value_or(""), line + "\n");
}

TEST_F(Sideways, ASearchThatFindsTextPastTheScreensWidthShowsIt) {
    const std::string line = std::string(300, '.') + "needle" + std::string(100, '.');
    start_on("first line\n" + line + "\n");
    type("<C-f>needle<Enter>");
    expect_cursor_on(line, 301);
    EXPECT_EQ(session->row(cursor_row).substr(static_cast<std::size_t>(session->cursor_column() - 1), 6), "needle");
    // Back to the first line: its start shows again, unshifted.
    type("<Up><Home>");
    EXPECT_EQ(first_shown_column(), 1);
    EXPECT_EQ(session->row(cursor_row), "first line");
    EXPECT_EQ(session->row(cursor_row + 1), line.substr(0, 80));
}

TEST_F(Sideways, TheRulerEditorWalksTheRulerFromColumnOneAndLeavesItShifted) {
    const std::string line = std::string(200, '.');
    start_on(line + "\n");
    const std::string unshifted = session->row(2);
    type("<End>");
    ASSERT_EQ(first_shown_column(), 161);
    EXPECT_EQ(session->row(2), "") << "no tab stop past column 132";
    type("<F11>");
    EXPECT_EQ(session->row(2), unshifted) << "the ruler's own columns while it is edited";
    EXPECT_EQ(session->cursor_row(), 2);
    EXPECT_EQ(session->cursor_column(), 1);
    type("<Enter>");
    EXPECT_EQ(session->row(2), "");
    expect_cursor_on(line, 201);
}

TEST_F(Sideways, ARecoveryShowsEachWindowShiftedAsTheLostSessionDid) {
    const std::string line = numbered_words(300);
    start_on(line + "\n" + line + "\n");
    type("<Down><End><F7>typed");  // buffer 2 above, buffer 0 below from column 241 on
    const auto window_rows = [&] {
        std::string rows;
        for (int row = 1; row <= 23; ++row) rows += session->row(row) + '\n';
        return rows + "cursor " + std::to_string(session->cursor_row()) + ',' + std::to_string(session->cursor_column());
    };
    const std::string lost = window_rows();
    ASSERT_NE(lost.find(line.substr(240, 60)), std::string::npos);
    // The first recovery replays the keys; at the next key (one that changes nothing) the
    // journal starts afresh from what they gave, and a second recovery has only that and
    // the key to go by.
    session->kill();
    start({"notes.txt"});
    EXPECT_TRUE(session->was_shown("Recovery completed"));
    EXPECT_EQ(window_rows(), lost) << "replaying the keys";
    type("<End>");
    session->kill();
    start({"notes.txt"});
    EXPECT_EQ(window_rows(), lost) << "from the journal's new start";
}

}  // namespace
}  // namespace vorn::testing
