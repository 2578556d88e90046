// The terminal as the editor leaves it and takes pasted text: the shell's screen back
// after every kind of end (the fatal message readable on it), and bracketed pastes that
// go into the text byte for byte, in pieces of any size, recovered after a kill.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "pty_keys.h"
#include "pty_session.h"
#include "pty_workdir.h"

namespace vorn::testing {
namespace {

constexpr std::string_view paste_start = "\x1b[200~";
constexpr std::string_view paste_end = "\x1b[201~";

class TerminalModes : public ::testing::Test {
protected:
    // The editor on notes.txt, started by a shell that has written a line first: the
    // shell's screen that must come back.
    PtySession& start_from_shell(std::string_view text = "first\nsecond\n") {
        work.write("notes.txt", text);
        PtyOptions options;
        options.program = "/bin/sh";
        options.arguments = {"-c", std::string("printf 'shell line\\n'; exec '") + VORN_BINARY + "' notes.txt"};
        options.environment = {std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt"};
        options.working_directory = work.path().string();
        session.emplace(options);
        EXPECT_TRUE(session->wait_quiet());
        return *session;
    }

    // The editor again on the same folder, as after a crash.
    PtySession& restart() {
        PtyOptions options;
        options.program = VORN_BINARY;
        options.arguments = {"notes.txt"};
        options.environment = {std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt"};
        options.working_directory = work.path().string();
        session.reset();
        session.emplace(options);
        EXPECT_TRUE(session->wait_quiet());
        return *session;
    }

    std::string saved_and_left() {
        session->send(key_bytes("<C-x>"));
        EXPECT_TRUE(session->wait_exit());
        EXPECT_EQ(session->exit_status(), 0);
        return work.read("notes.txt").value_or("<no file>");
    }

    WorkDirectory work;
    std::optional<PtySession> session;
};

TEST_F(TerminalModes, TheShellsScreenComesBackAtEveryEnd) {
    struct End {
        std::string_view name;
        std::string_view keys;
        int signal;
        std::string_view message;  // on the row after the shell's line; "" for none
    };
    const End ends[] = {
        {"save and leave", "<C-x>", 0, ""},
        {"leave, the changes dropped", "<C-q>y", 0, ""},
        {"terminate signal", "", SIGTERM, "\aFatal Vorn error: Terminated by signal: Session aborted"},
    };
    for (const End& end : ends) {
        SCOPED_TRACE(std::string(end.name));
        PtySession& editor = start_from_shell();
        EXPECT_EQ(editor.row(1).substr(0, 6), " File:") << "the editor draws on a screen of its own";
        editor.send(key_bytes("typed"));
        ASSERT_TRUE(editor.wait_quiet());
        if (end.signal != 0) editor.send_signal(end.signal);
        editor.send(key_bytes(end.keys));
        ASSERT_TRUE(editor.wait_exit());
        EXPECT_EQ(editor.row(1), "shell line");
        const std::string message(end.message.empty() ? "" : end.message.substr(1));
        EXPECT_EQ(editor.row(2), message);
        EXPECT_EQ(editor.cursor_row(), end.message.empty() ? 2 : 3) << "a newline ends the message";
        EXPECT_EQ(editor.cursor_column(), 1);
        for (int row = 3; row <= 24; ++row) EXPECT_EQ(editor.row(row), "") << row;
        EXPECT_TRUE(editor.terminal_modes_restored());
        EXPECT_NE(editor.output().rfind("\x1b[?2004l"), std::string::npos) << "bracketed paste off";
        EXPECT_EQ(editor.output().find("\x1b[?3"), std::string::npos) << "the terminal's width left alone";
    }
}

TEST_F(TerminalModes, AfterWDAskedFor132ColumnsTheEndAsksFor80) {
    // Without WD no end asks for any width (above); after it, the end undoes its request.
    PtySession& editor = start_from_shell();
    editor.send(key_bytes("<F1><F9>"));
    ASSERT_TRUE(editor.wait_quiet());
    ASSERT_NE(editor.output().find("\x1b[?3h"), std::string::npos);
    const std::size_t before_end = editor.output().size();
    editor.send(key_bytes("<C-x>"));
    ASSERT_TRUE(editor.wait_exit());
    EXPECT_NE(editor.output().find("\x1b[?3l", before_end), std::string::npos);
    EXPECT_EQ(editor.row(1), "shell line");
}

// 64 lines, some longer than the screen, with tabs and the three kinds of line end a
// terminal may send.
std::string sixty_four_lines(std::string& as_saved) {
    std::string pasted;
    for (int line = 1; line <= 64; ++line) {
        std::string text = "line " + std::to_string(line) + "\t";
        text += std::string(static_cast<std::size_t>(line * 3), static_cast<char>('a' + line % 26));
        as_saved += text + '\n';
        pasted += text + (line % 3 == 0 ? "\r\n" : line % 3 == 1 ? "\r" : "\n");
    }
    return pasted;
}

TEST_F(TerminalModes, APasteOfSixtyFourLongLinesGoesInAsItIs) {
    std::string as_saved;
    const std::string pasted = sixty_four_lines(as_saved);
    // Typed, the lines past the right margin (column 80) would be wrapped.
    PtySession& editor = start_from_shell("first\nsecond\n");
    editor.send(key_bytes("<Down>"));
    editor.send(std::string(paste_start) + pasted + std::string(paste_end));
    ASSERT_TRUE(editor.wait_quiet());
    EXPECT_EQ(editor.cursor_row(), 12);
    EXPECT_EQ(saved_and_left(), "first\n" + as_saved + "second\n");
}

TEST_F(TerminalModes, AMegabytePasteInPiecesOfAnySizeGivesThePastedBytes) {
    std::mt19937 random(10);
    std::string pasted;
    while (pasted.size() < (1u << 20)) {
        const std::size_t length = random() % 300;
        for (std::size_t i = 0; i < length; ++i) pasted += static_cast<char>(' ' + random() % 95);
        pasted += '\r';
    }
    std::string as_saved = pasted;
    for (char& c : as_saved)
        if (c == '\r') c = '\n';
    PtySession& editor = start_from_shell("");
    const std::string bytes = std::string(paste_start) + pasted + std::string(paste_end);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t piece = 1 + random() % 65536;
        editor.send(std::string_view(bytes).substr(at, piece));
        at += piece;
    }
    ASSERT_TRUE(editor.wait_quiet(PtyWait{30ms, 60s}));
    EXPECT_EQ(saved_and_left(), as_saved);
}

TEST_F(TerminalModes, AKillInTheMiddleOfAPasteIsRecovered) {
    std::string as_saved;
    const std::string pasted = sixty_four_lines(as_saved);
    PtySession& first = start_from_shell("first\nsecond\n");
    first.send(key_bytes("<Down>"));
    const std::size_t half = pasted.size() / 2;
    first.send(std::string(paste_start) + pasted.substr(0, half));
    ASSERT_TRUE(first.wait_quiet());
    first.kill();

    PtySession& again = restart();
    EXPECT_TRUE(again.was_shown("Recovery completed"));
    // The paste ends where the lost session's journal did; typing goes on as typing.
    again.send(key_bytes("<Enter>end"));
    ASSERT_TRUE(again.wait_quiet());
    std::string half_saved = pasted.substr(0, half);
    std::string normalised;
    for (std::size_t i = 0; i < half_saved.size(); ++i) {
        if (half_saved[i] == '\r') {
            normalised += '\n';
            if (i + 1 < half_saved.size() && half_saved[i + 1] == '\n') ++i;
        } else {
            normalised += half_saved[i];
        }
    }
    EXPECT_EQ(saved_and_left(), "first\n" + normalised + "\nendsecond\n");
}

}  // namespace
}  // namespace vorn::testing
