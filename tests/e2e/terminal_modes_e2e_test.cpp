// The terminal as the editor leaves it and takes pasted text: the shell's screen back
// after every kind of end (the fatal message readable on it), and bracketed pastes that
// go into the text byte for byte, in pieces of any size, recovered after a kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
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
    PtySession& start_from_shell(std::string_view text = "first\nsecond\n",
                                 const std::string& key_file = std::string(VORN_SOURCE_HOME) + "/vornkeys.txt") {
        work.write("notes.txt", text);
        PtyOptions options;
        options.program = "/bin/sh";
        options.arguments = {"-c", std::string("printf 'shell line\\n'; exec '") + VORN_BINARY + "' notes.txt"};
        options.environment = {"VORNKEYS=" + key_file};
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
        std::string_view key_file;  // "" for the bundled one
        std::string_view message;   // on the row after the shell's line; "" for none
    };
    const End ends[] = {
        {"save and leave", "typed<C-x>", 0, "", ""},
        {"leave, the changes dropped", "typed<C-q>y", 0, "", ""},
        {"terminate signal", "typed", SIGTERM, "", "\aFatal Vorn error: Terminated by signal: Session aborted"},
        // Met after the switch to the editor's screen, before the first key.
        {"fatal error", "", 0, "missing-keys.txt",
         "\aFatal Vorn error: Could not open key definition file: Session aborted"},
    };
    for (const End& end : ends) {
        SCOPED_TRACE(std::string(end.name));
        PtySession& editor = end.key_file.empty() ? start_from_shell() : start_from_shell("first\n", std::string(end.key_file));
        if (end.key_file.empty()) {
            EXPECT_EQ(editor.row(1).substr(0, 6), " File:") << "the editor draws on a screen of its own";
            editor.send(key_bytes(end.keys));
            ASSERT_TRUE(editor.wait_quiet());
        }
        if (end.signal != 0) editor.send_signal(end.signal);
        ASSERT_TRUE(editor.wait_exit());
        EXPECT_NE(editor.output().find("\x1b[?1049h"), std::string::npos) << "the editor's screen was used";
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

// Split anywhere, even inside a marker, between the CR and LF of a line end or in text
// that starts like the end marker, a paste gives the same bytes: the editor reads the
// first piece before the second is typed.
TEST_F(TerminalModes, APasteSplitAnywhereGivesThePastedBytes) {
    const std::string pasted = "one\r\ntwo \x1b[20 three\x1b\x1b[201 \t\xc3\xa9\x01\r";
    const std::string as_saved = "one\ntwo \x1b[20 three\x1b\x1b[201 \t\xc3\xa9\x01\n";
    const std::string bytes = std::string(paste_start) + pasted + std::string(paste_end);
    const std::size_t text = paste_start.size();
    const std::size_t end = text + pasted.size();
    const std::size_t splits[] = {1, 2, 3, 5, text + 4, text + 10, text + 11, text + 20, text + 21,
                                  end + 1, end + 2, end + 4, end + 5};
    PtySession& editor = start_from_shell("");
    std::string expected;
    for (const std::size_t split : splits) {
        SCOPED_TRACE("split after byte " + std::to_string(split));
        editor.send(bytes.substr(0, split));
        ASSERT_TRUE(editor.wait_quiet());
        editor.send(bytes.substr(split));
        ASSERT_TRUE(editor.wait_quiet());
        expected += as_saved;
    }
    EXPECT_EQ(saved_and_left(), expected);
}

// The pasted text with the buffer's line ends: CR LF and a lone CR are LF.
std::string with_line_feeds(std::string_view pasted) {
    std::string text;
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        if (pasted[i] != '\r') {
            text += pasted[i];
            continue;
        }
        text += '\n';
        if (i + 1 < pasted.size() && pasted[i + 1] == '\n') ++i;
    }
    return text;
}

TEST_F(TerminalModes, AKillInTheMiddleOfAPasteIsRecovered) {
    std::string as_saved;
    const std::string pasted = sixty_four_lines(as_saved);
    const std::string bytes = std::string(paste_start) + pasted + std::string(paste_end);
    const std::size_t text_start = paste_start.size();
    const std::size_t text_end = text_start + pasted.size();
    const std::size_t pair = pasted.find("\r\n");
    // Where the lost session's journal ends: in the text, between the CR and the LF of a
    // line end, right after the start marker, and inside the end marker.
    struct Cut {
        std::string_view name;
        std::size_t at;  // bytes typed before the kill
    };
    const Cut cuts[] = {
        {"half the text", text_start + pasted.size() / 2},
        {"between CR and LF", text_start + pair + 1},
        {"after the start marker", text_start},
        {"after the end marker's ESC", text_end + 1},
        {"after the end marker's ESC [ 2 0", text_end + 4},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(std::string(cut.name));
        std::filesystem::remove(work.file_path("notes.txt.JOU"));  // left by a failed case
        PtySession& first = start_from_shell("first\nsecond\n");
        first.send(key_bytes("<Down>"));
        first.send(bytes.substr(0, cut.at));
        ASSERT_TRUE(first.wait_quiet());
        first.kill();

        PtySession& again = restart();
        EXPECT_TRUE(again.was_shown("Recovery completed"));
        // The paste ends where the lost session's journal did; typing goes on as typing.
        again.send(key_bytes("<Enter>end"));
        ASSERT_TRUE(again.wait_quiet());
        const std::size_t text_typed = std::min(cut.at, text_end) - text_start;
        EXPECT_EQ(saved_and_left(), "first\n" + with_line_feeds(pasted.substr(0, text_typed)) + "\nendsecond\n");
    }
}

}  // namespace
}  // namespace vorn::testing
