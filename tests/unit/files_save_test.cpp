// Saving where it can go wrong: links, permission bits and owners, files that may not be
// written, a file size limit and a full disk part-way, and the journal around a save.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor_state.h"
#include "fake_platform.h"
#include "files/files.h"
#include "files_fixture.h"

namespace vorn {
namespace {

using files_test::file_exists;
using files_test::message_line;
using files_test::read_file;
using files_test::journal_header;
using files_test::journal_keys;
using files_test::write_file_bytes;

struct stat status_of(const std::string& name) {
    struct stat st {};
    EXPECT_EQ(::lstat(name.c_str(), &st), 0) << name;
    return st;
}

bool same_file(const std::string& a, const std::string& b) {
    const struct stat sa = status_of(a);
    const struct stat sb = status_of(b);
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

class Save : public files_test::FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        editor.running = false;  // as when "X" has just asked to leave
    }

    // The names the save may have left in the folder that are not the user's files.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
            if (entry.path().filename().string().starts_with(".vorn-")) found.push_back(entry.path());
        return found;
    }

    // A failed save: reported, the editor goes on, and nothing of it is left behind.
    void expect_failed(std::string_view message) {
        EXPECT_TRUE(editor.aborted);
        EXPECT_TRUE(editor.running);
        EXPECT_EQ(message_line(), message);
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
};

struct LinkCase {
    const char* what;
    const char* saved;   // the name given to the save
    const char* target;  // the file the text must reach
};

TEST_F(Save, ANameThatIsALinkSavesToItsTargetAndTheLinkStays) {
    std::filesystem::create_directories("real/deep");
    ASSERT_EQ(::symlink("real/one.txt", "direct.txt"), 0);
    ASSERT_EQ(::symlink("deep/two.txt", "real/two.txt"), 0);
    ASSERT_EQ(::symlink("real/two.txt", "chain.txt"), 0);
    ASSERT_EQ(::symlink("real/three.txt", "dangling.txt"), 0);
    write_file_bytes("real/one.txt", "old one\n");
    write_file_bytes("real/deep/two.txt", "old two\n");
    const LinkCase cases[] = {
        {"a link", "direct.txt", "real/one.txt"},
        {"a link to a link, relative to its folder", "chain.txt", "real/deep/two.txt"},
        {"a link to a file not there yet", "dangling.txt", "real/three.txt"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool existed = file_exists(c.target);
        const std::string old = existed ? read_file(c.target) : "";
        set_text("new text\n");
        save_file(c.saved);
        EXPECT_FALSE(editor.aborted);
        EXPECT_TRUE(S_ISLNK(status_of(c.saved).st_mode));
        EXPECT_EQ(read_file(c.target), "new text\n");
        EXPECT_EQ(read_file(c.saved), "new text\n");
        if (existed) {
            EXPECT_EQ(read_file(backup_name(c.saved)), old);
        }
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(Save, AFileWithTwoNamesKeepsBothNamesOnTheNewText) {
    for (const char* text_now : {"a longer new text than before\n", "short\n"}) {
        SCOPED_TRACE(text_now);
        write_file_bytes("a.txt", "the old text of the file\n");
        std::filesystem::remove("b.txt");
        ASSERT_EQ(::link("a.txt", "b.txt"), 0);
        set_text(text_now);
        save_file("a.txt");
        EXPECT_FALSE(editor.aborted);
        EXPECT_TRUE(same_file("a.txt", "b.txt"));
        EXPECT_EQ(read_file("b.txt"), text_now);
        EXPECT_EQ(read_file("a.txt.BAK"), "the old text of the file\n");
        EXPECT_FALSE(same_file("a.txt.BAK", "a.txt"));
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(Save, ABackupNameThatIsAnotherNameOfTheFileDoesNotLoseEither) {
    // notes.BAK as a second hard link: it becomes a copy of the old text.
    write_file_bytes("notes.txt", "old\n");
    ASSERT_EQ(::link("notes.txt", "notes.txt.BAK"), 0);
    set_text("new\n");
    save_file("notes.txt");
    EXPECT_EQ(read_file("notes.txt"), "new\n");
    EXPECT_EQ(read_file("notes.txt.BAK"), "old\n");

    // The name saved is a link to the backup name itself: the file is saved, not lost.
    write_file_bytes("memo.txt.BAK", "old memo\n");
    ASSERT_EQ(::symlink("memo.txt.BAK", "memo.txt"), 0);
    set_text("new memo\n");
    save_file("memo.txt");
    EXPECT_FALSE(editor.aborted);
    EXPECT_TRUE(S_ISLNK(status_of("memo.txt").st_mode));
    EXPECT_EQ(read_file("memo.txt.BAK"), "new memo\n");
}

TEST_F(Save, ABackupThatCannotBeMadeOrMayNotBeReplacedAsksFirst) {
    // A folder in the way; another user's file; one that others may write, of a file that
    // they may not.
    struct Case {
        const char* why;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {": Is a directory", [] { std::filesystem::create_directory("x.txt.BAK"); }},
        // Only a privileged run can give a file to another user; otherwise this is the
        // case below once more.
        {": Operation not permitted",
         [] {
             write_file_bytes("x.txt.BAK", "planted\n");
             if (::geteuid() == 0) ASSERT_EQ(::chown("x.txt.BAK", 65534, 65534), 0);
             else ::chmod("x.txt.BAK", 0666);
         }},
        {": Operation not permitted",
         [] {
             write_file_bytes("x.txt.BAK", "planted\n");
             ::chmod("x.txt.BAK", 0666);
         }},
    };
    const std::string question = "Could not create backup file. Save without a backup? <Y/N>: ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all("x.txt.BAK");
        write_file_bytes("x.txt", "old\n");
        ::chmod("x.txt", 0644);
        c.plant();
        const std::string planted = std::filesystem::is_directory("x.txt.BAK") ? "" : read_file("x.txt.BAK");
        set_text("new\n");
        answer("N");
        save_file("x.txt");
        expect_failed(std::string("Could not create backup file") + c.why);
        EXPECT_EQ(read_file("x.txt"), "old\n");

        editor.aborted = false;
        answer("Y");
        save_file("x.txt");
        EXPECT_FALSE(editor.aborted);
        EXPECT_EQ(read_file("x.txt"), "new\n");
        if (!planted.empty()) {
            EXPECT_EQ(read_file("x.txt.BAK"), planted);
        }
    }
}

TEST_F(Save, KeepsPermissionBitsOwnerAndGroup) {
    for (const mode_t mode : {mode_t{0755}, mode_t{0600}, mode_t{0640}, mode_t{02775}}) {
        SCOPED_TRACE(mode);
        write_file_bytes("run.sh", "old\n");
        ASSERT_EQ(::chmod("run.sh", mode), 0);
        // Another owner and group, which only a privileged run can keep.
        const bool privileged = ::geteuid() == 0;
        if (privileged) {
            ASSERT_EQ(::chown("run.sh", 1234, 4321), 0);
        }
        ASSERT_EQ(::chmod("run.sh", mode), 0);
        set_text("new\n");
        save_file("run.sh");
        EXPECT_EQ(read_file("run.sh"), "new\n");
        const struct stat saved = status_of("run.sh");
        EXPECT_EQ(saved.st_mode & 07777, mode);
        EXPECT_EQ(status_of("run.sh.BAK").st_mode & 07777, mode);
        if (privileged) {
            EXPECT_EQ(saved.st_uid, 1234u);
            EXPECT_EQ(saved.st_gid, 4321u);
        }
    }
}

TEST_F(Save, WhatIsNoFileIsNotReplaced) {
    std::filesystem::create_directory("folder");
    ASSERT_EQ(::symlink("loop2", "loop1"), 0);
    ASSERT_EQ(::symlink("loop1", "loop2"), 0);
    struct Case {
        std::string name;
        const char* message;
    };
    const Case cases[] = {
        {"folder", "Could not create output file: Is a directory"},
        {"loop1", "Could not create output file: Too many levels of symbolic links"},
        {"missing/folder/x.txt", "Could not create output file: No such file or directory"},
        {std::string(300, 'n'), "Could not create output file: File name too long"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        editor = {};
        set_text("text\n");
        save_file(name);
        expect_failed(message);
    }
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
}

// A file system mounted read-only (a small tmpfs, which only root can mount) holding
// old.txt: an existing file and a new one are both refused with the reason, and the file
// still opens for editing, its journal in the private folder.
TEST_F(Save, AReadOnlyFileSystemRefusesTheSaveWithItsReason) {
    std::filesystem::create_directory("ro");
    if (::mount("tmpfs", "ro", "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small tmpfs here";
    write_file_bytes("ro/old.txt", "old\n");
    const bool read_only = ::mount("tmpfs", "ro", "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    for (const char* name : {"ro/old.txt", "ro/new.txt"}) {
        SCOPED_TRACE(name);
        if (!read_only) break;
        editor.aborted = false;
        set_text("text\n");
        save_file(name);
        expect_failed("Could not create output file: Read-only file system");
    }
    if (read_only) {
        set_text("");
        open_file("ro/old.txt");
        EXPECT_EQ(files_test::buffer_text(text()), "old\n");
        EXPECT_NE(state().files.journal_name.find("/state/vorn/"), std::string::npos);
        close_journal();
    }
    ::umount2("ro", MNT_DETACH);
    EXPECT_TRUE(read_only);
}

constexpr uid_t nobody = 65534;

TEST_F(Save, AFileTheUserMayNotWriteIsNotReplaced) {
    // Permissions bind only an unprivileged user: the save runs as one in a child.
    std::filesystem::create_directory("open");
    write_file_bytes("open/ro.txt", "read only\n");
    for (const char* name : {"open", "open/ro.txt"}) ASSERT_EQ(::chown(name, nobody, nobody), 0);
    ::chmod("open", 0777);
    ::chmod("open/ro.txt", 0444);
    ::chmod(directory.c_str(), 0755);

    const int status = files_test::run_in_child([] {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) return 2;
        set_text("replacement\n");
        save_file("open/ro.txt");
        return editor.aborted && editor.running && message_line() == "Could not create output file: Permission denied" ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file("open/ro.txt"), "read only\n");
    EXPECT_FALSE(file_exists("open/ro.txt.BAK"));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// What a failed save must leave: the file and its old backup as they were, the journal
// with every key typed, and the buffer still modified.
class FailedSave : public Save {
protected:
    void SetUp() override {
        Save::SetUp();
        write_file_bytes("doc.txt", "the saved version\n");
        write_file_bytes("doc.txt.BAK", "the version before\n");
        state().input_name = state().output_name = "doc.txt";
        open_file("doc.txt");
        fake_platform::type("typed");
        for (int i = 0; i < 5; ++i) read_raw_key();
        seek(text(), 1);
        insert_text(text(), std::string(300000, 'n'));
        state().modified = true;
        editor.running = false;
    }

    void expect_all_kept() {
        EXPECT_EQ(read_file("doc.txt"), "the saved version\n");
        EXPECT_EQ(read_file("doc.txt.BAK"), "the version before\n");
        EXPECT_EQ(journal_keys(read_file("doc.txt.JOU")), "typed");
        EXPECT_TRUE(state().files.journal_stream.is_open());
        EXPECT_TRUE(state().modified);
    }
};

TEST_F(FailedSave, AFileSizeLimitPartWayKeepsTheFileTheBackupAndTheJournal) {
    keep_journals();  // the child has its own
    const int status = files_test::run_in_child([] {
        open_file("doc.txt");  // the journal again, in the child (replayed keys unread)
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100000, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        seek(text(), 1);
        insert_text(text(), std::string(300000, 'n'));
        editor.running = false;
        file_save_named("doc.txt");
        return editor.aborted && editor.running && message_line() == "Error writing file: File too large" &&
                       editor.buffers[0].files.journal_stream.is_open()
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file("doc.txt"), "the saved version\n");
    EXPECT_EQ(read_file("doc.txt.BAK"), "the version before\n");
    EXPECT_EQ(journal_keys(read_file("doc.txt.JOU")), "typed");
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

std::int64_t disk_room = 0;
bool disk_of_limited_room(std::int64_t written) { return written < disk_room; }

TEST_F(FailedSave, AFullDiskPartWayKeepsTheFileTheBackupAndTheJournal) {
    for (const std::int64_t room : {std::int64_t{0}, std::int64_t{1}, std::int64_t{65536}, std::int64_t{250000}}) {
        SCOPED_TRACE(room);
        disk_room = room;
        set_save_write_hook(disk_of_limited_room);
        file_save_named("doc.txt");
        expect_failed("Error writing file: No space left on device");
        expect_all_kept();
        editor.aborted = false;
        editor.running = false;
    }
}

TEST_F(FailedSave, AFullDiskKeepsEveryNameOfAFileWithTwo) {
    ASSERT_EQ(::link("doc.txt", "other.txt"), 0);
    disk_room = 1000;
    set_save_write_hook(disk_of_limited_room);
    save_file("doc.txt");
    expect_failed("Error writing file: No space left on device");
    expect_all_kept();
    EXPECT_TRUE(same_file("doc.txt", "other.txt"));
}

// The disk fills only once the rewrite in place has begun (the failing_file-th file
// written), 1000 bytes into it: the writes that began before then go through.
int files_started = 0;
int failing_file = 0;
bool rewrite_fails(std::int64_t written) {
    if (written == 0) ++files_started;
    return files_started < failing_file || written < 1000;
}

TEST_F(FailedSave, ARewriteInPlaceThatFailsLeavesTheOldVersionInTheBackup) {
    // The trial copy, the backup, then the rewrite.
    ASSERT_EQ(::link("doc.txt", "other.txt"), 0);
    files_started = 0;
    failing_file = 3;
    set_save_write_hook(rewrite_fails);
    save_file("doc.txt");
    expect_failed("Error writing file: No space left on device");
    EXPECT_EQ(read_file("doc.txt.BAK"), "the saved version\n");
    EXPECT_EQ(journal_keys(read_file("doc.txt.JOU")), "typed");
    EXPECT_TRUE(same_file("doc.txt", "other.txt"));
}

// A file the user may write in a folder the user may not, saved as that user in a child:
// the file is rewritten in place, and its old text is kept under TMPDIR, which every
// message names.
class SaveInPlace : public Save {
protected:
    void SetUp() override {
        Save::SetUp();
        std::filesystem::create_directories("closed");
        std::filesystem::create_directories("tmp");
        write_file_bytes("closed/rw.txt", old_text);
        ASSERT_EQ(::chown("closed/rw.txt", nobody, nobody), 0);
        ::chmod("closed/rw.txt", 0666);
        ::chmod("closed", 0755);
        ::chmod("tmp", 0777);
        ::chmod(directory.c_str(), 0755);
    }

    // Saves new_text to closed/rw.txt as nobody with TMPDIR set to tmpdir. The child ends
    // with 0 when the message is expected followed, where it names the old text's place
    // (after "; old text in "), by a file that holds the old text. The screen is wide, for
    // the long name of the test's TMPDIR.
    static int save_as_nobody(const std::string& tmpdir, SaveWriteHook hook, const std::string& expected) {
        return files_test::run_in_child([&] {
            if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) return 2;
            ::setenv("TMPDIR", tmpdir.c_str(), 1);
            set_save_write_hook(hook);
            editor.terminal.screen_width = 132;
            set_text(new_text);
            // A line long enough to go out in two writes, the second of which a full disk fails.
            insert_text(text(), std::string(300000, 'n'));
            save_file("closed/rw.txt");
            const std::string message = message_line();
            if (!message.starts_with(expected)) return 3;
            const std::string place = message.substr(expected.size());
            if (place.empty()) return 0;
            constexpr std::string_view named = "; old text in ";
            if (!place.starts_with(named)) return 4;
            const std::string copy = place.substr(named.size());
            return copy.starts_with(tmpdir + "/rw.txt.") && read_file(copy) == old_text ? 0 : 5;
        });
    }

    std::vector<std::string> kept_copies() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(directory / "tmp")) found.push_back(entry.path());
        return found;
    }

    static constexpr std::string_view old_text = "the old text, in a folder the user may not write\n";
    static constexpr std::string_view new_text = "the new text\n";
};

TEST_F(SaveInPlace, TheFileIsRewrittenAndItsOldTextKeptUnderTmpdir) {
    EXPECT_EQ(save_as_nobody((directory / "tmp").string(), nullptr, "Saved 1 line"), 0);
    EXPECT_EQ(read_file("closed/rw.txt"), std::string(300000, 'n') + std::string(new_text));
    EXPECT_EQ(status_of("closed/rw.txt").st_uid, nobody);
    EXPECT_EQ(status_of("closed/rw.txt").st_mode & 07777, 0666u);
    ASSERT_EQ(kept_copies().size(), 1u);
    EXPECT_EQ(status_of(kept_copies()[0]).st_mode & 0777, 0600u);  // the old text may be private
    EXPECT_FALSE(file_exists("closed/rw.txt.BAK"));
}

TEST_F(SaveInPlace, AFullDiskPartWayLeavesTheOldTextWhereTheMessageSays) {
    // The copy is the first file written, the rewrite the second.
    files_started = 0;
    failing_file = 2;
    EXPECT_EQ(save_as_nobody((directory / "tmp").string(), rewrite_fails,
                             "Error writing file: No space left on device"),
              0);
    EXPECT_NE(read_file("closed/rw.txt"), old_text);  // the rewrite had begun
    ASSERT_EQ(kept_copies().size(), 1u);
    EXPECT_EQ(read_file(kept_copies()[0]), old_text);
}

TEST_F(SaveInPlace, WithoutAPlaceForTheOldTextTheFileIsNotTouched) {
    EXPECT_EQ(save_as_nobody((directory / "closed").string(), nullptr, "Could not create backup file: Permission denied"),
              0);
    EXPECT_EQ(read_file("closed/rw.txt"), old_text);
    EXPECT_EQ(kept_copies(), std::vector<std::string>{});
}

TEST_F(FailedSave, AfterASaveTheJournalStartsAfreshAtTheNextKey) {
    file_save_named("");  // the output name
    EXPECT_FALSE(editor.aborted);
    EXPECT_FALSE(state().modified);
    // Until the key ends, the old journal holds the save's outcome after its keys.
    EXPECT_EQ(journal_keys(read_file("doc.txt.JOU")), "typed");
    restart_journal_if_due();
    const std::string header = journal_header("doc.txt");
    const std::string journal = read_file("doc.txt.JOU");
    EXPECT_EQ(journal.substr(0, header.size()), header);
    EXPECT_NE(journal.find("\nE", header.size()), std::string::npos);  // the snapshot
    EXPECT_EQ(journal_keys(journal), "");
    fake_platform::type("z");
    read_raw_key();
    EXPECT_EQ(journal_keys(read_file("doc.txt.JOU")), "z");
}

TEST_F(FailedSave, AfterASaveToAnotherFileTheJournalKeepsItsKeys) {
    // Recovery replays the journal onto doc.txt, which does not hold the text now saved.
    file_save_named("copy.txt");
    EXPECT_FALSE(editor.aborted);
    EXPECT_EQ(journal_keys(read_file("doc.txt.JOU")), "typed");
    EXPECT_EQ(read_file("doc.txt"), "the saved version\n");
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

class SaveQuestions : public files_test::FilesTest {};

TEST_F(SaveQuestions, AFileChangedOnDiskSinceItWasLoadedIsOverwrittenOnlyOnYes) {
    write_file_bytes("doc.txt", "as loaded\n");
    state().input_name = state().output_name = "doc.txt";
    open_file("doc.txt");
    set_text("edited\n");
    write_file_bytes("doc.txt", "changed by another program\n");
    answer("N");
    file_save_named("");
    EXPECT_TRUE(editor.aborted);
    EXPECT_EQ(files_test::message_line(), "Not saved: the file changed on disk");
    EXPECT_EQ(files_test::read_file("doc.txt"), "changed by another program\n");

    editor.aborted = false;
    answer("Y");
    file_save_named("");
    EXPECT_FALSE(editor.aborted);
    EXPECT_EQ(files_test::read_file("doc.txt"), "edited\n");
    // What it saved is the version it knows now: no question the next time.
    file_save_named("");
    EXPECT_FALSE(editor.aborted);
}

TEST_F(SaveQuestions, SavingToAnotherExistingFileAsksAndKeepsTheChangesUnsaved) {
    write_file_bytes("doc.txt", "own\n");
    write_file_bytes("other.txt", "someone else's\n");
    state().input_name = state().output_name = "doc.txt";
    open_file("doc.txt");
    set_text("edited\n");
    state().modified = true;
    answer("N");
    file_save_named("other.txt");
    EXPECT_EQ(files_test::read_file("other.txt"), "someone else's\n");
    answer("Y");
    file_save_named("other.txt");
    EXPECT_EQ(files_test::read_file("other.txt"), "edited\n");
    EXPECT_TRUE(state().modified);
    // Its own file under another spelling asks nothing and is saved.
    file_save_named("./doc.txt");
    EXPECT_EQ(files_test::read_file("doc.txt"), "edited\n");
    EXPECT_FALSE(state().modified);
}

}  // namespace
}  // namespace vorn
