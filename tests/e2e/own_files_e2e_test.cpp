// Files that belong to one file only: two files of one name but for the extension,
// edited side by side, each with its own journal and backup; a journal put under
// another file's journal name is not replayed into that file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pty_keys.h"
#include "pty_session.h"
#include "pty_workdir.h"

namespace vorn::testing {
namespace {

// Each test holds its sessions itself, so several editors can run at once in the one work
// directory and meet each other's journals, backups and locks.
class OwnFiles : public ::testing::Test {
protected:
    // Returns once the screen is quiet, so a test can read the first message or question straight
    // away.
    std::unique_ptr<PtySession> start(const std::string& file) {
        PtyOptions options;
        options.program = VORN_BINARY;
        options.arguments = {file};
        options.environment = {std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt"};
        options.working_directory = work.path().string();
        auto session = std::make_unique<PtySession>(options);
        EXPECT_TRUE(session->wait_quiet());
        return session;
    }

    // Takes the session as an argument because the tests switch between editors; the wait lets the
    // rows be read right after the call.
    static void type(PtySession& session, std::string_view keys) {
        session.send(key_bytes(keys));
        EXPECT_TRUE(session.wait_quiet());
    }

    WorkDirectory work;
};

TEST_F(OwnFiles, TwoFilesEditedAtOnceRecoverEachItsOwnKeys) {
    work.write("foo.c", "int c;\n");
    work.write("foo.h", "int h;\n");
    {
        const auto c = start("foo.c");
        const auto h = start("foo.h");
        // Both are saved once (each its own backup), then typed on and killed.
        type(*c, "C<C-s>");
        type(*h, "H<C-s>");
        // Typed after the save, so these keys are in the journal but not in the file.
        type(*c, "cc");
        type(*h, "hh");
        EXPECT_EQ(c->row(24), "");
        EXPECT_EQ(h->row(24), "");
        // A kill gives the editor no chance to clean up, so both journals stay for the next start.
        c->kill();
        h->kill();
    }
    EXPECT_EQ(work.read("foo.c.BAK"), "int c;\n");
    EXPECT_EQ(work.read("foo.h.BAK"), "int h;\n");
    // The saved file already holds "Cint c;" and only "cc" is replayed, which gives "Cccint c;".
    // Replaying the keys from before the save as well would put a second C in the line.
    for (const auto& [file, line] : {std::pair{"foo.c", "Cccint c;"}, std::pair{"foo.h", "Hhhint h;"}}) {
        SCOPED_TRACE(file);
        const auto again = start(file);
        EXPECT_TRUE(again->was_shown("Recovering"));
        EXPECT_EQ(again->row(24), "Recovery completed");
        EXPECT_EQ(again->row(12), line);
        // Saves and exits, so that the recovered text can be checked on disk below.
        again->send(key_bytes("<C-x>"));
        ASSERT_TRUE(again->wait_exit());
        EXPECT_EQ(again->exit_status(), 0);
    }
    EXPECT_EQ(work.read("foo.c"), "Cccint c;\n");
    EXPECT_EQ(work.read("foo.h"), "Hhhint h;\n");
}

TEST_F(OwnFiles, AJournalUnderAnotherFilesJournalNameIsNotReplayedIntoIt) {
    work.write("foo.c", "int c;\n");
    work.write("foo.h", "int h;\n");
    {
        const auto c = start("foo.c");
        type(*c, "typed into foo.c");
        c->kill();
    }
    // Kept to show later that the refused journal was neither changed nor removed, even by a
    // normal exit.
    const std::string journal = work.read("foo.c.JOU").value_or("");
    std::filesystem::rename(work.path() / "foo.c.JOU", work.path() / "foo.h.JOU");
    const auto h = start("foo.h");
    EXPECT_FALSE(h->was_shown("Recovering"));
    EXPECT_EQ(h->row(24), "Journal foo.h.JOU is another file's: not replayed");
    EXPECT_EQ(h->row(12), "int h;");
    h->send(key_bytes("<C-q>"));
    ASSERT_TRUE(h->wait_exit());
    EXPECT_EQ(work.read("foo.h.JOU"), journal);
    EXPECT_EQ(work.read("foo.h"), "int h;\n");
}

TEST_F(OwnFiles, ASecondSessionOnAFileIsToldAndMayOnlyReadIt) {
    work.write("notes.txt", "text\n");
    const auto first = start("notes.txt");
    type(*first, "first ");
    // What the first session has journalled so far; the other sessions must leave it exactly so,
    // and it is compared after each of them.
    const std::string journal = work.read("notes.txt.JOU").value_or("");
    const std::string question = "File in use by another session (process " + std::to_string(first->pid()) +
                                 "). Open read-only? <Y/N>:";
    {
        // Leaving at once touches nothing of the first session's.
        const auto leaving = start("notes.txt");
        EXPECT_EQ(leaving->row(24), question);
        // Answering no ends the editor with status 0, so the wait is for the exit and not for a
        // quiet screen.
        leaving->send("n");
        ASSERT_TRUE(leaving->wait_exit());
        EXPECT_EQ(leaving->exit_status(), 0);
    }
    EXPECT_EQ(work.read("notes.txt.JOU"), journal);

    const auto reader = start("notes.txt");
    type(*reader, "y");
    EXPECT_EQ(reader->row(24), "Read-only: this session cannot save the file");
    EXPECT_EQ(reader->row(12), "text");
    type(*reader, "typed<C-s>");
    EXPECT_EQ(reader->row(24), "Read-only: this session cannot save");
    // This key saves and then exits; as the save is refused, the session has to stay open and keep
    // the typed text.
    type(*reader, "<C-x>");
    EXPECT_TRUE(reader->running());
    EXPECT_EQ(work.read("notes.txt"), "text\n");
    EXPECT_FALSE(work.exists("notes.txt.BAK"));
    EXPECT_EQ(work.read("notes.txt.JOU"), journal);
    // The buffer has unsaved text, so quitting asks first and y confirms it.
    type(*reader, "<C-q>y");
    ASSERT_TRUE(reader->wait_exit());
    EXPECT_EQ(work.read("notes.txt.JOU"), journal);

    // The first session can still save, and its journal goes only now, with its own normal exit.
    type(*first, "<C-x>");
    ASSERT_TRUE(first->wait_exit());
    EXPECT_EQ(work.read("notes.txt"), "first text\n");
    EXPECT_FALSE(work.exists("notes.txt.JOU"));
}

// A file opened later with FE is held as the first one is: a second session on it is told,
// until the buffer has another file.
TEST_F(OwnFiles, AFileOpenedLaterIsHeldUntilTheBufferLetsItGo) {
    work.write("notes.txt", "text\n");
    work.write("later.txt", "later\n");
    const auto first = start("notes.txt");
    type(*first, "<F1>Elater.txt<Enter>");
    EXPECT_EQ(first->row(12), "later");
    {
        const auto second = start("later.txt");
        // Unlike the question for a file named at the start, this one gives no process number.
        EXPECT_EQ(second->row(24), "File in use by another session. Open read-only? <Y/N>:");
        second->send("n");
        ASSERT_TRUE(second->wait_exit());
        EXPECT_EQ(second->exit_status(), 0);
    }
    // The first session's own files are no other session's, in any buffer.
    type(*first, "<F6><F1>Elater.txt<Enter>");
    EXPECT_EQ(first->row(24), "");
    // Both buffers have later.txt by now. The first command replaces it in one buffer and the
    // second, after F5, in the other; only then may another session open it without a question.
    type(*first, "<F1>Enotes.txt<Enter><F5><F1>Enotes.txt<Enter>");
    EXPECT_EQ(first->row(24), "");
    const auto third = start("later.txt");
    EXPECT_FALSE(third->was_shown("File in use"));
    EXPECT_EQ(third->row(12), "later");
    type(*third, "<C-q>");
    ASSERT_TRUE(third->wait_exit());
    type(*first, "<C-q>");
    ASSERT_TRUE(first->wait_exit());
    EXPECT_FALSE(work.exists("later.txt.JOU"));
    EXPECT_FALSE(work.exists("notes.txt.JOU"));
}

}  // namespace
}  // namespace vorn::testing

namespace vorn::testing {
namespace {

// A command file that writes a file shows whether it ran.
TEST_F(OwnFiles, TheStartUpCommandFileComesFromTheConfigurationFolderNotTheCurrentOne) {
    work.write("notes.txt", "text\n");
    // If this were run at the start, it would write pwned.txt, so the absence of that file shows
    // it was ignored.
    work.write("Vorncom.Txt", ":FS\"pwned.txt\"\n");
    {
        const auto session = start("notes.txt");
        EXPECT_FALSE(work.exists("pwned.txt"));
        session->send(key_bytes("<C-q>"));
        ASSERT_TRUE(session->wait_exit());
    }
    // HOME is the working directory in these sessions.
    std::filesystem::create_directories(work.path() / ".config/vorn");
    work.write(".config/vorn/vorncom.txt", ":FS\"ran.txt\"\n");
    const auto session = start("notes.txt");
    // The command wrote out the text of notes.txt, so it ran with that file already loaded.
    EXPECT_EQ(work.read("ran.txt"), "text\n");
    EXPECT_FALSE(work.exists("pwned.txt"));
}

}  // namespace
}  // namespace vorn::testing

namespace vorn::testing {
namespace {

// Two million numbered lines, written in one go.
std::string numbered_lines(int count) {
    std::string text;
    // Eight bytes a line is enough up to 9999999: seven digits and the newline, so the text is not
    // moved while it grows.
    text.reserve(static_cast<std::size_t>(count) * 8);
    for (int n = 1; n <= count; ++n) text.append(std::to_string(n)).push_back('\n');
    return text;
}

TEST_F(OwnFiles, LinesFarBeyondSixteenBitsAreReachedByKeyAndByTheCommandLine) {
    work.write("big.txt", numbered_lines(2'000'000));
    PtyOptions options;
    options.program = VORN_BINARY;
    // The options are set up by hand because start() passes a file name and no start line.
    options.arguments = {"-1500000", "big.txt"};
    options.environment = {std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt"};
    options.working_directory = work.path().string();
    PtySession started(options);
    ASSERT_TRUE(started.wait_quiet());
    EXPECT_EQ(started.row(12), "1500000");
    EXPECT_NE(started.row(1).find("Line=1500000"), std::string::npos) << started.row(1);
    // This session must be gone before the next one opens big.txt, or that one would be asked
    // about a file in use.
    started.send(key_bytes("<C-q>"));
    ASSERT_TRUE(started.wait_exit());

    const auto session = start("big.txt");
    type(*session, "<F1>G1500000<Enter>");
    EXPECT_EQ(session->row(12), "1500000");
    EXPECT_NE(session->row(1).find("Line=1500000"), std::string::npos) << session->row(1);
}

}  // namespace
}  // namespace vorn::testing
