// Crash recovery against a clean run: whatever byte of a key stream the editor is killed
// after, starting it again on the same file replays the journal, and typing the rest of
// the stream and saving gives the same file as the run that was never interrupted.
#include <gtest/gtest.h>

#include <csignal>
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
// select, copy, cut and paste, searches, saves, buffer switches, questions answered both
// ways (quit, another file that exists, the changes before editing another file, emptying
// a buffer), direction, counted commands, loops that the waiting-key test ends, and a
// command without end that ^C interrupts. Undo is left out: a journal started afresh holds
// the text but not the undo steps before it, so ^Z after a save and a crash can differ.
// Each stream is typed up to a random point, then a probe of the registers (paste, put
// back lines, find again); the editor is killed there and started again, and the whole
// state (VORN_TEST_STATE: every buffer's text, the cursor, the marks, the registers and
// key tables, the ruler, the windows), the windows on the screen and the cursor must be
// the live session's. The seed and the stream are printed on a failure.
constexpr std::string_view stream_keys[] = {
    "word ", "x", "or ", "<Enter>", "<Up>", "<Down>", "<Left>", "<Right>", "<Home>", "<End>",
    "<C-k>", "<C-u>", "<BS>", "<Del>", "<C-w>", "<C-d>", "<F1><Space>", "<F1>c", "<F1>x",
    "<Ins>", "<C-f>or<Enter>", "<C-g>", "<C-s>", "x<C-q>n", "<F6>", "<F5>",
    "<F1>b", "<F1>a", "<Esc><Esc>3(@W)<Enter>", "<F1><C-w>",
    "<F1>sother.txt<Enter>y", "<F1>sother.txt<Enter>n", "<F1>eother.txt<Enter>y",
    "<F1>eother.txt<Enter>n", "<Esc><Esc>:Z<Enter>y", "<Esc><Esc>:Z<Enter>n",
    "<Esc><Esc>0(@W:TI)<Enter>", "<Esc><Esc>0(:A)<Enter><C-c>",
};
// Under a file size limit saves fail; ^X then fails too, and the editor goes on.
constexpr std::string_view limited_stream_keys[] = {"<C-s>", "<C-x>"};
constexpr std::string_view register_probe = "<Ins><C-u><C-g>";

// How a seed's sessions run: the memory for buffer pages (tiny: the buffers spill), and a
// file size limit under which the file is too large to save.
struct Setting {
    std::string memory;
    bool limited = false;
};

Setting setting_of(std::uint32_t seed) {
    if (seed % 3 == 0) return {"64M", true};
    return {seed % 2 == 0 ? "64K" : "64M", false};
}

constexpr std::string_view state_file = "state.dump";
constexpr std::int64_t size_limit = 16384;

std::string text_of(const Setting& setting) {
    std::string text = "one or two\nthree four or\nfive\nsix or seven\n";
    while (setting.limited && text.size() <= 2 * size_limit) text += "eight or nine ten\n";
    return text;
}

// The editor on notes.txt with the whole state written where the test reads it, and the
// other file that the streams save to and edit.
PtyOptions editor_with(const WorkDirectory& work, const Setting& setting, bool limited,
                       std::vector<std::string> environment = {}) {
    PtyOptions options = editor_on(work);
    options.environment.push_back("VORNMEM=" + setting.memory);
    options.environment.push_back("VORN_TEST_STATE=" + std::string(state_file));
    for (std::string& entry : environment) options.environment.push_back(std::move(entry));
    if (limited) {
        // A shell sets the limit, so the editor itself runs as always.
        options.program = "/bin/sh";
        options.arguments = {"-c", "ulimit -f " + std::to_string(size_limit / 512) + "; exec " VORN_BINARY " notes.txt"};
    }
    return options;
}

void prepare(const WorkDirectory& work, const Setting& setting) {
    work.write("notes.txt", text_of(setting));
    // Under the limit the other file is too large to save as well.
    work.write("other.txt", "the other file\n" + (setting.limited ? text_of(setting) : ""));
}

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

struct Observed {
    std::string message_line;
    std::string state;
    std::string windows;
    int cursor_row = 0;
    int cursor_column = 0;
};

Observed observe(const PtySession& session, const WorkDirectory& work) {
    return {session.row(session.screen().rows()), work.read(state_file).value_or("<no state>"), windows_of(session),
            session.cursor_row(), session.cursor_column()};
}

// Where two states part: the position and a little of each from there.
std::string first_difference(std::string_view recovered, std::string_view live) {
    std::size_t at = 0;
    while (at < recovered.size() && at < live.size() && recovered[at] == live[at]) ++at;
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "at byte " + std::to_string(at) + ": recovered ..." + std::string(recovered.substr(from, 120)) +
           "\n live ..." + std::string(live.substr(from, 120));
}

void expect_same(const Observed& recovered, const Observed& live) {
    EXPECT_TRUE(recovered.state == live.state) << first_difference(recovered.state, live.state);
    EXPECT_EQ(recovered.windows, live.windows);
    EXPECT_EQ(recovered.cursor_row, live.cursor_row) << "recovered: " << recovered.message_line << "\nlive: " << live.message_line;
    EXPECT_EQ(recovered.cursor_column, live.cursor_column);
}

// The seeds: VORN_RECOVERY_SEEDS=n runs seeds 1 to n instead of the few that CI runs.
std::vector<std::uint32_t> recovery_seeds() {
    if (const char* count = std::getenv("VORN_RECOVERY_SEEDS")) {
        std::vector<std::uint32_t> seeds;
        for (std::uint32_t seed = 1; seed <= static_cast<std::uint32_t>(std::atoi(count)); ++seed) seeds.push_back(seed);
        return seeds;
    }
    return {11, 23, 37, 53, 71, 89, 99, 101, 105};
}

std::vector<std::string_view> random_stream(std::mt19937& random, const Setting& setting, std::size_t length) {
    std::vector<std::string_view> keys(std::begin(stream_keys), std::end(stream_keys));
    if (setting.limited) keys.insert(keys.end(), std::begin(limited_stream_keys), std::end(limited_stream_keys));
    std::vector<std::string_view> stream;
    for (std::size_t i = 0; i < length; ++i) stream.push_back(keys[random() % keys.size()]);
    return stream;
}

TEST(CrashRecovery, RandomStreamsRecoverEveryBufferTheCursorTheMarksAndTheRegisters) {
    for (const std::uint32_t seed : recovery_seeds()) {
        std::mt19937 random(seed);
        const Setting setting = setting_of(seed);
        const std::vector<std::string_view> stream = random_stream(random, setting, 40);
        for (int cut = 0; cut < 3; ++cut) {
            const std::size_t keys = 1 + random() % stream.size();
            std::string typed;
            for (std::size_t i = 0; i < keys; ++i) typed += stream[i];
            typed += register_probe;
            SCOPED_TRACE("seed " + std::to_string(seed) + ", VORNMEM " + setting.memory +
                         (setting.limited ? ", file size limit" : "") + ", stream " + typed);
            WorkDirectory work;
            prepare(work, setting);
            Observed live;
            {
                PtySession first(editor_with(work, setting, setting.limited));
                ASSERT_TRUE(first.wait_quiet());
                first.send(key_bytes(typed));
                ASSERT_TRUE(first.wait_quiet());
                // Under the limit a ^X of a text made small enough saves and ends the
                // session, and a journal whose restart exceeds the limit says that
                // recovery no longer covers the keys: neither has anything to compare.
                const bool left = !first.running();
                const bool unjournalled = first.was_shown("Journal write failed");
                ASSERT_TRUE(setting.limited || (!left && !unjournalled)) << first.screen_text();
                if (left || unjournalled) continue;
                live = observe(first, work);
                first.kill();
            }
            PtySession second(editor_with(work, setting, false));
            ASSERT_TRUE(second.wait_quiet());
            expect_same(observe(second, work), live);
        }
    }
}

// A crash at each step of a save, and of the journal's restart after it: the recovery is
// the session that saved, with the file saved once and the backup of the text before.
// The journal's first restart is the session's start, so its steps are counted from the
// second.
constexpr std::string_view save_steps[] = {
    "save-written", "save-synced", "save-journalled", "save-renamed", "journal-written:2", "journal-renamed:2",
};

struct SavedSession {
    Observed observed;
    std::string file;
    std::string backup;
};

SavedSession saved_session(const PtySession& session, const WorkDirectory& work) {
    return {observe(session, work), work.read("notes.txt").value_or("<no file>"),
            work.read("notes.txt.BAK").value_or("<no backup>")};
}

TEST(CrashRecovery, ACrashAtEveryStepOfASaveRecoversTheSessionThatSaved) {
    const Setting setting{"64M", false};
    for (const std::uint32_t seed : {7u, 13u}) {
        std::mt19937 random(seed);
        std::string typed;
        for (std::string_view key : random_stream(random, setting, 12)) {
            // Nothing that saves, reads a file or ends the session before the save.
            if (key.find("<C-s>") == std::string_view::npos && key.find("<F1>") != 0 && key.find("<C-q>") == std::string_view::npos &&
                key.find(":Z") == std::string_view::npos)
                typed += key;
        }
        typed += "typed<C-s>";
        SCOPED_TRACE("seed " + std::to_string(seed) + ", stream " + typed);
        SavedSession clean;
        {
            WorkDirectory work;
            prepare(work, setting);
            PtySession session(editor_with(work, setting, false));
            ASSERT_TRUE(session.wait_quiet());
            session.send(key_bytes(typed));
            ASSERT_TRUE(session.wait_quiet());
            clean = saved_session(session, work);
        }
        for (const std::string_view step : save_steps) {
            SCOPED_TRACE("killed at " + std::string(step));
            WorkDirectory work;
            prepare(work, setting);
            {
                PtySession first(editor_with(work, setting, false, {"VORN_TEST_CRASH_AT=" + std::string(step)}));
                ASSERT_TRUE(first.wait_quiet());
                first.send(key_bytes(typed));
                ASSERT_TRUE(first.wait_exit());
                EXPECT_EQ(first.end_signal(), SIGKILL);
            }
            PtySession second(editor_with(work, setting, false));
            ASSERT_TRUE(second.wait_quiet());
            const SavedSession recovered = saved_session(second, work);
            expect_same(recovered.observed, clean.observed);
            EXPECT_EQ(recovered.file, clean.file);
            EXPECT_EQ(recovered.backup, clean.backup);
            for (const std::string& name : work.names()) EXPECT_FALSE(name.starts_with(".vorn-")) << name;
        }
    }
}

}  // namespace
}  // namespace vorn::testing
