// Crash recovery against a clean run: whatever byte of a key stream the editor is killed
// after, starting it again on the same file replays the journal, and typing the rest of
// the stream and saving gives the same file as the run that was never interrupted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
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

// Random streams over the bundled layout: typing, moves, deletions and the put-backs,
// select, copy, cut and paste, searches, saves, buffer switches, the quit question answered
// no, direction, counted commands. Undo is left out: a journal started afresh holds the
// text but not the undo steps before it, so ^Z after a save and a crash can differ. Each stream is typed up to a random point, then a
// probe of the registers (paste, put back lines, find again); the editor is killed there
// and started again, and the windows and the cursor must be the live session's. The seed
// and the stream are printed on a failure.
constexpr std::string_view stream_keys[] = {
    "word ", "x", "or ", "<Enter>", "<Up>", "<Down>", "<Left>", "<Right>", "<Home>", "<End>",
    "<C-k>", "<C-u>", "<BS>", "<Del>", "<C-w>", "<C-d>", "<F1><Space>", "<F1>c", "<F1>x",
    "<Ins>", "<C-f>or<Enter>", "<C-g>", "<C-s>", "x<C-q>n", "<F6>", "<F5>",
    "<F1>b", "<F1>a", "<Esc><Esc>3(@W)<Enter>", "<F1><C-w>",
};
constexpr std::string_view register_probe = "<Ins><C-u><C-g>";

struct Interrupted {
    std::string windows;
    int cursor_row;
    int cursor_column;
};

// The current buffer's window: the rows below the status line, down to the other buffer's
// status line in a split screen (the lower window keeps what it last drew of the other
// buffer, which a fresh start draws anew) or to the message line.
std::string windows_of(const PtySession& session) {
    std::string rows;
    for (int row = 2; row < session.screen().rows(); ++row) {
        const std::string text = session.row(row);
        if (text.starts_with(" File:") || text.starts_with("*File:")) break;
        rows += text + '\n';
    }
    return rows;
}

PtyOptions editor_with_memory(const WorkDirectory& work, std::string_view memory) {
    PtyOptions options = editor_on(work);
    options.environment.push_back("VORNMEM=" + std::string(memory));
    return options;
}

// The seeds: VORN_RECOVERY_SEEDS=n runs seeds 1 to n instead of the few that CI runs.
std::vector<std::uint32_t> recovery_seeds() {
    if (const char* count = std::getenv("VORN_RECOVERY_SEEDS")) {
        std::vector<std::uint32_t> seeds;
        for (std::uint32_t seed = 1; seed <= static_cast<std::uint32_t>(std::atoi(count)); ++seed) seeds.push_back(seed);
        return seeds;
    }
    return {11, 23, 37, 53, 71, 89, 97, 101};
}

TEST(CrashRecovery, RandomStreamsRecoverEveryBufferTheCursorAndTheRegisters) {
    for (const std::uint32_t seed : recovery_seeds()) {
        std::mt19937 random(seed);
        std::vector<std::string_view> stream;
        for (int i = 0; i < 40; ++i) stream.push_back(stream_keys[random() % std::size(stream_keys)]);
        const std::string memory = seed % 2 == 0 ? "64K" : "64M";  // tiny: the buffers spill
        for (int cut = 0; cut < 3; ++cut) {
            const std::size_t keys = 1 + random() % stream.size();
            std::string typed;
            for (std::size_t i = 0; i < keys; ++i) typed += stream[i];
            typed += register_probe;
            SCOPED_TRACE("seed " + std::to_string(seed) + ", VORNMEM " + memory + ", stream " + typed);
            WorkDirectory work;
            work.write("notes.txt", "one or two\nthree four or\nfive\nsix or seven\n");
            Interrupted live;
            {
                PtySession first(editor_with_memory(work, memory));
                ASSERT_TRUE(first.wait_quiet());
                first.send(key_bytes(typed));
                ASSERT_TRUE(first.wait_quiet());
                ASSERT_TRUE(first.running()) << first.screen_text();
                live = {windows_of(first), first.cursor_row(), first.cursor_column()};
                first.kill();
            }
            PtySession second(editor_with_memory(work, memory));
            ASSERT_TRUE(second.wait_quiet());
            EXPECT_EQ(windows_of(second), live.windows);
            EXPECT_EQ(second.cursor_row(), live.cursor_row);
            EXPECT_EQ(second.cursor_column(), live.cursor_column);
        }
    }
}

}  // namespace
}  // namespace vorn::testing
