// The names derived from a file name, and the case-blind lookup of the editor's own files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/regular_file.h"
#include "files/files.h"
#include "files_fixture.h"

namespace vorn {
namespace {

struct NameCase {
    std::string_view file;
    std::string_view backup;
    std::string_view journal;
};

// The whole name is kept, so files that differ only in their extension never share one.
constexpr NameCase name_cases[] = {
    {"foo.c", "foo.c.BAK", "foo.c.JOU"},
    {"foo.h", "foo.h.BAK", "foo.h.JOU"},
    {"NOTES", "NOTES.BAK", "NOTES.JOU"},
    {"archive.tar.gz", "archive.tar.gz.BAK", "archive.tar.gz.JOU"},
    {"dir.d/notes.txt", "dir.d/notes.txt.BAK", "dir.d/notes.txt.JOU"},
    {".profile", ".profile.BAK", ".profile.JOU"},
    // A file is never its own backup or journal.
    {"notes.BAK", "notes.BAK.BAK", "notes.BAK.JOU"},
    {"notes.JOU", "notes.JOU.BAK", "notes.JOU.JOU"},
};

TEST(FileNames, BackupAndJournalNamesFollowTheWholeName) {
    for (const NameCase& c : name_cases) {
        SCOPED_TRACE(std::string(c.file));
        EXPECT_EQ(backup_name(c.file), c.backup);
        EXPECT_EQ(journal_name(c.file), c.journal);
    }
}

class FixedNames : public files_test::FilesTest {};

TEST_F(FixedNames, MatchRegardlessOfCaseWhenTheExactNameIsMissing) {
    std::filesystem::create_directory("conf");
    files_test::write_file_bytes("ruler0.txt", "L5 ");
    files_test::write_file_bytes("conf/VORNHELP.TXT", "help");
    files_test::write_file_bytes("Exact.Txt", "exact");
    files_test::write_file_bytes("EXACT.TXT", "other spelling");

    EXPECT_EQ(find_fixed_name("Ruler0.Txt"), "ruler0.txt");
    EXPECT_EQ(find_fixed_name("conf/VornHelp.Txt"), "conf/VORNHELP.TXT");
    EXPECT_EQ(find_fixed_name("Exact.Txt"), "Exact.Txt");
    // Of several spellings one is chosen the same way every time.
    EXPECT_EQ(find_fixed_name("exact.txt"), "EXACT.TXT");
    // The folder part is taken as given.
    EXPECT_EQ(find_fixed_name("CONF/vornhelp.txt"), std::nullopt);
    EXPECT_EQ(find_fixed_name("Ruler1.Txt"), std::nullopt);
    EXPECT_EQ(find_fixed_name("missing/Ruler0.Txt"), std::nullopt);
    EXPECT_EQ(find_fixed_name(""), std::nullopt);

    const FileStream file = open_fixed_name("RULER0.TXT");
    ASSERT_NE(file, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, file.get()), 3u);
    EXPECT_STREQ(text, "L5 ");
    EXPECT_EQ(open_fixed_name("Vorncom.Txt"), nullptr);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

TEST_F(FixedNames, TheUsersOwnKeyFileComesBeforeTheBundledOne) {
    const char* named = std::getenv("VORNKEYS");
    const std::string kept = named != nullptr ? named : "";
    ::unsetenv("VORNKEYS");
    const std::string config = std::filesystem::current_path().string() + "/config";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_NE(key_definition_file_name(), config + "/vorn/vornkeys.txt");
    std::filesystem::create_directories("config/vorn");
    files_test::write_file_bytes("config/vorn/vornkeys.txt", "");
    EXPECT_EQ(key_definition_file_name(), config + "/vorn/vornkeys.txt");
    ::unsetenv("XDG_CONFIG_HOME");
    if (named != nullptr) ::setenv("VORNKEYS", kept.c_str(), 1);
}

}  // namespace
}  // namespace vorn
