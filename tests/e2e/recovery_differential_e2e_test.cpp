// Crash recovery against a clean run: whatever byte of a key stream the editor is killed
// after, starting it again on the same file replays the journal, and typing the rest of
// the stream and saving gives the same file as the run that was never interrupted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty_keys.h"
#include "pty_session.h"
#include "pty_workdir.h"

namespace vorn::testing {
namespace {

constexpr std::string_view original = "first line\nsecond line\nthird line\n";

PtyOptions editor_on(const WorkDirectory& work) {
    PtyOptions options;
    options.program = VORN_BINARY;
    options.arguments = {"notes.txt"};
    options.environment = {std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt"};
    options.working_directory = work.path().string();
    return options;
}

// Types the keys and saves and leaves with ^X; the file the editor left.
std::string finish(PtySession& session, const WorkDirectory& work, std::string_view rest) {
    session.send(rest);
    EXPECT_TRUE(session.wait_quiet());
    session.send(key_bytes("<C-x>"));
    EXPECT_TRUE(session.wait_exit());
    EXPECT_EQ(session.exit_status(), 0);
    EXPECT_FALSE(work.exists("notes.txt.JOU"));
    return work.read("notes.txt").value_or("<no file>");
}

std::string clean_run(std::string_view keys) {
    WorkDirectory work;
    work.write("notes.txt", original);
    PtySession session(editor_on(work));
    EXPECT_TRUE(session.wait_quiet());
    return finish(session, work, keys);
}

// The stream is killed after `cut` bytes, then recovered and finished.
std::string interrupted_run(std::string_view keys, std::size_t cut) {
    WorkDirectory work;
    work.write("notes.txt", original);
    {
        PtySession first(editor_on(work));
        EXPECT_TRUE(first.wait_quiet());
        first.send(keys.substr(0, cut));
        EXPECT_TRUE(first.wait_quiet());
        first.kill();
    }
    EXPECT_TRUE(cut == 0 || work.exists("notes.txt.JOU"));
    PtySession second(editor_on(work));
    EXPECT_TRUE(second.wait_quiet());
    return finish(second, work, keys.substr(cut));
}

void expect_every_cut_recovers(std::string_view keys, const std::vector<std::size_t>& cuts) {
    const std::string oracle = clean_run(keys);
    ASSERT_NE(oracle, original) << "the stream must change the file";
    for (const std::size_t cut : cuts) {
        SCOPED_TRACE("killed after byte " + std::to_string(cut));
        EXPECT_EQ(interrupted_run(keys, cut), oracle);
    }
}

TEST(CrashRecovery, EveryCutOfAShortStreamRecoversTheSameFile) {
    // Typing, escape sequences (arrows, Delete, Home, End), a save (^S) half way.
    const std::string keys = key_bytes("ab<Down><End>!<C-s>x<Left><Del><Home>Z<Enter>q<BS>");
    std::vector<std::size_t> cuts;
    for (std::size_t cut = 0; cut <= keys.size(); ++cut) cuts.push_back(cut);
    expect_every_cut_recovers(keys, cuts);
}

TEST(CrashRecovery, SampledCutsOfALongStreamRecoverTheSameFile) {
    std::string keys;
    for (int round = 0; round < 12; ++round) {
        keys += key_bytes("word" + std::to_string(round) + " <Down><Right><Right>");
        if (round % 4 == 3) keys += key_bytes("<C-s><Up><BS>");
        if (round % 3 == 1) keys += key_bytes("<Enter>tail<Home><Del>");
    }
    std::vector<std::size_t> cuts;
    for (std::size_t cut = 7; cut < keys.size(); cut += keys.size() / 9) cuts.push_back(cut);
    expect_every_cut_recovers(keys, cuts);
}

}  // namespace
}  // namespace vorn::testing
