// The editor run as another user than the one who owns the folders: saving a file that
// user may write in a folder that user may not (in place, the old text kept where the
// message says), also when the disk fills part-way; and files that a third user planted in
// a shared sticky folder (a journal, a backup, a ruler file link). The editor runs as
// nobody under setpriv, which only a privileged test can do; otherwise the tests are
// skipped.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "journal_text.h"
#include "pty_keys.h"
#include "pty_session.h"
#include "pty_workdir.h"

namespace vorn::testing {
namespace {

constexpr uid_t nobody = 65534;
constexpr uid_t stranger = 12345;  // the user who plants files
constexpr const char* setpriv = "/usr/bin/setpriv";
const std::vector<std::string> as_nobody = {"--reuid=nobody", "--regid=nogroup", "--clear-groups"};

// Whether the program runs as nobody: it must reach the editor and the key file.
bool editor_runs_as_nobody() {
    if (::geteuid() != 0 || ::access(setpriv, X_OK) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string keys = std::string(VORN_SOURCE_HOME) + "/vornkeys.txt";
        std::vector<std::string> words = {setpriv};
        words.insert(words.end(), as_nobody.begin(), as_nobody.end());
        words.insert(words.end(), {"/bin/sh", "-c", "test -r \"$0\" && exec \"$1\" --version >/dev/null", keys,
                                   VORN_BINARY});
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class AsAnotherUser : public ::testing::Test {
protected:
    void SetUp() override {
        if (!editor_runs_as_nobody())
            GTEST_SKIP() << "needs root and setpriv to run the editor as nobody, and nobody may read the build";
        std::filesystem::permissions(work.path(), std::filesystem::perms(0755));
        // nobody's own folders: the private journal folder and TMPDIR.
        for (const char* folder : {"state", "tmp"}) {
            std::filesystem::create_directory(work.path() / folder);
            ASSERT_EQ(::chown(work.file_path(folder).c_str(), nobody, nobody), 0);
        }
    }

    // The editor as nobody on file, in the work directory's folder in (itself when "").
    std::unique_ptr<PtySession> start(const std::string& file, const std::string& in = "") {
        PtyOptions options;
        options.program = setpriv;
        options.arguments = as_nobody;
        options.arguments.insert(options.arguments.end(), {VORN_BINARY, file});
        options.environment = {std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt",
                               "XDG_STATE_HOME=" + work.file_path("state"), "TMPDIR=" + work.file_path("tmp")};
        options.working_directory = (work.path() / in).string();
        options.columns = 132;  // room for the long names of the test's folders
        auto session = std::make_unique<PtySession>(options);
        EXPECT_TRUE(session->wait_quiet());
        return session;
    }

    static void type(PtySession& session, std::string_view keys) {
        session.send(key_bytes(keys));
        EXPECT_TRUE(session.wait_quiet());
    }

    // A root-owned folder (mode 0755) holding a root-owned file that anyone may write.
    void plant_writable_file(const std::string& folder, const std::string& name, const std::string& text) {
        std::filesystem::create_directories(work.path() / folder);
        std::filesystem::permissions(work.path() / folder, std::filesystem::perms(0755));
        work.write(folder + "/" + name, text);
        std::filesystem::permissions(work.path() / folder / name, std::filesystem::perms(0666));
    }

    // The copy of the old text the message names after "old text in ".
    std::string kept_text(const std::string& message) {
        const std::size_t at = message.find("; old text in ");
        if (at == std::string::npos) return "no place named";
        const std::string copy = message.substr(at + 14);
        EXPECT_TRUE(copy.starts_with(work.file_path("tmp") + "/")) << copy;
        std::ifstream in(copy, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    WorkDirectory work;
};

TEST_F(AsAnotherUser, AFileInAFolderTheUserMayNotWriteIsSavedInPlace) {
    plant_writable_file("closed", "rw.txt", "old text\n");
    const auto session = start("closed/rw.txt");
    type(*session, "new <C-s>");
    const std::string message = session->row(24);
    EXPECT_TRUE(message.starts_with("Saved 1 line; old text in ")) << message;
    EXPECT_EQ(kept_text(message), "old text\n");
    EXPECT_EQ(work.read("closed/rw.txt"), "new old text\n");
    EXPECT_FALSE(work.exists("closed/rw.txt.BAK"));
    type(*session, "<C-q>");
    ASSERT_TRUE(session->wait_exit());
    EXPECT_EQ(session->exit_status(), 0);
}

// A small file system of its own, filled but for a little room; unmounted at the end.
class FullDiskAsAnotherUser : public AsAnotherUser {
protected:
    void SetUp() override {
        AsAnotherUser::SetUp();
        if (IsSkipped()) return;
        disk = work.path() / "disk";
        std::filesystem::create_directory(disk);
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here";
        mounted = true;
        plant_writable_file("disk", "rw.txt", "old text\n");
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(1024, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    void TearDown() override {
        if (mounted) ::umount2(disk.c_str(), MNT_DETACH);
    }

    std::filesystem::path disk;
    bool mounted = false;
};

TEST_F(FullDiskAsAnotherUser, AFullDiskPartWayLeavesTheOldTextWhereTheMessageSays) {
    const auto session = start("disk/rw.txt");
    // Far more text than the disk has room for.
    type(*session, "<F1>10000x<C-s>");
    const std::string message = session->row(24);
    EXPECT_TRUE(message.starts_with("Error writing file: No space left on device; old text in ")) << message;
    EXPECT_EQ(kept_text(message), "old text\n");
    EXPECT_TRUE(session->running());
}

// A shared folder that anyone may write, sticky as /tmp is, holding nobody's notes.txt;
// what another user plants there must not be taken for nobody's own.
class PlantedInASharedFolder : public AsAnotherUser {
protected:
    void SetUp() override {
        AsAnotherUser::SetUp();
        if (IsSkipped()) return;
        std::filesystem::create_directory(work.path() / "shared");
        std::filesystem::permissions(work.path() / "shared", std::filesystem::perms(01777));
        work.write("shared/notes.txt", "text\n");
        ASSERT_EQ(::chown(work.file_path("shared/notes.txt").c_str(), nobody, nobody), 0);
    }

    // A file of the stranger's in the shared folder, with the permission bits mode.
    void plant(const std::string& name, const std::string& content, std::filesystem::perms mode) {
        work.write("shared/" + name, content);
        ASSERT_EQ(::chown(work.file_path("shared/" + name).c_str(), stranger, stranger), 0);
        std::filesystem::permissions(work.path() / "shared" / name, mode);
    }
};

TEST_F(PlantedInASharedFolder, AnotherUsersJournalIsNotReplayedAndTheSessionJournalsPrivately) {
    // Keys that would save the file elsewhere, under a header that names nobody's file.
    const std::string planted = journal_header(work.file_path("shared/notes.txt"), "UTF-8") + ":FS/stolen.txt/";
    // Anyone may write it, so that it could also collect what nobody types.
    plant("notes.txt.JOU", planted, std::filesystem::perms(0666));
    const auto session = start("shared/notes.txt");
    EXPECT_FALSE(session->was_shown("Recovering"));
    EXPECT_EQ(session->row(24), "Journal shared/notes.txt.JOU is another user's: not replayed");
    type(*session, "mine ");
    EXPECT_EQ(session->row(12), "mine text");
    EXPECT_EQ(work.read("shared/notes.txt.JOU"), planted);
    EXPECT_FALSE(work.exists("shared/stolen.txt"));
    // The keys go to a journal in nobody's private folder.
    std::vector<std::string> journals;
    for (const auto& entry : std::filesystem::directory_iterator(work.path() / "state/vorn"))
        journals.push_back(std::string(journal_keys(work.read("state/vorn/" + entry.path().filename().string()).value_or(""))));
    EXPECT_EQ(journals, std::vector<std::string>{"mine "});
}

TEST_F(PlantedInASharedFolder, AnotherUsersBackupIsNotReplacedWithoutAsking) {
    plant("notes.txt.BAK", "planted backup\n", std::filesystem::perms(0644));
    const auto session = start("shared/notes.txt");
    type(*session, "new <C-s>");
    EXPECT_EQ(session->row(24), "Could not create backup file. Save without a backup? <Y/N>:");
    type(*session, "n");
    EXPECT_EQ(session->row(24), "Could not create backup file: Operation not permitted");
    EXPECT_EQ(work.read("shared/notes.txt"), "text\n");
    type(*session, "<C-s>y");
    EXPECT_EQ(session->row(24), "Saved 1 line");
    EXPECT_EQ(work.read("shared/notes.txt"), "new text\n");
    EXPECT_EQ(work.read("shared/notes.txt.BAK"), "planted backup\n");
}

TEST_F(PlantedInASharedFolder, APlantedRulerFileLinkLeavesItsTargetUntouched) {
    // nobody's thesis, elsewhere, and the stranger's link to it where ruler file 3 goes.
    std::filesystem::create_directory(work.path() / "home");
    work.write("home/thesis.txt", "my thesis\n");
    for (const char* name : {"home", "home/thesis.txt"}) ASSERT_EQ(::chown(work.file_path(name).c_str(), nobody, nobody), 0);
    std::filesystem::create_symlink(work.path() / "home/thesis.txt", work.path() / "shared/RULER3.TXT");
    ASSERT_EQ(::lchown(work.file_path("shared/RULER3.TXT").c_str(), stranger, stranger), 0);
    const auto session = start("notes.txt", "shared");
    type(*session, "<F11><F1>3");
    EXPECT_TRUE(session->row(24).starts_with("Could not open ruler file: RULER3.TXT is another user's link"))
        << session->row(24);
    type(*session, "<Enter>");
    EXPECT_EQ(work.read("home/thesis.txt"), "my thesis\n");
    EXPECT_TRUE(std::filesystem::is_symlink(work.path() / "shared/RULER3.TXT"));
}

}  // namespace
}  // namespace vorn::testing
