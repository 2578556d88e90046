// The keystroke journal: what reaches it, what a replay gives back, the messages of a
// recovery, and the journals that must not be touched.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "command/command.h"
#include "core/editor_state.h"
#include "core/regular_file.h"
#include "fake_platform.h"
#include "files/files.h"
#include "files/recovery.h"
#include "files_fixture.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

using files_test::buffer_text;
using files_test::file_exists;
using files_test::journal_keys;
using files_test::journal_header;
using files_test::journal_start;
using files_test::message_line;
using files_test::read_file;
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

// A 10 is stored as two; a 13 and a Ctrl-Z as themselves.
constexpr StoredCase stored_cases[] = {
    {"\n", "\n\n"},
    {"\r", "\r"},
    {"\x1a", "\x1a"},
    {"a\r\nb", "a\r\n\nb"},
    {"\n\r", "\n\n\r"},
    {"\n\n\n", "\n\n\n\n\n\n"},
    {"\x1b[A\x1bOP", "\x1b[A\x1bOP"},
    {std::string_view("\0\xff", 2), std::string_view("\0\xff", 2)},
};

TEST_F(Journal, StoresEachTypedByteAndReplaysItAsTyped) {
    for (const StoredCase& c : stored_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.typed)));
        open_file("FILE.TXT");
        fake_platform::type(c.typed);
        EXPECT_EQ(read_keys(c.typed.size()), c.typed);
        EXPECT_EQ(read_file("FILE.TXT.JOU"), journal_start("FILE.TXT") + std::string(c.stored));

        // The run is interrupted: the next one on the same file replays the bytes.
        keep_journals();
        open_file("FILE.TXT");
        EXPECT_EQ(read_keys(c.typed.size()), c.typed);
        EXPECT_EQ(fake_platform::unread_key_bytes(), 0u);
        close_journal();
        EXPECT_FALSE(file_exists("FILE.TXT.JOU"));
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

TEST_F(Journal, KeysReadTogetherAreJournalledBeforeTheFirstIsHandledAndStayInOrder) {
    open_file("FILE.TXT");
    restart_journal_if_due();
    const std::string start = read_file("FILE.TXT.JOU");
    fake_platform::set_keys_per_read(100);
    fake_platform::type("a\r\nbcd");
    EXPECT_EQ(read_keys(2), "a\r");
    EXPECT_EQ(read_file("FILE.TXT.JOU"), start + "a\r\n\nbcd");
    // A record made while keys wait stands before them.
    write_journal_record(JournalRecord::saved, "");
    EXPECT_EQ(read_file("FILE.TXT.JOU"), start + "a\r\nV\n");
    EXPECT_EQ(read_keys(2), "\nb");
    EXPECT_EQ(read_file("FILE.TXT.JOU"), start + "a\r\nV\n\n\nbcd");
    // A journal started afresh holds the snapshot, then the keys still waiting.
    editor.files.journal_restart_due = true;
    restart_journal_if_due();
    EXPECT_EQ(journal_keys(read_file("FILE.TXT.JOU")), "");
    EXPECT_EQ(read_keys(1), "c");
    EXPECT_EQ(journal_keys(read_file("FILE.TXT.JOU")), "cd");
    EXPECT_EQ(read_keys(1), "d");
    keep_journals();

    fake_platform::type("e");
    open_file("FILE.TXT");
    EXPECT_EQ(read_keys(3), "cde");
    EXPECT_EQ(message_line(), "Recovery completed");
}

TEST_F(Journal, KeysReadTogetherThatAnswerAQuestionLeaveTheJournal) {
    set_key_source(nullptr);  // the keyboard answers, through the journal's key reader
    open_file("FILE.TXT");
    fake_platform::set_keys_per_read(100);
    fake_platform::type("a\x1b[Axnb");
    EXPECT_EQ(read_raw_key(), 'a');
    EXPECT_EQ(ask_journalled(true, "Really? <Y/N>: "), Asked::no);
    EXPECT_EQ(read_raw_key(), 'b');
    const std::string journal = read_file("FILE.TXT.JOU");
    EXPECT_EQ(journal_keys(journal), "ab");
    EXPECT_NE(journal.find("a\nAnReally? <Y/N>: \nb"), std::string::npos);
}

TEST_F(Journal, RecoveryShowsItsMessagesThenGoesOnFromTheKeyboard) {
    write_file_bytes("FILE.TXT.JOU", journal_header("FILE.TXT") + "ab\n\nc\x1a" "d");
    open_file("FILE.TXT");
    EXPECT_EQ(state().files.replaying, 1);
    fake_platform::type("xy");

    EXPECT_EQ(read_raw_key(), 'a');
    EXPECT_EQ(message_line(), "Recovering");
    // A Ctrl-Z in the journal is a typed key, not its end.
    EXPECT_EQ(read_keys(5), "b\nc\x1a" "d");
    EXPECT_EQ(fake_platform::unread_key_bytes(), 2u);
    EXPECT_NE(state().files.replaying, 0);

    EXPECT_EQ(read_raw_key(), 'x');
    EXPECT_EQ(message_line(), "Recovery completed");
    EXPECT_EQ(state().files.replaying, 0);
    EXPECT_EQ(read_raw_key(), 'y');
    // New keys go on after the replayed ones, in the same journal.
    EXPECT_EQ(read_file("FILE.TXT.JOU"), journal_header("FILE.TXT") + "ab\n\nc\x1a" "dxy");
}

TEST_F(Journal, ASaveDuringTheReplayKeepsTheKeysNotYetReplayed) {
    // The interrupted run's save was cut short before its outcome was journalled;
    // replayed, it is done. What was typed after it is still replayed, and once the replay
    // is over the journal starts afresh from what it gave.
    std::string journal;
    for (int i = 0; i < 700; ++i) journal.push_back(static_cast<char>('a' + i % 26));
    journal.replace(300, 2, "\n\n");
    write_file_bytes("doc.txt", "text\n");
    write_file_bytes("doc.txt.JOU", journal_header("doc.txt") + journal);
    open_file("doc.txt");
    const std::string before = read_file("doc.txt.JOU");
    EXPECT_EQ(read_keys(299), journal.substr(0, 299));
    save_file("doc.txt");
    EXPECT_FALSE(editor.aborted);
    EXPECT_EQ(read_file("doc.txt.JOU"), before);

    fake_platform::type("k");
    EXPECT_EQ(read_keys(401), journal.substr(299, 1) + "\n" + journal.substr(302) + "k");
    EXPECT_EQ(message_line(), "Recovery completed");
    restart_journal_if_due();
    EXPECT_EQ(journal_keys(read_file("doc.txt.JOU")), "");
}

// Everything a later key can use comes back from the snapshot a journal starts with.
TEST_F(Journal, AReplayStartsFromTheSnapshotOfTheWholeEditor) {
    write_file_bytes("doc.txt", "one\ntwo\nthree\n");
    open_file("doc.txt");
    editor.position = 6;
    editor.line_number = 2;
    editor.direction = -1;
    state().marks[12] = 7;
    editor.editing.right_margin = 60;
    editor.editing.tab_stops[5] = true;
    append_stored_text(editor.command.text_registers[0], "searched");
    insert_text(main_buffers[1], "typed in buffer one\n");
    editor.buffers[1].marks[3] = 4;
    editor.editing.word_wrap = false;
    editor.buffers[1].view.word_wrap = false;
    editor.buffers[1].view.shift = 40;
    editor.display.wide_columns_asked = true;
    restart_journal_if_due();
    fake_platform::type("k");
    read_keys(1);
    keep_journals();

    const std::string registers = stored_text(editor.command.text_registers[0]);
    editor = {};
    empty_all_buffers();
    open_all_buffers();
    editor.current_text = &main_buffers[0];
    fake_platform::take_output();
    open_file("doc.txt");
    EXPECT_EQ(read_keys(1), "k");
    EXPECT_EQ(message_line(), "Recovering");
    // The terminal is asked for the 132 columns the lost session had asked for.
    EXPECT_NE(fake_platform::take_output().find("\x1b[?3h"), std::string::npos);
    EXPECT_TRUE(editor.display.wide_columns_asked);
    EXPECT_FALSE(editor.editing.word_wrap);
    EXPECT_FALSE(editor.buffers[1].view.word_wrap);
    EXPECT_EQ(editor.buffers[1].view.shift, 40);
    EXPECT_EQ(editor.position, 6);
    EXPECT_EQ(editor.line_number, 2);
    EXPECT_EQ(editor.direction, -1);
    EXPECT_EQ(editor.buffers[0].marks[12], 7);
    EXPECT_EQ(editor.editing.right_margin, 60);
    EXPECT_TRUE(editor.editing.tab_stops[5]);
    EXPECT_EQ(stored_text(editor.command.text_registers[0]), registers);
    EXPECT_EQ(buffer_text(main_buffers[1]), "typed in buffer one\n");
    EXPECT_EQ(editor.buffers[1].marks[3], 4);
    EXPECT_EQ(buffer_text(main_buffers[0]), "one\ntwo\nthree\n");
}

// The file the snapshot names must hold the text it expects, else nothing is replayed,
// the journal stays and the message names it.
TEST_F(Journal, AFileChangedSinceItsJournalBeganIsNotReplayedOnto) {
    write_file_bytes("doc.txt", "one\n");
    state().input_name = state().output_name = "doc.txt";
    open_file("doc.txt");
    restart_journal_if_due();
    fake_platform::type("k");
    read_keys(1);
    keep_journals();
    const std::string journal = read_file("doc.txt.JOU");

    write_file_bytes("doc.txt", "replaced after the crash\n");
    open_file("doc.txt");
    EXPECT_EQ(message_line(), "Journal doc.txt.JOU not replayed: doc.txt does not hold the text it expects");
    EXPECT_EQ(state().files.replaying, 0);
    fake_platform::type("z");
    EXPECT_EQ(read_raw_key(), 'z');
    EXPECT_EQ(read_file("doc.txt.JOU"), journal);
}

// The snapshot names a file by its hash only while the file holds the very text: as it
// was loaded or saved, neither it nor the text changed since.
TEST_F(Journal, TheSnapshotNamesTheFileOnlyWhileItHoldsTheText) {
    const auto named = [] {
        const std::optional<std::uint64_t> hash = file_hash("doc.txt");
        return hash && snapshot_payload().find("doc.txt " + hash_text(*hash)) != std::string::npos;
    };
    const auto reopen = [&](std::string_view bytes) {
        empty_buffer(main_buffers[0]);
        write_file_bytes("doc.txt", bytes);
        state().input_name = state().output_name = "doc.txt";
        open_file("doc.txt");
    };
    for (const std::string_view bytes : {"one\ntwo\n", "one\r\ntwo\r\n", ""}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(bytes)));
        reopen(bytes);
        EXPECT_TRUE(named()) << "as loaded";
        insert_char(main_buffers[0], 'x');
        EXPECT_FALSE(named()) << "text changed";
        save_file("doc.txt");
        EXPECT_TRUE(named()) << "as saved";

        reopen(bytes);
        write_file_bytes("doc.txt", "the file written anew, longer\n");
        EXPECT_FALSE(named()) << "file changed";
        EXPECT_NE(snapshot_payload().find(std::string(bytes.substr(0, 3))), std::string::npos);
    }
}

TEST_F(Journal, RecordsAmongTheKeysComeBackAsWrittenAndNeverAsKeys) {
    // A record after a typed CR and before a typed 10, with every byte value in it.
    std::string payload;
    for (int c = 0; c < 256; ++c) payload.push_back(static_cast<char>(c));
    open_file("FILE.TXT");
    fake_platform::type("a\r\nb");
    EXPECT_EQ(read_keys(2), "a\r");
    write_journal_record(JournalRecord::saved, "");
    write_journal_record(JournalRecord::header, payload);
    EXPECT_EQ(read_keys(2), "\nb");
    keep_journals();

    open_file("FILE.TXT");
    EXPECT_EQ(take_journal_record(JournalRecord::header), std::nullopt);  // keys first
    EXPECT_EQ(read_keys(2), "a\r");
    // A record of another kind stays where it is.
    EXPECT_EQ(take_journal_record(JournalRecord::header), std::nullopt);
    EXPECT_EQ(take_journal_record(JournalRecord::saved), "");
    EXPECT_EQ(take_journal_record(JournalRecord::header), payload);
    // While replaying nothing is added: the record is in the journal already.
    write_journal_record(JournalRecord::saved, "again");
    fake_platform::type("z");
    EXPECT_EQ(read_keys(3), "\nbz");
    EXPECT_EQ(journal_keys(read_file("FILE.TXT.JOU")), "a\r\nbz");
    EXPECT_EQ(take_journal_record(JournalRecord::header), std::nullopt);  // not replaying
}

TEST_F(Journal, AskingForARecordAtTheEndOfTheJournalEndsTheReplay) {
    write_file_bytes("FILE.TXT.JOU", journal_header("FILE.TXT") + "ab");
    open_file("FILE.TXT");
    EXPECT_EQ(read_keys(2), "ab");
    EXPECT_EQ(take_journal_record(JournalRecord::saved), std::nullopt);
    EXPECT_EQ(state().files.replaying, 0);
    EXPECT_EQ(message_line(), "Recovery completed");
    write_journal_record(JournalRecord::saved, "1 1");
    EXPECT_EQ(read_file("FILE.TXT.JOU"), journal_header("FILE.TXT") + "ab\nV1 1\n");
}

// The keys that answer a question never reach the journal: the answer is a record, and a
// replay takes it from there whether the question is needed then or not.
TEST_F(Journal, AnAnswerIsARecordOfItsOwnThatTheReplayTakesWhateverTheQuestionNeeds) {
    constexpr YesNoQuestion question = "Really? <Y/N>: ";
    set_key_source(nullptr);  // the keyboard answers, through the journal's key reader
    open_file("FILE.TXT");
    fake_platform::type("a\x1b[Axnb");
    EXPECT_EQ(read_raw_key(), 'a');
    EXPECT_EQ(ask_journalled(true, question), Asked::no);  // Up and x ring the bell
    EXPECT_EQ(ask_journalled(false, question), Asked::no_question);
    EXPECT_EQ(read_raw_key(), 'b');
    const std::string journal = read_file("FILE.TXT.JOU");
    EXPECT_EQ(journal_keys(journal), "ab");
    EXPECT_NE(journal.find("a\nAnReally? <Y/N>: \nb"), std::string::npos);
    keep_journals();

    open_file("FILE.TXT");
    EXPECT_EQ(read_raw_key(), 'a');
    // Asked and answered as live, though not needed now; a question the live session did
    // not ask here is not asked, however needed.
    EXPECT_EQ(ask_journalled(false, question), Asked::no);
    EXPECT_EQ(message_line(), "Really? <Y/N>: n");
    EXPECT_EQ(ask_journalled(true, question), Asked::no_question);
    EXPECT_EQ(fake_platform::unread_key_bytes(), 0u);
    EXPECT_EQ(read_raw_key(), 'b');

    // A replay that ends at a question leaves it to the user, whose answer is journalled.
    fake_platform::type("Y");
    EXPECT_EQ(ask_journalled(true, question), Asked::yes);
    EXPECT_EQ(state().files.replaying, 0);
    EXPECT_EQ(journal_keys(read_file("FILE.TXT.JOU")), "ab");
    EXPECT_TRUE(read_file("FILE.TXT.JOU").ends_with("\nAYReally? <Y/N>: \n"));
}

// A file read while the session ran that is too large to keep in the journal is kept by
// its hash: the replay reads it again while it is the same, and stops where it changed.
TEST_F(Journal, ALargeFileReadIsCheckedByItsHashAndOneThatChangedStopsTheReplay) {
    const auto first_byte_read = [] {
        std::string contents;
        const FileStream file = open_session_file("big", contents);
        return file ? std::fgetc(file.get()) : EOF;
    };
    const std::size_t large = (1 << 20) + 1;
    write_file_bytes("big", std::string(large, 'b'));
    open_file("FILE.TXT");
    fake_platform::type("ak");
    EXPECT_EQ(read_raw_key(), 'a');
    EXPECT_EQ(first_byte_read(), 'b');
    EXPECT_EQ(read_raw_key(), 'k');
    EXPECT_LT(read_file("FILE.TXT.JOU").size(), large);
    keep_journals();

    open_file("FILE.TXT");
    EXPECT_EQ(read_keys(1), "a");
    EXPECT_EQ(first_byte_read(), 'b');
    EXPECT_EQ(read_keys(1), "k");
    EXPECT_NE(state().files.replaying, 0);
    keep_journals();

    write_file_bytes("big", std::string(large, 'c'));
    open_file("FILE.TXT");
    EXPECT_EQ(read_keys(1), "a");
    EXPECT_EQ(first_byte_read(), 'c');
    EXPECT_EQ(state().files.replaying, 0);
    EXPECT_EQ(message_line(), "Recovery stopped, big changed: the journal is kept as FILE.TXT.JOU.interrupted");
    EXPECT_EQ(journal_keys(read_file("FILE.TXT.JOU.interrupted")), "ak");
}

TEST_F(Journal, AnEntryCutOffAtTheEndIsDroppedBeforeNewKeysGoOn) {
    for (const std::string_view cut : {"\n", "\nR", "\nR12 1 0"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(cut)));
        write_file_bytes("FILE.TXT.JOU", journal_header("FILE.TXT") + "ab" + std::string(cut));
        open_file("FILE.TXT");
        fake_platform::type("cd");
        EXPECT_EQ(read_keys(4), "abcd");
        keep_journals();
        open_file("FILE.TXT");
        EXPECT_EQ(read_keys(4), "abcd");
        EXPECT_EQ(read_file("FILE.TXT.JOU"), journal_header("FILE.TXT") + "abcd");
        close_journal();
    }
}

TEST_F(Journal, AJournalOfAnotherFileIsLeftAsItIsAndSaidSo) {
    // foo.c's journal given foo.h's journal name; one without a header; and one that
    // names this path but another file that has since taken its place.
    write_file_bytes("foo.c", "c text\n");
    write_file_bytes("foo.h", "h text\n");
    const std::string of_foo_c = journal_header("foo.c") + "typed into foo.c";
    write_file_bytes("old.h", "text\n");
    const std::string of_old_h = journal_header("old.h") + "x";
    std::filesystem::rename("old.h", "moved.h");
    write_file_bytes("old.h", "text\n");
    struct Case {
        const char* file;
        const char* journal;
        std::string content;
    };
    const Case cases[] = {
        {"foo.h", "foo.h.JOU", of_foo_c},
        {"foo.h", "foo.h.JOU", "keys of an editor that wrote no header"},
        {"old.h", "old.h.JOU", of_old_h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        write_file_bytes(c.journal, c.content);
        open_file(c.file);
        EXPECT_EQ(state().files.replaying, 0);
        // The session journals to the private folder instead.
        EXPECT_NE(state().files.journal_name.find("/state/vorn/"), std::string::npos);
        EXPECT_EQ(message_line(), std::string("Journal ") + c.journal + " is another file's: not replayed");
        fake_platform::type("k");
        EXPECT_EQ(read_raw_key(), 'k');
        close_journal();
        EXPECT_EQ(read_file(c.journal), c.content);
    }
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
    EXPECT_EQ(read_file("NAME.JOU"), journal_start("NAME") + "q");
}

TEST_F(Journal, TheKeysOfEveryBufferGoToTheSessionsOneJournalInTypedOrder) {
    open_file("ONE.TXT");
    editor.current_buffer = 1;
    open_file("TWO.TXT");
    editor.current_buffer = 2;  // no file
    fake_platform::type("abc");
    read_keys(1);
    editor.current_buffer = 1;
    read_keys(1);
    editor.current_buffer = 0;
    read_keys(1);
    EXPECT_EQ(read_file("ONE.TXT.JOU"), journal_start("ONE.TXT") + "abc");
    EXPECT_EQ(read_file("TWO.TXT.JOU"), "") << "the later file's lock holds no keys";
    delete_journals();
    EXPECT_FALSE(file_exists("TWO.TXT.JOU"));
}

TEST_F(Journal, TheSameFileInAnotherBufferNeitherReplaysNorStartsASecondJournal) {
    write_file_bytes("FILE.TXT", "text\n");
    open_file("FILE.TXT");
    fake_platform::type("abc");
    read_keys(3);

    editor.current_buffer = 1;
    open_file("FILE.TXT");
    EXPECT_FALSE(state().files.journal_stream.is_open());
    EXPECT_EQ(state().files.replaying, 0);
    fake_platform::type("zd");
    EXPECT_EQ(read_raw_key(), 'z');
    editor.current_buffer = 0;
    read_keys(1);
    EXPECT_EQ(read_file("FILE.TXT.JOU"), journal_start("FILE.TXT") + "abczd");
}

TEST_F(Journal, AJournalInTheWayGoesToThePrivateFolderOrIsDoneWithout) {
    std::filesystem::create_directory("SUB.TXT.JOU");
    ASSERT_EQ(::symlink("elsewhere", "LINK.TXT.JOU"), 0);
    write_file_bytes("elsewhere", "keys");
    struct Case {
        const char* file;
        const char* why;
    };
    constexpr Case cases[] = {{"SUB.TXT", "SUB.TXT.JOU is not a plain file"}, {"LINK.TXT", "LINK.TXT.JOU is a link"}};
    for (const Case& c : cases) {
        write_file_bytes(c.file, "text");
        SCOPED_TRACE(c.file);
        open_file(c.file);
        EXPECT_EQ(message_line(), std::string("Journal ") + c.why + ": not replayed");
        const std::string kept =
            "state/vorn/" + private_journal_name(std::filesystem::current_path().string() + '/' + c.file);
        EXPECT_EQ(state().files.journal_name, (std::filesystem::current_path() / kept).string());
        fake_platform::type("k");
        EXPECT_EQ(read_raw_key(), 'k');
        EXPECT_EQ(journal_keys(read_file(kept)), "k");
        EXPECT_EQ(std::filesystem::status("state/vorn").permissions(), std::filesystem::perms::owner_all);
        close_journal();

        // Without a private folder there is no journal; editing goes on.
        std::filesystem::remove_all("state");
        write_file_bytes("state", "a file where the folder would be");
        open_file(c.file);
        EXPECT_FALSE(state().files.journal_stream.is_open());
        EXPECT_EQ(message_line(), std::string("Could not open journal file: ") + c.why);
        EXPECT_FALSE(editor.aborted);
        fake_platform::type("k");
        EXPECT_EQ(read_raw_key(), 'k');
        std::filesystem::remove("state");
    }
    EXPECT_EQ(read_file("elsewhere"), "keys");
}

TEST_F(Journal, AnInterruptedJournalInThePrivateFolderIsReplayed) {
    write_file_bytes("FILE.TXT", "text\n");
    std::filesystem::create_directories("state/vorn");
    const std::string kept =
        "state/vorn/" + private_journal_name(std::filesystem::current_path().string() + "/FILE.TXT");
    write_file_bytes(kept, journal_header("FILE.TXT") + "ab");
    open_file("FILE.TXT");
    EXPECT_EQ(read_keys(2), "ab");
    EXPECT_EQ(state().files.journal_name, (std::filesystem::current_path() / kept).string());
    close_journal();
    EXPECT_FALSE(file_exists(kept));
    EXPECT_FALSE(file_exists("FILE.TXT.JOU"));
}

TEST_F(Journal, AFileInUseIsOfferedReadOnlyAndItsJournalIsLeftAlone) {
    // The other editor is a child process holding the journal's lock.
    write_file_bytes("FILE.TXT", "text\n");
    int ready[2];
    int finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        open_file("FILE.TXT");
        char byte = 'r';
        if (::write(ready[1], &byte, 1) != 1 || ::read(finish[0], &byte, 1) != 1) ::_exit(1);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const std::string journal = read_file("FILE.TXT.JOU");
    const std::string question =
        "File in use by another session (process " + std::to_string(other) + "). Open read-only? <Y/N>: ";

    answer("N");
    EXPECT_EQ(open_file("FILE.TXT"), OpenedFile::declined);
    EXPECT_EQ(message_line(), question + "N");
    EXPECT_EQ(text().length, 0);

    answer("Y");
    EXPECT_EQ(open_file("FILE.TXT"), OpenedFile::loaded);
    EXPECT_TRUE(state().files.read_only);
    EXPECT_EQ(files_test::buffer_text(text()), "text\n");
    EXPECT_FALSE(state().files.journal_stream.is_open());
    EXPECT_EQ(message_line(), "Read-only: this session cannot save the file");
    fake_platform::type("z");
    EXPECT_EQ(read_raw_key(), 'z');
    save_file("FILE.TXT");
    EXPECT_TRUE(editor.aborted);
    EXPECT_EQ(message_line(), "Read-only: this session cannot save");
    EXPECT_EQ(read_file("FILE.TXT"), "text\n");
    EXPECT_FALSE(file_exists("FILE.TXT.BAK"));
    EXPECT_EQ(read_file("FILE.TXT.JOU"), journal);

    ASSERT_EQ(::write(finish[1], &byte, 1), 1);
    int status = 0;
    ::waitpid(other, &status, 0);
    for (const int fd : {ready[0], ready[1], finish[0], finish[1]}) ::close(fd);
}

TEST_F(Journal, EndingNormallyDeletesTheJournalAndAFatalEndKeepsIt) {
    open_file("ONE.TXT");
    editor.current_buffer = 1;
    open_file("TWO.TXT");
    fake_platform::type("t");
    read_keys(1);
    keep_journals();
    EXPECT_EQ(read_file("ONE.TXT.JOU"), journal_start("ONE.TXT") + "t");

    editor.current_buffer = 0;
    ::unlink("ONE.TXT.JOU");
    open_file("ONE.TXT");
    delete_journals();
    EXPECT_FALSE(file_exists("ONE.TXT.JOU"));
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
    EXPECT_EQ(journal_keys(read_file("FILE.TXT.JOU")), "ab");
}

// The keys reach the disk when the keyboard is quiet, or a second after the first of them
// not yet synced while keys keep coming; never once per key.
TEST_F(Journal, KeysReachTheDiskWhenTheKeyboardIsQuietOrASecondOnNotAtEveryKey) {
    open_file("FILE.TXT");
    fake_platform::type("abc");
    read_keys(2);
    const std::int64_t first = editor.files.journal_unsynced_since;
    EXPECT_NE(first, 0) << "not synced while keys keep coming";

    // A second after the first key not yet synced, the next wait syncs first.
    editor.files.journal_unsynced_since = first - 2'000'000'000;
    read_keys(1);
    EXPECT_GE(editor.files.journal_unsynced_since, first) << "synced, and the key read since is not";

    // Nothing typed: the wait finds the keyboard quiet and syncs (the fake then ends the
    // test's run, which reads more keys than it typed).
    EXPECT_THROW(read_raw_key(), fake_platform::ProgramExit);
    EXPECT_EQ(editor.files.journal_unsynced_since, 0);
    EXPECT_EQ(journal_keys(read_file("FILE.TXT.JOU")), "abc");
}

}  // namespace
}  // namespace vorn
