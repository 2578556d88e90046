// The built editor and its terminal: the modes it runs in and leaves behind, what it does
// without a terminal, and how it ends when the terminal goes away.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <vector>

#include "journal_text.h"
#include "pty_session.h"
#include "pty_workdir.h"

namespace vorn::testing {
namespace {

// Runs the built editor in a work directory and checks each ending from two sides: modes, status
// and screen through PtySession, and the text, journal and spill files through WorkDirectory.
// Tests on a live editor first wait for quiet, so that it has set its modes before they are read
// or a key or signal is sent. The journal in.txt.JOU links several tests: it keeps unsaved keys
// past SIGTERM or a hang-up, and the next start replays them. Two tests take away the terminal on
// one side and expect this message.
constexpr std::string_view fatal_not_a_terminal = "Fatal Vorn error: Not a terminal: Session aborted";

// A working directory with a one-line file and a key file of its own.
class EditorTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        work.write("in.txt", "hello\n");
        work.write("Vornkeys.Txt", "A013:NL.\n");
    }

    // File names in the options are relative, so they hold only together with the working
    // directory set here. Tests that need more change the returned copy before they build the
    // session.
    PtyOptions editor_on(std::string file) const {
        PtyOptions options;
        options.program = VORN_BINARY;
        options.arguments = {std::move(file)};
        options.environment = {"VORNKEYS=Vornkeys.Txt"};
        options.working_directory = work.path().string();
        return options;
    }

    // A fixture member outlives the sessions, which are locals of the test bodies, so the
    // directory is still there when they are destroyed.
    WorkDirectory work;
};

TEST_F(EditorTerminal, RunsInRawModeAndRestoresTheModesAtTheEnd) {
    PtySession vorn(editor_on("in.txt"));
    ASSERT_TRUE(vorn.wait_quiet());
    ASSERT_TRUE(vorn.running()) << vorn.screen_text();
    const termios raw = vorn.terminal_modes();
    // Without ISIG and IXON, Ctrl-C, Ctrl-S and Ctrl-Q reach the editor as plain bytes; without
    // ICRNL, Enter stays a carriage return.
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    // With VMIN 1 and VTIME 0 a read blocks until one byte is there, with no timeout.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    EXPECT_FALSE(vorn.terminal_modes_restored());

    vorn.send_signal(SIGTERM);
    ASSERT_TRUE(vorn.wait_exit());
    // Exit status 1, and no end signal, means the editor caught SIGTERM and had the chance to put
    // the modes back.
    EXPECT_EQ(vorn.exit_status(), 1);
    EXPECT_TRUE(vorn.terminal_modes_restored());
}

TEST_F(EditorTerminal, KilledLeavesTheModesRawAsTheHarnessMustSee) {
    PtySession vorn(editor_on("in.txt"));
    ASSERT_TRUE(vorn.wait_quiet());
    // SIGKILL cannot be caught, so no restoring code runs. This shows that the check for restored
    // modes can fail for the editor too.
    vorn.kill();
    EXPECT_EQ(vorn.end_signal(), SIGKILL);
    EXPECT_FALSE(vorn.terminal_modes_restored());
}

TEST_F(EditorTerminal, EndsLikeAFatalErrorWhenTheTerminalIsClosed) {
    PtySession vorn(editor_on("in.txt"));
    ASSERT_TRUE(vorn.wait_quiet());
    vorn.send("abc");
    ASSERT_TRUE(vorn.wait_quiet());
    const auto closed = std::chrono::steady_clock::now();
    vorn.hang_up();
    ASSERT_TRUE(vorn.wait_exit());
    // It notices at once, and does not spin on the end of its input.
    EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(2));
    EXPECT_EQ(vorn.exit_status(), 1);
    // A missing journal reads as empty text and fails the comparison. The keys live only here,
    // since the file itself was never saved.
    EXPECT_EQ(journal_keys(work.read("in.txt.JOU").value_or("")), "abc");
    EXPECT_EQ(work.read("in.txt"), "hello\n");
}

TEST_F(EditorTerminal, TerminatedEditorDeletesItsSpillFilesAndKeepsItsJournal) {
    // Far more text than the page budget: the buffer spills to disk while it runs.
    std::string text;
    // This makes about 449,000 bytes, against the 16K set in VORNMEM below.
    for (int line = 0; line < 20000; ++line) text += "line " + std::to_string(line) + " of the text\n";
    work.write("in.txt", text);
    PtyOptions options = editor_on("in.txt");
    options.environment.push_back("VORNMEM=16K");
    PtySession vorn(options);
    ASSERT_TRUE(vorn.wait_quiet());
    vorn.send("abc");
    ASSERT_TRUE(vorn.wait_quiet());
    // Lists the directory afresh on each call, so the same check serves before and after the end.
    const auto spill_files = [&] {
        std::vector<std::string> spilled;
        for (const std::string& name : work.names())
            if (name.find(".$$") != std::string::npos) spilled.push_back(name);
        return spilled;
    };
    ASSERT_FALSE(spill_files().empty()) << "nothing spilled: the test shows nothing";

    vorn.send_signal(SIGTERM);
    ASSERT_TRUE(vorn.wait_exit());
    EXPECT_EQ(vorn.exit_status(), 1);
    EXPECT_TRUE(vorn.terminal_modes_restored());
    EXPECT_EQ(spill_files(), std::vector<std::string>{});
    EXPECT_EQ(journal_keys(work.read("in.txt.JOU").value_or("")), "abc");
    EXPECT_EQ(work.read("in.txt"), text);
}

TEST_F(EditorTerminal, NextStartRecoversWhatATerminatedEditorWasTyped) {
    {
        // The inner block destroys the first session before the second opens the same file and
        // journal.
        PtySession first(editor_on("in.txt"));
        ASSERT_TRUE(first.wait_quiet());
        first.send("abc");
        ASSERT_TRUE(first.wait_quiet());
        first.send_signal(SIGTERM);
        ASSERT_TRUE(first.wait_exit());
        ASSERT_EQ(first.exit_status(), 1);
    }
    PtySession second(editor_on("in.txt"));
    ASSERT_TRUE(second.wait_quiet());
    // Asks about anything shown since the start, as row 24 has moved on to the final message by
    // now.
    EXPECT_TRUE(second.was_shown("Recovering"));
    EXPECT_EQ(second.row(24), "Recovery completed");
    EXPECT_EQ(second.row(12), "abchello");
    EXPECT_EQ(second.cursor_row(), 12);
    // The three replayed characters fill columns 1 to 3, so the cursor stands in column 4, before
    // "hello".
    EXPECT_EQ(second.cursor_column(), 4);
    // Typing goes on where the first editor stopped. The replay ends with the first key
    // typed, and the journal starts afresh from that state: its snapshot holds every key.
    second.send("d");
    ASSERT_TRUE(second.wait_quiet());
    EXPECT_EQ(second.row(12), "abcdhello");
    EXPECT_EQ(journal_keys(work.read("in.txt.JOU").value_or("")), "");
}

TEST_F(EditorTerminal, RefusesAKeyboardThatIsNotATerminal) {
    // popen() gives a plain pipe for output, and /dev/null replaces the keyboard. Only standard
    // output is captured, so the message has to appear there.
    const std::string command = "cd '" + work.path().string() + "' && VORNKEYS=Vornkeys.Txt " VORN_BINARY " in.txt </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 256> chunk{};
    // Reads to the end of output before pclose(); closing earlier could break the pipe while the
    // editor still writes. The chunk has no terminating zero, hence the explicit length.
    for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) output.append(chunk.data(), got);
    const int status = ::pclose(pipe);
    EXPECT_NE(output.find(fatal_not_a_terminal), std::string::npos) << output;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // A refused start must leave no journal that a later start would replay.
    EXPECT_FALSE(work.exists("in.txt.JOU"));
}

TEST_F(EditorTerminal, RefusesAScreenThatIsNotATerminalAndLeavesTheModesAlone) {
    PtyOptions options = editor_on("in.txt");
    // Only output is redirected; the keyboard is still the pseudo-terminal. With exec the editor
    // replaces the shell, so the status seen below is its own. Environment and directory stay as
    // editor_on() set them.
    options.arguments = {"-c", std::string("exec " VORN_BINARY " in.txt >out.txt")};
    options.program = "/bin/sh";
    PtySession vorn(options);
    ASSERT_TRUE(vorn.wait_exit());
    EXPECT_EQ(vorn.exit_status(), 1);
    EXPECT_TRUE(vorn.terminal_modes_restored());
    EXPECT_NE(work.read("out.txt").value_or("").find(fatal_not_a_terminal), std::string::npos);
    EXPECT_FALSE(work.exists("in.txt.JOU"));
}

}  // namespace
}  // namespace vorn::testing
