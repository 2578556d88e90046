// What happens to a file underneath a session: another program changes the file while it
// is open, and the session is killed in the middle of saving it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bundled_session.h"

namespace vorn::testing {
namespace {

using namespace std::chrono_literals;

// Lines that tell where they stood: a block in the wrong place shows.
std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + " of the file on disk\n";
    return text;
}

struct OutsideChange {
    const char* what;
    void (*change)(const WorkDirectory& work);
    bool writes;  // writes to the file itself, not only to its name
};

// Whether some program holds a lease on the file (the editor does on a file it maps).
bool leased(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    std::ifstream locks("/proc/locks");
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find("LEASE") != std::string::npos && line.find(inode) != std::string::npos) return true;
    }
    return false;
}

const OutsideChange outside_changes[] = {
    {"appended", [](const WorkDirectory& work) {
         std::ofstream(work.file_path("notes.txt"), std::ios::app) << "appended by another program\n";
     }, true},
    {"truncated", [](const WorkDirectory& work) { std::filesystem::resize_file(work.file_path("notes.txt"), 10); },
     true},
    {"replaced by a rename", [](const WorkDirectory& work) {
         work.write("other.txt", "another file\n");
         std::filesystem::rename(work.file_path("other.txt"), work.file_path("notes.txt"));
     }, false},
};

class FileUnderneath : public BundledSession {};

// The buffer holds its own copy of the text from the moment the file is loaded, or, where
// it maps the file, from the moment another program begins to write to it: what that
// program then does to the file reaches no byte of it, also where the text was changed
// before its end was reached, which leaves the blocks after the change referring to the
// mapping. Saved under another name, the text is the file as it was loaded, with the
// characters typed; saved over its own name, the change is reported by the question
// first, and a No leaves the other program's file as it is.
TEST_F(FileUnderneath, AFileChangedByAnotherProgramLeavesTheBufferAsItWas) {
    const std::string original = numbered_lines(20000);  // some hundreds of blocks
    for (const std::string typed_first : {"", "x"}) {
        for (const OutsideChange& c : outside_changes) {
            SCOPED_TRACE(std::string(c.what) + (typed_first.empty() ? "" : ", typed at the start first"));
            work.write("notes.txt", original);
            start({"notes.txt"});
            type(typed_first + "<F1><End>");
            // A file the editor holds mapped: a program that writes to it waits until the
            // editor has its own copy, which it says at the next key.
            const bool mapped = leased(work.file_path("notes.txt"));
            c.change(work);
            type("!");
            if (mapped && c.writes) {
                EXPECT_EQ(session->row(24),
                          "File changed on disk by another program: the buffer keeps the text it had");
            }
            type("<F1>S");
            type("copy.txt<Enter>");
            const auto copy = work.read("copy.txt");
            EXPECT_TRUE(copy == typed_first + original + "!")
                << "the buffer changed with the file: " << copy.value_or("(none)").size() << " bytes\n"
                << session->screen_text();
            type("<F1><Home>");
            EXPECT_EQ(session->row(12), typed_first + "line 1 of the file on disk");
            const auto changed = work.read("notes.txt");
            type("<C-s>");
            EXPECT_TRUE(session->row(24).starts_with("File changed on disk. Overwrite? <Y/N>:"))
                << session->screen_text();
            type("n");
            EXPECT_TRUE(session->row(24).starts_with("Not saved: the file changed on disk"))
                << session->screen_text();
            EXPECT_TRUE(work.read("notes.txt") == changed);
            session->kill();
            for (const std::string& name : work.names()) std::filesystem::remove(work.file_path(name));
        }
    }
}

// A file with a second name is saved in place, over the very file the buffer maps and
// still reads its unchanged blocks from: the buffer takes its own copy first, so the
// file ends up holding the whole new text, and the editor does not take its own writing
// for another program's.
TEST_F(FileUnderneath, ASaveInPlaceOverTheMappedFileWritesTheWholeText) {
    const std::string original = numbered_lines(20000);
    work.write("notes.txt", original);
    ASSERT_EQ(::link(work.file_path("notes.txt").c_str(), work.file_path("other name.txt").c_str()), 0);
    start({"notes.txt"});
    type("x<F1><End>y");
    type("<C-s>");
    EXPECT_EQ(session->row(24), "Saved 20001 lines");
    type("z");
    EXPECT_EQ(session->row(24), "") << "the save was taken for another program's change";
    EXPECT_TRUE(work.read("notes.txt") == "x" + original + "y");
    EXPECT_TRUE(work.read("other name.txt") == "x" + original + "y") << "the file was not rewritten in place";
}

// A save killed at any moment leaves the file either as it was or as saved, whole: the
// new text goes to a temporary file that takes the name only once it is complete.
TEST_F(FileUnderneath, AKillDuringASaveLeavesTheOldFileOrTheNewOneWhole) {
    const std::string original = numbered_lines(250000);  // about 8 MB
    const std::string saved = "x" + original;
    // The moment of the kill: as soon as the temporary file is there, once it holds half
    // the text, and once the save has ended.
    for (const double written_share : {0.0, 0.5, 2.0}) {
        SCOPED_TRACE("killed once the temporary file holds " + std::to_string(written_share) + " of the text");
        work.write("notes.txt", original);
        start({"notes.txt"});
        type("x");
        session->send(key_bytes("<C-s>"));
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (bool reached = false; !reached && std::chrono::steady_clock::now() < deadline;) {
            for (const auto& entry : std::filesystem::directory_iterator(work.path())) {
                const std::string name = entry.path().filename().string();
                std::error_code ignored;
                if (name.starts_with(".vorn-") &&
                    static_cast<double>(std::filesystem::file_size(entry.path(), ignored)) >=
                        written_share * static_cast<double>(saved.size()))
                    reached = true;
            }
            if (written_share > 1.0 && work.read("notes.txt") == saved) reached = true;
            if (!reached) std::this_thread::sleep_for(200us);
        }
        session->kill();
        const auto on_disk = work.read("notes.txt");
        ASSERT_TRUE(on_disk.has_value());
        EXPECT_TRUE(*on_disk == original || *on_disk == saved) << "a file of " << on_disk->size() << " bytes";
        for (const std::string& name : work.names()) std::filesystem::remove(work.file_path(name));
    }
}

}  // namespace
}  // namespace vorn::testing
