// The screen at the terminal's own size: the rows of every size as the geometry says, and a
// resize in the middle of typing, a prompt, a menu or the help pages, after which the
// screen is what a fresh start of the same session at the new size shows.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pty_keys.h"
#include "pty_session.h"
#include "pty_workdir.h"

namespace vorn::testing {
namespace {

struct Size {
    int rows;
    int columns;
};

constexpr Size sizes[] = {{24, 80}, {40, 120}, {10, 40}, {60, 200}};

std::string name_of(Size size) { return std::to_string(size.rows) + "x" + std::to_string(size.columns); }

// Every row's text and, below it, which of its cells are reverse ('#') or bold ('b'), and
// where the cursor stands: what a person sees, renditions included.
std::string picture(const PtySession& session, Size size) {
    std::string shown;
    for (int row = 1; row <= size.rows; ++row) {
        shown += session.screen().row_text(row) + '\n';
        for (int column = 1; column <= size.columns; ++column) {
            const int rendition = session.rendition(row, column);
            shown += (rendition & 8) ? '#' : (rendition & 1) ? 'b' : '.';
        }
        shown += '\n';
    }
    return shown + "cursor " + std::to_string(session.cursor_row()) + ',' +
           std::to_string(session.cursor_column()) + '\n';
}

// The text of line n of notes.txt.
std::string line_text(int line) {
    return "line " + std::to_string(line) + " of the notes, long enough to reach column fifty";
}

class ScreenSize : public ::testing::Test {
protected:
    // A session of its own, in a working directory of its own holding notes.txt: no
    // session sees another's journal.
    PtySession start(Size size) {
        const WorkDirectory& work = *folders.emplace_back(std::make_unique<WorkDirectory>());
        std::string text;
        for (int line = 1; line <= 120; ++line) text += line_text(line) + '\n';
        work.write("notes.txt", text);
        return PtySession(options_in(work, size));
    }

    // The editor on notes.txt in the working directory, with the bundled keys and help.
    static PtyOptions options_in(const WorkDirectory& work, Size size) {
        PtyOptions options;
        options.program = VORN_BINARY;
        options.arguments = {"notes.txt"};
        options.environment = {std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt",
                               std::string("VORNHELP=") + VORN_SOURCE_HOME + "/vornhelp.txt"};
        options.working_directory = work.path().string();
        options.rows = size.rows;
        options.columns = size.columns;
        return options;
    }

    // The keys typed in a session started at `from`, resized to `to` after keys_before,
    // then keys_after: the screen must be what a session started at `to` shows after the
    // same keys.
    void expect_resize_matches_fresh_start(std::string_view keys_before, std::string_view keys_after) {
        for (const Size to : sizes) {
            PtySession fresh = start(to);
            ASSERT_TRUE(fresh.wait_quiet());
            fresh.send(key_bytes(keys_before));
            ASSERT_TRUE(fresh.wait_quiet());
            fresh.send(key_bytes(keys_after));
            ASSERT_TRUE(fresh.wait_quiet());
            const std::string expected = picture(fresh, to);
            for (const Size from : sizes) {
                if (from.rows == to.rows) continue;
                SCOPED_TRACE(name_of(from) + " to " + name_of(to));
                PtySession resized = start(from);
                ASSERT_TRUE(resized.wait_quiet());
                resized.send(key_bytes(keys_before));
                ASSERT_TRUE(resized.wait_quiet());
                resized.resize(to.rows, to.columns);
                // A whole screen of 60 by 200 may take the loaded machine a while to send.
                ASSERT_TRUE(resized.wait_quiet(PtyWait{100ms, 10s}));
                resized.send(key_bytes(keys_after));
                ASSERT_TRUE(resized.wait_quiet());
                EXPECT_EQ(picture(resized, to), expected);
            }
        }
    }

    std::vector<std::unique_ptr<WorkDirectory>> folders;
};

TEST_F(ScreenSize, EveryRowStandsWhereTheGeometryPutsIt) {
    struct Rows {
        Size size;
        int cursor_line;       // single window
        int upper_cursor_line; // split screen
        int other_status;
        int lower_cursor_line;
    };
    // Window rows 3 to R-2; a window of n rows from row f has its cursor line on
    // f + (n-1)/2; split, the upper window has n/2 + 1 rows.
    constexpr Rows cases[] = {
        {{24, 80}, 12, 8, 14, 18},
        {{40, 120}, 20, 12, 22, 30},
        {{10, 40}, 5, 4, 7, 8},
        {{60, 200}, 30, 17, 32, 45},
    };
    for (const Rows& c : cases) {
        SCOPED_TRACE(name_of(c.size));
        const auto width = static_cast<std::size_t>(c.size.columns);
        // What each row must show: a status or ruler line in reverse across the width, or
        // a window row with the text of line 1 on its cursor line, or the separator and
        // an empty message line.
        struct Row {
            std::string text;  // the whole row, or the start of a status or ruler line
            bool bar;          // reverse across the whole width, else nowhere
        };
        const auto window = [&](std::vector<Row>& rows, int first, int last, int cursor_line) {
            for (int row = first; row <= last; ++row) {
                const int line = row - cursor_line + 1;
                rows[static_cast<std::size_t>(row)] = {line >= 1 ? line_text(line).substr(0, width) : "", false};
            }
        };
        const auto frame = [&](bool split) {
            std::vector<Row> rows(static_cast<std::size_t>(c.size.rows) + 1);
            rows[1] = {" File: notes.txt", true};
            rows[2] = {"L       T", true};
            if (split) {
                window(rows, 3, c.other_status - 1, c.upper_cursor_line);
                rows[static_cast<std::size_t>(c.other_status)] = {" File: notes.txt", true};
                window(rows, c.other_status + 1, c.size.rows - 2, c.lower_cursor_line);
            } else {
                window(rows, 3, c.size.rows - 2, c.cursor_line);
            }
            rows[static_cast<std::size_t>(c.size.rows - 1)] = {"", true};
            rows[static_cast<std::size_t>(c.size.rows)] = {"", false};
            return rows;
        };
        const auto expect_rows = [&](const PtySession& session, bool split) {
            const std::vector<Row> rows = frame(split);
            for (int row = 1; row <= c.size.rows; ++row) {
                const Row& expected = rows[static_cast<std::size_t>(row)];
                const std::string shown = session.row(row);
                if (expected.bar && !expected.text.empty())
                    EXPECT_EQ(shown.substr(0, expected.text.size()), expected.text) << "row " << row;
                else
                    EXPECT_EQ(shown, expected.text) << "row " << row;
                std::string reverse;
                for (int column = 1; column <= c.size.columns; ++column)
                    reverse += (session.rendition(row, column) & 8) ? '#' : '.';
                EXPECT_EQ(reverse, std::string(width, expected.bar ? '#' : '.')) << "row " << row;
            }
        };
        PtySession session = start(c.size);
        ASSERT_TRUE(session.wait_quiet());
        session.send(key_bytes("<F1><End><F1><Home>"));
        ASSERT_TRUE(session.wait_quiet(PtyWait{100ms, 10s}));  // a loaded machine may pause
        expect_rows(session, false);
        EXPECT_EQ(session.cursor_row(), c.cursor_line);

        session.send(key_bytes("<F5>"));  // split, buffer 0 in both windows
        ASSERT_TRUE(session.wait_quiet(PtyWait{100ms, 10s}));
        expect_rows(session, true);
        EXPECT_EQ(session.cursor_row(), c.upper_cursor_line);
    }
}

TEST_F(ScreenSize, ResizeWhileTypingGivesTheScreenOfAFreshStart) {
    expect_resize_matches_fresh_start("<Down><Down>typed words", " and more<Down>");
}

TEST_F(ScreenSize, ResizeInAPromptGivesTheScreenOfAFreshStart) {
    expect_resize_matches_fresh_start("<Down><C-f>of th", "e");
}

TEST_F(ScreenSize, ResizeInAMenuGivesTheScreenOfAFreshStart) {
    expect_resize_matches_fresh_start("<Down><F10>", "f");
}

TEST_F(ScreenSize, ResizeInTheHelpPagesGivesTheScreenOfAFreshStart) {
    expect_resize_matches_fresh_start("<Down><F2>", "<Enter>");
}

TEST_F(ScreenSize, ResizeInTheRulerEditorGivesTheScreenOfAFreshStart) {
    expect_resize_matches_fresh_start("<Down><F11><Right><Right>", "<Right>");
}

// At a line's end, column 55: shifted on 40 columns, not on the others. Right after the
// resize, before any key, the window shows the cursor as a fresh start does.
TEST_F(ScreenSize, ResizeAtAColumnPastTheEdgeShiftsTheWindowAtOnce) {
    expect_resize_matches_fresh_start("<Down><End>", "");
}

TEST_F(ScreenSize, ResizeInAPromptShiftsTheWindowAtOnce) {
    expect_resize_matches_fresh_start("<Down><End><C-f>of th", "");
}

TEST_F(ScreenSize, ResizeInAQuestionShiftsTheWindowAtOnce) {
    expect_resize_matches_fresh_start("<Down><End>!<C-q>", "");
}

TEST_F(ScreenSize, ResizeInAMenuOrTheHelpPagesShiftsTheWindowAtOnce) {
    expect_resize_matches_fresh_start("<Down><End><F10>", "");
    expect_resize_matches_fresh_start("<Down><End><F2>", "");
}

// Too few rows, too few columns or both, at the start or after a resize, through one size
// too small after another: the notice stands alone, and the keys typed meanwhile wait
// unread until the terminal has grown, then run in order.
TEST_F(ScreenSize, TooSmallATerminalWaitsAndKeepsTheKeys) {
    struct TooSmall {
        std::string_view name;
        Size start;
        std::vector<Size> then;  // sizes still too small, each typed at
    };
    const TooSmall cases[] = {
        {"rows, then columns", {24, 80}, {{9, 80}, {10, 39}}},
        {"both", {24, 80}, {{5, 20}}},
        {"from the start", {8, 30}, {{9, 200}}},
    };
    for (const TooSmall& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        PtySession session = start(c.start);
        ASSERT_TRUE(session.wait_quiet());
        const auto expect_notice_alone = [&session](Size size) {
            EXPECT_EQ(session.row(1), "Terminal too small");
            for (int row = 2; row <= size.rows; ++row) EXPECT_EQ(session.row(row), "") << row;
        };
        if (c.start.rows < 10 || c.start.columns < 40) expect_notice_alone(c.start);
        session.send(key_bytes("<Down>"));
        ASSERT_TRUE(session.wait_idle());
        std::string typed;
        for (const Size size : c.then) {
            session.resize(size.rows, size.columns);
            ASSERT_TRUE(session.wait_idle());
            expect_notice_alone(size);
            typed += name_of(size);
            session.send(key_bytes(name_of(size)));
            ASSERT_TRUE(session.wait_idle());
            expect_notice_alone(size);
        }
        session.send(key_bytes("<Down>"));
        ASSERT_TRUE(session.wait_idle());
        session.resize(10, 40);
        ASSERT_TRUE(session.wait_quiet());
        // Line 3 on the cursor line, row 5, the cursor below the end of the text typed on
        // line 2 above it.
        EXPECT_EQ(session.row(4).substr(0, typed.size() + 7), typed + "line 2 ");
        EXPECT_EQ(session.row(5).substr(0, 7), "line 3 ");
        EXPECT_EQ(session.cursor_row(), 5);
        EXPECT_EQ(session.cursor_column(), static_cast<int>(typed.size()) + 1);
    }
}

// How to leave a menu, a prompt or the ruler editor stands whole at the message line's
// right end where it fits beside what the line shows, else not at all: never cut, never
// under the letters typed.
TEST_F(ScreenSize, TheHintOfHowToLeaveStandsWholeOrNotAtAll) {
    constexpr std::string_view menu = "Bold letters choose; Esc Esc or ^C goes back";
    constexpr std::string_view prompt = "Esc Esc or ^C cancels";
    constexpr std::string_view ruler = "LWRIT- here, 0-9 load, F1 0-9 save; Return or ^C leaves";
    const auto at_right_end = [](std::string_view left, std::string_view hint, int columns) {
        std::string row(left);
        row.resize(static_cast<std::size_t>(columns) - hint.size(), ' ');
        return row + std::string(hint);
    };
    struct Case {
        Size size;
        std::string_view keys;
        std::string message_line;
    };
    const Case cases[] = {
        {{24, 80}, "<F10>", at_right_end("", menu, 80)},
        {{24, 80}, "<F10>f", at_right_end("F", menu, 80)},
        {{10, 40}, "<F10>", ""},
        {{10, 40}, "<F10>f", "F"},
        {{10, 40}, "<C-f>", at_right_end("Find:", prompt, 40)},
        {{24, 80}, "<F11>", at_right_end("", ruler, 80)},
        {{15, 60}, "<F11>", at_right_end("", ruler, 60)},
        {{10, 40}, "<F11>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name_of(c.size) + " " + std::string(c.keys));
        PtySession session = start(c.size);
        ASSERT_TRUE(session.wait_quiet());
        session.send(key_bytes(c.keys));
        ASSERT_TRUE(session.wait_quiet());
        EXPECT_EQ(session.row(c.size.rows), c.message_line);
    }
}

// How many keys the help pages take depends on the height (six lines a page on 10 rows,
// twenty on 24): the journal's sizes make a recovery on a terminal of another size take
// the same keys as the session it recovers.
TEST_F(ScreenSize, RecoveryAtAnotherSizeGivesTheSameFile) {
    const std::string keys = key_bytes("<Down><F2><Enter><Enter><Enter><Enter><Enter>abc<Down>");
    PtySession clean = start({24, 80});
    ASSERT_TRUE(clean.wait_quiet());
    clean.send(keys);
    ASSERT_TRUE(clean.wait_quiet());
    clean.send(key_bytes("<C-x>"));
    ASSERT_TRUE(clean.wait_exit());
    const std::optional<std::string> expected = folders.back()->read("notes.txt");
    ASSERT_TRUE(expected);

    for (const Size again : {Size{10, 40}, Size{60, 200}}) {
        SCOPED_TRACE(name_of(again));
        PtySession lost = start({24, 80});
        const WorkDirectory& work = *folders.back();
        ASSERT_TRUE(lost.wait_quiet());
        lost.send(keys);
        ASSERT_TRUE(lost.wait_quiet());
        lost.kill();
        PtySession recovered(options_in(work, again));
        ASSERT_TRUE(recovered.wait_quiet());
        EXPECT_TRUE(recovered.was_shown("Recovery completed"));
        recovered.send(key_bytes("<C-x>"));
        ASSERT_TRUE(recovered.wait_exit());
        EXPECT_EQ(work.read("notes.txt"), expected);
    }
}

TEST_F(ScreenSize, PageKeysMoveByTheWindowsRowsAndARecoveryElsewhereReplaysThem) {
    // 20 rows of text on 24 rows, 36 on 40; the cursor line is row 12 and row 20. The
    // keypad's page keys move as the others do.
    struct Paging {
        Size size;
        int cursor_row;
        int page;
    };
    for (const Paging paging : {Paging{{24, 80}, 12, 20}, Paging{{40, 120}, 20, 36}}) {
        SCOPED_TRACE(name_of(paging.size));
        PtySession session = start(paging.size);
        ASSERT_TRUE(session.wait_quiet());
        for (const auto& [keys, line] : {std::pair{"<PgDn>", 1 + paging.page}, std::pair{"<PgDn>", 1 + 2 * paging.page},
                                         std::pair{"<PgUp>", 1 + paging.page}, std::pair{"<KP3>", 1 + 2 * paging.page},
                                         std::pair{"<KP9><KP9>", 1}}) {
            session.send(key_bytes(keys));
            ASSERT_TRUE(session.wait_quiet());
            EXPECT_EQ(session.row(paging.cursor_row), line_text(line).substr(0, static_cast<std::size_t>(paging.size.columns)))
                << keys;
        }
    }

    // Paged at 24 rows and at 40, typed into, lost; recovered on 30 rows, where a page
    // would be 26: the replay pages as the keys did when they were typed.
    PtySession lost = start({24, 80});
    const WorkDirectory& work = *folders.back();
    ASSERT_TRUE(lost.wait_quiet());
    lost.send(key_bytes("<PgDn>"));
    ASSERT_TRUE(lost.wait_quiet());
    lost.resize(40, 120);
    ASSERT_TRUE(lost.wait_quiet());
    lost.send(key_bytes("<PgDn>X<PgUp>Y"));
    ASSERT_TRUE(lost.wait_quiet());
    lost.kill();
    PtySession recovered(options_in(work, {30, 100}));
    ASSERT_TRUE(recovered.wait_quiet());
    EXPECT_TRUE(recovered.was_shown("Recovery completed"));
    recovered.send(key_bytes("<C-x>"));
    ASSERT_TRUE(recovered.wait_exit());
    // Page Up keeps the column that typing X left the cursor in.
    std::string expected;
    for (int line = 1; line <= 120; ++line) {
        std::string text = line_text(line);
        if (line == 57) text.insert(0, "X");
        if (line == 21) text.insert(1, "Y");
        expected += text + "\n";
    }
    EXPECT_EQ(work.read("notes.txt"), expected);
}

}  // namespace
}  // namespace vorn::testing
