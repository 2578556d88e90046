// The pseudo-terminal harness itself, on small shell programs whose behaviour is known:
// what the end-to-end tests conclude is only as good as what it sees.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

#include "pty_keys.h"
#include "pty_session.h"
#include "pty_workdir.h"

namespace vorn::testing {
namespace {

// Arguments a caller appends after the script become the shell's $0, $1 and so on, as sh -c
// defines it.
PtyOptions shell(std::string script) {
    PtyOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", std::move(script)};
    return options;
}

TEST(PtySession, ShowsOutputWithRenditionAndCursorAndTheExitStatus) {
    // The doubled backslashes leave the escapes for the shell's printf to turn into control bytes.
    // SGR 1;7 gives bold and reverse, hence 1 | 8 at row 2, and CSI 5;9H leaves the cursor where
    // the last checks find it.
    PtySession session(shell("printf 'one\\r\\n\\033[1;7mtwo\\033[m\\033[5;9H'; exit 3"));
    ASSERT_TRUE(session.wait_exit());
    EXPECT_EQ(session.exit_status(), 3);
    EXPECT_EQ(session.end_signal(), 0);
    EXPECT_EQ(session.row(1), "one");
    EXPECT_EQ(session.row(2), "two");
    EXPECT_EQ(session.rendition(2, 1), 1 | 8);
    EXPECT_EQ(session.rendition(1, 1), 0);
    EXPECT_EQ(session.cursor_row(), 5);
    EXPECT_EQ(session.cursor_column(), 9);
    // Two rows with text and 22 blank ones make the 24 rows, each ended by a newline.
    EXPECT_EQ(session.screen_text(), "one\ntwo\n" + std::string(22, '\n'));
}

TEST(PtySession, GivesTheProgramArgumentsEnvironmentDirectoryAndA24By80Terminal) {
    WorkDirectory work;
    PtyOptions options = shell("printf '%s|%s|%s|%s' \"$1\" \"$GREETING\" \"$(pwd)\" \"$(stty size)\"");
    // This one fills $0, so "two words" arrives as $1, its blank showing that an argument is not
    // split.
    options.arguments.push_back("sh");
    options.arguments.push_back("two words");
    options.environment = {"GREETING=hello"};
    options.working_directory = work.path().string();
    PtySession session(options);
    ASSERT_TRUE(session.wait_exit());
    EXPECT_EQ(session.output(), "two words|hello|" + work.path().string() + "|24 80");
}

TEST(PtySession, WaitsUntilWhatWasTypedIsAnswered) {
    // cat answers each line only when it has read all of it; the echo comes at once.
    PtySession session(shell("exec cat"));
    ASSERT_TRUE(session.wait_quiet());
    EXPECT_TRUE(session.running());
    session.send(key_bytes("hello<Enter>"));
    ASSERT_TRUE(session.wait_quiet());
    // Row 1 is the terminal's own echo of the typing, row 2 the copy cat writes once Enter
    // completes the line.
    EXPECT_EQ(session.row(1), "hello");
    EXPECT_EQ(session.row(2), "hello");
    // At the start of a line Ctrl-D means end of input, so cat reads nothing more and ends with
    // status 0.
    session.send(key_bytes("<C-d>"));
    ASSERT_TRUE(session.wait_exit());
    EXPECT_EQ(session.exit_status(), 0);
}

TEST(PtySession, TellsAProgramThatKeepsTheTypedKeysUnread) {
    // The shell sleeps, leaving the line unread: idle, but never quiet.
    PtySession session(shell("stty -echo; exec sleep 5"));
    // Typing has to wait until stty has turned the echo off, or the keys would show in row 1.
    ASSERT_TRUE(session.wait_quiet());
    session.send(key_bytes("kept<Enter>"));
    EXPECT_TRUE(session.wait_idle());
    // The short deadline of 300 ms keeps the expected failure quick and well inside the 5 seconds
    // of sleep.
    EXPECT_FALSE(session.wait_quiet(PtyWait{30ms, 300ms}));
    EXPECT_EQ(session.row(1), "");
}

TEST(PtySession, TellsWhetherTheTerminalModesWereRestored) {
    // stty -g prints the modes in a form stty takes back, so the program ends with the modes it
    // began with.
    PtySession restored(shell("saved=$(stty -g); stty raw -echo -isig; stty \"$saved\""));
    ASSERT_TRUE(restored.wait_exit());
    EXPECT_TRUE(restored.terminal_modes_restored());

    PtySession left_raw(shell("stty raw -echo"));
    ASSERT_TRUE(left_raw.wait_exit());
    EXPECT_FALSE(left_raw.terminal_modes_restored());
    EXPECT_EQ(left_raw.terminal_modes().c_lflag & ECHO, 0u);
}

TEST(PtySession, EndsAProgramBySignal) {
    // With exec, cat replaces the shell, so the signal reaches cat itself and its end is the one
    // reported.
    PtySession terminated(shell("exec cat"));
    ASSERT_TRUE(terminated.wait_quiet());
    terminated.send_signal(SIGTERM);
    ASSERT_TRUE(terminated.wait_exit());
    EXPECT_EQ(terminated.end_signal(), SIGTERM);
    EXPECT_EQ(terminated.exit_status(), std::nullopt);

    PtySession killed(shell("exec cat"));
    killed.kill();
    // Checked with no wait_exit before it: kill() has to return only once the end of the process
    // is known.
    EXPECT_FALSE(killed.running());
    EXPECT_EQ(killed.end_signal(), SIGKILL);
}

TEST(PtySession, GivesUpAtTheDeadlineOfABusyProgram) {
    // The loop writes nothing yet never rests, so silence alone must not count as quiet.
    PtySession busy(shell("while :; do :; done"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(busy.wait_quiet({.idle = std::chrono::milliseconds(30), .deadline = std::chrono::milliseconds(300)}));
    // Ten times the deadline, which leaves room for a slow machine but still catches a wait that
    // ignores it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(PtySession, ReportsAProgramThatCannotStart) {
    PtyOptions options;
    options.program = "/nonexistent/program";
    PtySession missing(options);
    ASSERT_TRUE(missing.wait_exit());
    // A failed start does not throw; it shows as exit status 127, the shell's code for a command
    // not found.
    EXPECT_EQ(missing.exit_status(), 127);
}

struct KeyCase {
    std::string_view keys;
    std::string_view bytes;
};

TEST(KeyBytes, TypesNamedKeysAndCharacters) {
    // Line ends in the key text type nothing, so "a\nb\r\n" gives "ab"; Enter must be named. The
    // last case gives its length, 4, because a plain literal would end at its first zero byte.
    constexpr KeyCase cases[] = {
        {"abc", "abc"}, {"a\nb\r\n", "ab"}, {"<Enter><Tab><BS><Esc><Space>", "\r\t\x7f\x1b "},
        {"<Up><Down><Right><Left>", "\x1b[A\x1b[B\x1b[C\x1b[D"},
        {"<Home><End><Ins><Del><PgUp><PgDn>", "\x1b[H\x1b[F\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
        {"<F1><PF4><F5><F12><F20>", "\x1bOP\x1bOS\x1b[15~\x1b[24~\x1b[34~"},
        {"<KP0><KP9><KPComma><KPMinus><KPPeriod><KPEnter>", "\x1bOp\x1bOy\x1bOl\x1bOm\x1bOn\x1bOM"},
        {"<C-a><C-z><C-h><C-[><C-_><C-?><lt>", "\x01\x1a\x08\x1b\x1f\x7f<"},
        {"<C-@><x00><xc8><x1B>", std::string_view("\0\0\xc8\x1b", 4)},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.keys));
        EXPECT_EQ(key_bytes(c.keys), c.bytes);
    }
}

TEST(KeyBytes, RefusesUnknownNames) {
    // In turn: an unknown name, a digit with no control code, a non-hex digit, one hex digit where
    // two are needed, a missing ">" and an empty name.
    for (const std::string_view keys : {"<Upp>", "<C-1>", "<xg0>", "<x1>", "<Enter", "<>"}) {
        SCOPED_TRACE(std::string(keys));
        EXPECT_THROW(key_bytes(keys), std::invalid_argument);
    }
}

}  // namespace
}  // namespace vorn::testing
