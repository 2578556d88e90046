// The names derived from a file name, and the case-blind lookup of the editor's own files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/files.h"
#include "files_fixture.h"

namespace vorn {
namespace {

struct NameCase {
    std::string_view file;
    std::string_view backup;
    std::string_view journal;
};

constexpr NameCase name_cases[] = {
    {"REPORT.TXT", "REPORT.BAK", "REPORT.JOU"},
    {"NOTES", "NOTES.BAK", "NOTES.JOU"},
    {"B:DATA.TXT", "B:DATA.BAK", "B:DATA.JOU"},
    {"archive.tar.gz", "archive.BAK", "archive.JOU"},
    {"notes.", "notes.BAK", "notes.JOU"},
    // The folder is kept as it is; only the last component is cut.
    {"dir.d/notes.txt", "dir.d/notes.BAK", "dir.d/notes.JOU"},
    {"./notes.txt", "./notes.BAK", "./notes.JOU"},
    {"../up.d/x", "../up.d/x.BAK", "../up.d/x.JOU"},
    {"/srv/a.b/c.txt", "/srv/a.b/c.BAK", "/srv/a.b/c.JOU"},
    // A leading dot starts a hidden name, not an extension.
    {".profile", ".profile.BAK", ".profile.JOU"},
    {"home/.vornrc.old", "home/.vornrc.BAK", "home/.vornrc.JOU"},
    {"..hidden.x", "..hidden.BAK", "..hidden.JOU"},
    // A drive's ":" is where a journal's extension is looked for.
    {"a.b:c.txt", "a.BAK", "a.b:c.JOU"},
    // A file is never its own backup or journal.
    {"notes.BAK", "notes.BAK.BAK", "notes.JOU"},
    {"notes.JOU", "notes.BAK", "notes.JOU.JOU"},
    // Long names are not cut: a cut name could be another file's backup.
    {"a_rather_long_file_name_one.txt", "a_rather_long_file_name_one.BAK",
     "a_rather_long_file_name_one.JOU"},
};

TEST(FileNames, BackupAndJournalNamesComeFromTheLastComponent) {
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

    std::FILE* file = open_fixed_name("RULER0.TXT");
    ASSERT_NE(file, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, file), 3u);
    EXPECT_STREQ(text, "L5 ");
    std::fclose(file);
    EXPECT_EQ(open_fixed_name("Vorncom.Txt"), nullptr);
}

}  // namespace
}  // namespace vorn
