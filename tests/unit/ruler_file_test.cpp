// Ruler files: what "RL" writes for each slot, byte for byte; how its loading and the
// start-up reading of ruler file 0 take the same files, and where they differ; and the
// files that cannot be opened or written.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/ruler_file.h"
#include "files_fixture.h"
#include "ruler_fixture.h"

namespace vorn::ruler_test {
namespace {

using files_test::file_exists;
using files_test::read_file;
using files_test::write_file_bytes;

class RulerFiles : public RulerTest {};

TEST_F(RulerFiles, EachSlotIsSavedExactlyAndLoadsBack) {
    const Ruler saved{5, 7, 60, 9, {3, 20, 100, 132}};
    const Ruler other{2, 3, 40, 17, {8}};
    for (char slot = '0'; slot <= '9'; ++slot) {
        SCOPED_TRACE(std::string(1, slot));
        set_ruler(saved);
        const std::string name = std::string("ruler") + slot + ".txt";
        EXPECT_FALSE(shows(edit_ruler(std::string(prefix) + slot + "\r"), "\a"));
        EXPECT_EQ(read_file(name), "L5 W7 R60 I9 T3 T20 T100 T132 ");
        EXPECT_EQ(ruler_now(), saved);  // saving changes nothing
        set_ruler(other);
        EXPECT_FALSE(shows(edit_ruler(std::string(1, slot) + "\r"), "\a"));
        EXPECT_EQ(ruler_now(), saved);
    }
}

TEST_F(RulerFiles, TheInitialRulerIsSavedWithItsStops) {
    edit_ruler(std::string(prefix) + "1\r");
    EXPECT_EQ(read_file("ruler1.txt"),
              "L1 W1 R80 I1 T1 T9 T17 T25 T33 T41 T49 T57 T65 T73 T81 T89 T97 T105 T113 T121 T129 ");
}

struct ReadCase {
    std::string_view name;
    std::string_view contents;
    Ruler by_ruler_editor;   // loading the file with "RL"
    bool illegal;            // "RL" reports "Illegal contents of ruler file"
    Ruler at_start_up;       // the same file read as ruler file 0
};

// Before each reading the indent column is 33 and the stops are the initial ones.
const ReadCase read_cases[] = {
    {"every field", "L5 W7 R60 I9 T3 T20 ", {5, 7, 60, 9, {3, 20}}, false, {5, 7, 60, 9, {3, 20}}},
    {"no R entry: the right margin is 132", "L5 W7 I9 ", {5, 7, 132, 9, {}}, false,
     {5, 7, 132, 9, {}}},
    {"no I entry: the indent column stays", "L5 T9 ", {5, 1, 132, 33, {9}}, false,
     {5, 1, 132, 33, {9}}},
    {"an empty file clears the ruler", "", {1, 1, 132, 33, {}}, false, {1, 1, 132, 33, {}}},
    {"the last entry wins", "L5 L9 R50 R70 ", {9, 1, 70, 33, {}}, false, {9, 1, 70, 33, {}}},
    {"the last entry may end the file", "L5 R60", {5, 1, 60, 33, {}}, false, {5, 1, 60, 33, {}}},
    {"more than one separator", "L5   W7\r\nR60\tT4 ", {5, 7, 60, 33, {4}}, false,
     {5, 1, 132, 33, {}}},
    {"a lower-case letter stops", "L5 w7 R60 ", {5, 1, 132, 33, {}}, true, {5, 1, 132, 33, {}}},
    {"another letter stops", "T4 I6 X2 L5 ", {1, 1, 132, 6, {4}}, true, {1, 1, 132, 6, {4}}},
    {"a letter without a number stops", "L5 W R60 ", {5, 1, 132, 33, {}}, true,
     {5, 1, 132, 33, {}}},
    {"columns outside the ruler reach its ends", "L0 W200 R999 I-3 T0 T133 T132 T-1 ",
     {1, 132, 132, 1, {132}}, false, {1, 132, 132, 1, {132}}},
};

void prepare_reading() {
    set_ruler({1, 1, 80, 33, initial_stops()});
}

TEST_F(RulerFiles, BothReadersTakeTheEntriesAsTheyAreSeparated) {
    for (const ReadCase& c : read_cases) {
        SCOPED_TRACE(std::string(c.name));
        fresh_editor();
        write_file_bytes("ruler6.txt", c.contents);
        prepare_reading();
        const std::string output = edit_ruler("6\r");
        EXPECT_EQ(ruler_now(), c.by_ruler_editor);
        EXPECT_EQ(shows(output, "Illegal contents of ruler file"), c.illegal);
        EXPECT_EQ(shows(output, "\a"), c.illegal);

        write_file_bytes("Ruler0.Txt", c.contents);
        prepare_reading();
        read_ruler_file_zero();
        EXPECT_EQ(ruler_now(), c.at_start_up);
        EXPECT_FALSE(editor.aborted);
        EXPECT_EQ(message_line(), "");
    }
}

TEST_F(RulerFiles, StartUpDrawsTheRulerItRead) {
    write_file_bytes("Ruler0.Txt", "T3 I5 W7 L9 R20 ");
    read_ruler_file_zero();
    EXPECT_EQ(ruler_line().substr(0, 21), "  T I W L          R ");
}

TEST_F(RulerFiles, AMissingFileChangesNothing) {
    set_ruler({5, 7, 60, 9, {3}});
    const std::string output = edit_ruler("4\r");
    EXPECT_TRUE(shows(output, "Could not open ruler file"));
    EXPECT_EQ(ruler_now(), (Ruler{5, 7, 60, 9, {3}}));

    fresh_editor();
    read_ruler_file_zero();
    EXPECT_EQ(ruler_now(), (Ruler{1, 1, 80, 1, initial_stops()}));
    EXPECT_EQ(message_line(), "");
}

TEST_F(RulerFiles, SavesThatCannotBeMadeAreReported) {
    std::filesystem::create_directory("ruler2.txt");
    EXPECT_TRUE(shows(edit_ruler(std::string(prefix) + "2\r"), "Could not open ruler file: Is a directory"));
    // A device is not replaced by a file.
    std::filesystem::create_symlink("/dev/full", "ruler3.txt");
    EXPECT_TRUE(shows(edit_ruler(std::string(prefix) + "3\r"), "Could not open ruler file: not a plain file"));
    // The entries are lost when the file would grow past the limit.
    const int status = files_test::run_in_child([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        return shows(edit_ruler(std::string(prefix) + "4\r"), "Error closing ruler file: File too large") ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(file_exists("ruler4.txt"));
}

// A ruler file link that another user planted (in a folder of the user's) is not written
// through: the file it points at, the user's thesis, stays as it was.
TEST_F(RulerFiles, APlantedLinkIsNotWrittenThrough) {
    write_file_bytes("thesis.txt", "my thesis\n");
    std::filesystem::create_symlink("thesis.txt", "RULER3.TXT");
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    ASSERT_EQ(::lchown("RULER3.TXT", 12345, 12345), 0);
    EXPECT_TRUE(shows(edit_ruler(std::string(prefix) + "3\r"), "Could not open ruler file: RULER3.TXT is another user's link"));
    EXPECT_EQ(read_file("thesis.txt"), "my thesis\n");
    EXPECT_TRUE(std::filesystem::is_symlink("RULER3.TXT"));
}

// Names are matched as on a system that does not tell case apart: a slot's file is found
// whatever its case, and saving replaces that file instead of making a second one that
// start-up would not read.
TEST_F(RulerFiles, AFileIsFoundAndReplacedWhateverTheCaseOfItsName) {
    write_file_bytes("Ruler0.Txt", "L9 ");
    write_file_bytes("RULER2.TXT", "L4 R40 ");
    edit_ruler("2\r");
    EXPECT_EQ(ruler_now(), (Ruler{4, 1, 40, 1, {}}));
    edit_ruler(std::string(prefix) + "0\r");
    EXPECT_EQ(read_file("Ruler0.Txt"), "L4 W1 R40 I1 ");
    EXPECT_FALSE(file_exists("ruler0.txt"));
}

}  // namespace
}  // namespace vorn::ruler_test
