// The keystroke journal: what reaches it, what a replay gives back, the messages of a
// recovery, and the journals that must not be touched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "core/editor_state.h"
#include "fake_platform.h"
#include "files/files.h"
#include "files_fixture.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

using files_test::file_exists;
using files_test::message_line;
using files_test::read_file;
using files_test::resume_record;
using files_test::write_file_bytes;

class Journal : public files_test::FilesTest {
protected:
    // n key bytes through read_raw_key.
    static std::string read_keys(std::size_t n) {
        std::string keys;
        for (std::size_t i = 0; i < n; ++i) keys.push_back(static_cast<char>(read_raw_key()));
        return keys;
    }
};

struct StoredCase {
    std::string_view typed;
    std::string_view stored;
};

// A 10 is stored as CR LF; a 13 and a Ctrl-Z as themselves.
constexpr StoredCase stored_cases[] = {
    {"\n", "\r\n"},
    {"\r", "\r"},
    {"\x1a", "\x1a"},
    {"a\r\nb", "a\r\r\nb"},
    {"\n\r", "\r\n\r"},
    {"\x1b[A\x1bOP", "\x1b[A\x1bOP"},
    {std::string_view("\0\xff", 2), std::string_view("\0\xff", 2)},
};

TEST_F(Journal, StoresEachTypedByteAndReplaysItAsTyped) {
    for (const StoredCase& c : stored_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.typed)));
        open_file("FILE.TXT");
        fake_platform::type(c.typed);
        EXPECT_EQ(read_keys(c.typed.size()), c.typed);
        EXPECT_EQ(read_file("FILE.JOU"), c.stored);

        // The run is interrupted: the next one on the same file replays the bytes.
        keep_journals();
        open_file("FILE.TXT");
        EXPECT_EQ(read_keys(c.typed.size()), c.typed);
        EXPECT_EQ(fake_platform::unread_key_bytes(), 0u);
        close_journal();
        EXPECT_FALSE(file_exists("FILE.JOU"));
    }
}

TEST_F(Journal, ReplaysLongJournalsAcrossItsReadAheadExactly) {
    // CRs, LFs and Ctrl-Zs in every arrangement, also at the ends of the read-ahead.
    std::mt19937 random(4);
    constexpr char alphabet[] = {'\r', '\n', '\x1a', 'a', '\0', '\xff'};
    std::string typed;
    for (int i = 0; i < 5000; ++i) typed.push_back(alphabet[random() % sizeof alphabet]);
    typed.replace(510, 3, "\r\r\n");

    open_file("FILE.TXT");
    fake_platform::type(typed);
    EXPECT_EQ(read_keys(typed.size()), typed);
    keep_journals();

    open_file("FILE.TXT");
    fake_platform::type("k");
    EXPECT_EQ(read_keys(typed.size() + 1), typed + "k");
}

TEST_F(Journal, RecoveryShowsItsMessagesThenGoesOnFromTheKeyboard) {
    write_file_bytes("FILE.JOU", "ab\r\nc\x1a" "d");
    open_file("FILE.TXT");
    EXPECT_EQ(state().replaying, 1);
    fake_platform::type("xy");

    EXPECT_EQ(read_raw_key(), 'a');
    EXPECT_EQ(message_line(), "Recovering");
    // A Ctrl-Z in the journal is a typed key, not its end.
    EXPECT_EQ(read_keys(5), "b\nc\x1a" "d");
    EXPECT_EQ(fake_platform::unread_key_bytes(), 2u);
    EXPECT_NE(state().replaying, 0);

    EXPECT_EQ(read_raw_key(), 'x');
    EXPECT_EQ(message_line(), "Recovery completed");
    EXPECT_EQ(state().replaying, 0);
    EXPECT_EQ(read_raw_key(), 'y');
    // New keys go on after the replayed ones, in the same journal.
    EXPECT_EQ(read_file("FILE.JOU"), "ab\r\nc\x1a" "dxy");
}

TEST_F(Journal, ASaveDuringTheReplayKeepsTheKeysNotYetReplayed) {
    // The interrupted run's save had failed; replayed, it succeeds. What was typed after
    // it must still be replayed, and must be all that a later recovery replays.
    std::string journal;
    for (int i = 0; i < 700; ++i) journal.push_back(static_cast<char>('a' + i % 26));
    journal.replace(300, 2, "\r\n");
    write_file_bytes("doc.txt", "text\n");
    write_file_bytes("doc.JOU", journal);
    open_file("doc.txt");
    EXPECT_EQ(read_keys(299), journal.substr(0, 299));
    save_file("doc.txt");
    EXPECT_FALSE(editor.aborted);
    EXPECT_EQ(read_file("doc.JOU"), resume_record(1) + journal.substr(299));

    fake_platform::type("k");
    EXPECT_EQ(read_keys(401), journal.substr(299, 1) + "\n" + journal.substr(302) + "k");
    EXPECT_EQ(message_line(), "Recovery completed");
    EXPECT_EQ(read_file("doc.JOU"), resume_record(1) + journal.substr(299) + "k");
}

TEST_F(Journal, AJournalStartedBySaveResumesWhereTheCursorStood) {
    write_file_bytes("doc.txt", "one\ntwo\nthree\n");
    std::string record = resume_record(6, -1);
    record.replace(record.size() - 2, 1, "7");  // mark 12 at position 7
    write_file_bytes("doc.JOU", record + "k");
    open_file("doc.txt");
    EXPECT_EQ(read_keys(1), "k");
    EXPECT_EQ(editor.position, 6);
    EXPECT_EQ(editor.line_number, 2);
    EXPECT_EQ(editor.direction, -1);
    EXPECT_EQ(state().marks[12], 7);
}

TEST_F(Journal, AResumeRecordBeyondTheTextIsIgnored) {
    write_file_bytes("doc.txt", "short\n");
    write_file_bytes("doc.JOU", resume_record(99) + "k");
    open_file("doc.txt");
    EXPECT_EQ(read_keys(1), "k");
    EXPECT_EQ(editor.position, 1);
}

TEST_F(Journal, TheScreenIsSentBeforeAKeyIsAwaited) {
    set_cursor(5, 1);
    put_string("drawn-not-yet-sent");
    fake_platform::take_output();
    fake_platform::type("k");
    read_raw_key();
    const std::string out = fake_platform::take_output();
    EXPECT_NE(out.find("drawn-not-yet-sent"), std::string::npos) << ::testing::PrintToString(out);
}

TEST_F(Journal, AnEmptyOldJournalEndsWithoutMessages) {
    write_file_bytes("NAME.JOU", "");
    open_file("NAME");
    fake_platform::take_output();
    fake_platform::type("q");
    EXPECT_EQ(read_raw_key(), 'q');
    const std::string output = fake_platform::take_output();
    EXPECT_EQ(output.find("Recover"), std::string::npos);
    EXPECT_EQ(read_file("NAME.JOU"), "q");
}

TEST_F(Journal, OnlyTheCurrentBuffersJournalIsReadOrWritten) {
    open_file("ONE.TXT");
    editor.current_buffer = 1;
    open_file("TWO.TXT");
    editor.current_buffer = 2;  // no journal
    fake_platform::type("abc");
    read_keys(1);
    editor.current_buffer = 1;
    read_keys(1);
    editor.current_buffer = 0;
    read_keys(1);
    EXPECT_EQ(read_file("ONE.JOU"), "c");
    EXPECT_EQ(read_file("TWO.JOU"), "b");
}

TEST_F(Journal, AJournalInUseIsNeitherReplayedWrittenNorDeletedByAnotherBuffer) {
    write_file_bytes("FILE.TXT", "text\n");
    open_file("FILE.TXT");
    fake_platform::type("abc");
    read_keys(3);

    editor.current_buffer = 1;
    open_file("FILE.TXT");
    EXPECT_EQ(state().journal_stream, -1);
    EXPECT_EQ(state().replaying, 0);
    EXPECT_EQ(message_line(), "Could not open journal file");
    fake_platform::type("z");
    EXPECT_EQ(read_raw_key(), 'z');
    close_journal();
    EXPECT_EQ(read_file("FILE.JOU"), "abc");

    editor.current_buffer = 0;
    fake_platform::type("d");
    read_keys(1);
    EXPECT_EQ(read_file("FILE.JOU"), "abcd");
}

TEST_F(Journal, AJournalThatCannotBeHadLeavesEditingGoingWithoutOne) {
    std::filesystem::create_directory("SUB.JOU");  // in the way of the journal
    ASSERT_EQ(::symlink("elsewhere", "LINK.JOU"), 0);
    write_file_bytes("elsewhere", "keys");
    for (const char* name : {"SUB.TXT", "LINK.TXT"}) {
        write_file_bytes(name, "text");
        SCOPED_TRACE(name);
        open_file(name);
        EXPECT_EQ(state().journal_stream, -1);
        EXPECT_EQ(state().replaying, 0);
        EXPECT_EQ(message_line(), "Could not open journal file");
        EXPECT_FALSE(editor.aborted);
        fake_platform::type("k");
        EXPECT_EQ(read_raw_key(), 'k');
    }
    EXPECT_EQ(read_file("elsewhere"), "keys");
}

TEST_F(Journal, EndingNormallyDeletesTheJournalsAndAFatalEndKeepsThem) {
    open_file("ONE.TXT");
    editor.current_buffer = 1;
    open_file("TWO.TXT");
    fake_platform::type("t");
    read_keys(1);
    keep_journals();
    EXPECT_EQ(read_file("TWO.JOU"), "t");
    EXPECT_TRUE(file_exists("ONE.JOU"));

    editor.current_buffer = 0;
    open_file("ONE.TXT");
    editor.current_buffer = 1;
    open_file("TWO.TXT");
    delete_journals();
    EXPECT_FALSE(file_exists("ONE.JOU"));
    EXPECT_FALSE(file_exists("TWO.JOU"));
}

TEST_F(Journal, ASignalWhileWaitingEndsTheRunAndKeepsTheJournal) {
    const int status = files_test::run_in_child([] {
        open_file("FILE.TXT");
        fake_platform::type("ab");
        read_raw_key();
        read_raw_key();
        fake_platform::request_termination();
        try {
            read_raw_key();
        } catch (const fake_platform::ProgramExit& exit) {
            return exit.status;
        }
        return 0;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(read_file("FILE.JOU"), "ab");
}

}  // namespace
}  // namespace vorn
