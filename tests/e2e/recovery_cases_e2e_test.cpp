// Recovery and runaway commands, case by case: what a session that was killed, ended by
// a signal or left running a command without end leaves, and what the next start makes
// of it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "bundled_session.h"

namespace vorn::testing {
namespace {

class RecoveryCase : public BundledSession {
protected:
    // The names in the working directory that contain the text.
    std::vector<std::string> names_with(std::string_view text) const {
        std::vector<std::string> found;
        for (const std::string& name : work.names())
            if (name.find(text) != std::string::npos) found.push_back(name);
        return found;
    }

    // Kills the editor as a crash would and starts it again with the same arguments.
    PtySession& kill_and_recover(std::vector<std::string> arguments = {"notes.txt"}) {
        session->kill();
        return start(std::move(arguments));
    }

    // Starts the editor on notes.txt under a file size limit of the bytes (a shell sets
    // it, so the editor itself runs as always).
    PtySession& start_limited(std::int64_t bytes) {
        PtyOptions options;
        options.program = "/bin/sh";
        options.arguments = {"-c", "ulimit -f " + std::to_string(bytes / 512) + "; exec " VORN_BINARY " notes.txt"};
        options.environment = {std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt"};
        options.working_directory = work.path().string();
        session.emplace(options);
        EXPECT_TRUE(session->wait_quiet());
        return *session;
    }

    // The screen between the status line and the message line: the windows.
    std::string windows() const {
        std::string rows;
        for (int row = 2; row < session->screen().rows(); ++row) rows += session->row(row) + '\n';
        return rows;
    }

    // Whether a row of the screen holds the text.
    bool on_screen(std::string_view text) const {
        return session->screen_text().find(text) != std::string::npos;
    }

    // Waits until the editor has shown the text, for at most ten seconds.
    bool wait_shown(std::string_view text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!session->was_shown(text)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            session->wait_quiet();
        }
        return true;
    }
};

// 1. The answer to a question is the answer again in the replay, not typed text.
TEST_F(RecoveryCase, AnswerNoToTheQuitQuestionIsNotTypedOnRecovery) {
    start_on("");
    type("I want to<C-q>n keep working.");
    EXPECT_EQ(session->row(12), "I want to keep working.");
    kill_and_recover();
    EXPECT_EQ(session->row(12), "I want to keep working.");
    EXPECT_TRUE(session->running());
}

// 2. A save's fresh journal keeps what later keys use: the deleted line, the search string.
TEST_F(RecoveryCase, KeysAfterASaveFindTheDeletedLine) {
    start_on("line one\nline two\nline three\n");
    type("<C-k><C-s><Down><Down><C-u>moved");
    const std::string live = windows();
    EXPECT_NE(live.find("movedline one"), std::string::npos);
    kill_and_recover();
    EXPECT_EQ(windows(), live);
}

TEST_F(RecoveryCase, KeysAfterASaveFindTheSearchString) {
    start_on("pear\napple one\nplum\napple two\n");
    type("<C-f>apple<Enter><C-s><C-g>X");
    EXPECT_EQ(session->row(12), "Xapple two");
    kill_and_recover();
    EXPECT_EQ(session->row(12), "Xapple two");
}

// 3. Keys typed while another buffer is current are recovered, in the order typed.
TEST_F(RecoveryCase, TextTypedInAnotherBufferIsRecovered) {
    start_on("zero\n");
    type("<F6>typed in one<F5>back<F6>");
    const std::string live = windows();
    EXPECT_NE(live.find("typed in one"), std::string::npos);
    kill_and_recover();
    EXPECT_EQ(windows(), live);
    type("<F5>");
    EXPECT_TRUE(on_screen("backzero"));
}

// 4. A crash after the save's rename and before the journal starts afresh: the keys are
// not replayed onto the text they are saved in already.
TEST_F(RecoveryCase, ACrashJustAfterTheSavesRenameRecoversTheTextOnce) {
    start_on("original text\n");
    type("ADDED ");
    const std::string before_save = work.read("notes.txt.JOU").value_or("");
    type("<C-s>");
    EXPECT_EQ(work.read("notes.txt"), "ADDED original text\n");
    session->kill();
    // The journal as the crash left it: the keys up to the save, not yet started afresh.
    work.write("notes.txt.JOU", before_save + key_bytes("<C-s>"));
    start({"notes.txt"});
    EXPECT_EQ(session->row(12), "ADDED original text");
    EXPECT_EQ(work.read("notes.txt"), "ADDED original text\n");
}

// 5. A save that failed live fails in the replay too; the editor goes on and so does the
// journal.
TEST_F(RecoveryCase, AnExitWhoseSaveFailedLiveFailsInTheReplay) {
    work.write("notes.txt", std::string(30000, 'w') + "\n");
    start_limited(16384);
    type("x<C-x>");
    EXPECT_TRUE(session->was_shown("Error writing file"));
    type("<Down>after");
    kill_and_recover();
    EXPECT_TRUE(session->running());
    EXPECT_TRUE(session->was_shown("Error writing file"));
    EXPECT_EQ(session->row(12), "after");
    EXPECT_TRUE(work.exists("notes.txt.JOU"));
}

// 6. A journal write that fails is said at once.
TEST_F(RecoveryCase, AFailedJournalWriteIsShownAtOnce) {
    work.write("notes.txt", "text\n");
    start_limited(16384);
    std::string keys;
    for (int i = 0; i < 400; ++i) keys += "abcdefghijklmnopqrstuvwxyz0123456789<Enter>";
    type(keys);
    EXPECT_TRUE(session->was_shown("Journal write failed: File too large"));
    EXPECT_TRUE(session->was_shown("recovery does not cover new keys"));
}

// 7. Recovery replays onto the file it expects, from where the session started.
TEST_F(RecoveryCase, AFileReplacedAfterTheCrashIsNotReplayedOnto) {
    start_on("first\nsecond\n");
    type("<C-k>");
    session->kill();
    work.write("notes.txt", "new first line\nnew second\n");
    start({"notes.txt"});
    EXPECT_TRUE(session->was_shown("Journal notes.txt.JOU not replayed"));
    EXPECT_EQ(session->row(12), "new first line");
    EXPECT_TRUE(work.exists("notes.txt.JOU"));
}

TEST_F(RecoveryCase, TheStartLineIsPartOfTheJournal) {
    std::string text;
    for (int line = 1; line <= 60; ++line) text += "line " + std::to_string(line) + "\n";
    work.write("notes.txt", text);
    start({"-50", "notes.txt"});
    type("<C-k>");
    EXPECT_EQ(session->row(12), "line 51");
    kill_and_recover({"notes.txt"});
    EXPECT_EQ(session->row(12), "line 51");
    type("<F1><Home>");
    EXPECT_EQ(session->row(12), "line 1");
}

// A command, paste or ruler file read in the lost session is read as it was then, though
// it changed or went after the crash.
TEST_F(RecoveryCase, CommandPasteAndRulerFilesAreReadInTheReplayAsTheLostSessionReadThem) {
    work.write("cmd.txt", ":I/from the command file /\n");
    work.write("paste.txt", "pasted ");
    work.write("ruler1.txt", "L5 W30 R40 T9 ");
    start_on("text\n");
    type("<Esc><Esc>:FX/cmd.txt/<Enter><Esc><Esc>:PL/paste.txt/<Enter><Ins><F11>1<Enter>");
    const std::string live = windows();
    ASSERT_NE(live.find("from the command file pasted text"), std::string::npos) << live;
    work.write("cmd.txt", ":I/changed /\n");
    ::unlink(work.file_path("paste.txt").c_str());
    work.write("ruler1.txt", "L1 W70 R80 ");
    kill_and_recover();
    EXPECT_EQ(windows(), live);
}

// 8. The waiting-key test stops the replayed loop where it stopped live.
TEST_F(RecoveryCase, ALoopStoppedByAWaitingKeyStopsThereInTheReplay) {
    std::string text;
    for (int line = 1; line <= 200000; ++line) text += "row " + std::to_string(line) + "\n";
    start_on(text);
    session->send(key_bytes("<Esc><Esc>0(@L:TI)<Enter>"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    type("X");
    const std::string live = session->row(12);
    ASSERT_EQ(live.substr(0, 5), "Xrow ");
    kill_and_recover();
    EXPECT_EQ(session->row(12), live);
}

// 9. A command without end stops at ^C, and the recovery stops it at the same point.
TEST_F(RecoveryCase, ARunawayCommandStopsAtControlCAndIsRecoveredWithoutHanging) {
    start_on("text\n");
    session->send(key_bytes("<Esc><Esc>0(:A)<Enter>"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto sent = std::chrono::steady_clock::now();
    session->send(key_bytes("<C-c>"));
    ASSERT_TRUE(wait_shown("Interrupted"));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
    type("after ");
    EXPECT_EQ(session->row(12), "after text");
    kill_and_recover();
    EXPECT_EQ(session->row(12), "after text");
}

TEST_F(RecoveryCase, TerminateInTheMiddleOfACommandEndsTheEditorAndKeepsTheJournal) {
    start_on("text\n");
    type("typed ");
    session->send(key_bytes("<Esc><Esc>0(:A)<Enter>"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    session->send_signal(SIGTERM);
    ASSERT_TRUE(session->wait_exit());
    EXPECT_EQ(session->exit_status(), 1);
    EXPECT_TRUE(work.exists("notes.txt.JOU"));
    start({"notes.txt"});
    EXPECT_EQ(session->row(12), "typed text");
}

TEST_F(RecoveryCase, AReplayedRunawayCommandStopsAtControlCAndTheJournalIsKept) {
    start_on("text\n");
    type("typed ");
    session->send(key_bytes("<Esc><Esc>0(:A)<Enter>"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    session->kill();  // in the middle of the loop: nothing says where it would stop
    PtyOptions options;
    options.program = VORN_BINARY;
    options.arguments = {"notes.txt"};
    options.environment = {std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt"};
    options.working_directory = work.path().string();
    session.emplace(options);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session->send(key_bytes("<C-c>"));
    ASSERT_TRUE(wait_shown("Interrupted"));
    type("more ");
    EXPECT_EQ(session->row(12), "typed more text");
    EXPECT_TRUE(work.exists("notes.txt.JOU"));
    kill_and_recover();
    EXPECT_EQ(session->row(12), "typed more text");
}

// 10. A save killed part way leaves its temporary file, a killed session its spill files; the
// next session removes those whose owner is gone, and keeps one a live session holds.
TEST_F(RecoveryCase, StrayFilesOfADeadSessionGoAtTheNextStart) {
    work.write(".vorn-a1B2c3", "half a save");
    work.write("MAIN1.$$1", std::string(4096, 'x'));
    work.write("MAIN2.$$3", std::string(1024, 'u'));  // a history log's
    work.write("PAD.$$2", "spilled");
    work.write(".vorn-live00", "a live session's save");
    const int held = ::open(work.file_path(".vorn-live00").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);
    work.write("notes.txt", "text\n");
    start({"notes.txt"});
    EXPECT_FALSE(work.exists(".vorn-a1B2c3"));
    EXPECT_FALSE(work.exists("MAIN1.$$1"));
    EXPECT_FALSE(work.exists("MAIN2.$$3"));
    EXPECT_FALSE(work.exists("PAD.$$2"));
    EXPECT_TRUE(work.exists(".vorn-live00"));
    ::close(held);
}

TEST_F(RecoveryCase, KeyFileThatIsADeviceEndsTheStartInsteadOfHanging) {
    work.write("notes.txt", "text\n");
    PtyOptions options;
    options.program = VORN_BINARY;
    options.arguments = {"notes.txt"};
    options.environment = {"VORNKEYS=/dev/zero"};
    options.working_directory = work.path().string();
    PtySession vorn(options);
    ASSERT_TRUE(vorn.wait_exit());
    EXPECT_TRUE(vorn.was_shown("Could not open key definition file"));
}

TEST_F(RecoveryCase, PrinterThatNeverReadsDoesNotStopEditing) {
    // More than a pipe holds.
    std::string text;
    for (int line = 0; line < 5000; ++line) text += std::string(40, 'p') + "\n";
    work.write("notes.txt", text);
    start({"notes.txt"}, {"VORNPRINT=exec sleep 30"});
    type("<Esc><Esc>:PR<Enter>");
    EXPECT_TRUE(wait_shown("Printing goes on in the background"));
    type("typed");
    EXPECT_EQ(session->row(12).substr(0, 6), "typedp");
}

}  // namespace
}  // namespace vorn::testing
