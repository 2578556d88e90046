// Big files against the disk's floor and a peer editor, in one run: the built editor and
// vis (when installed) each run in a pseudo-terminal of 24 x 80, given their keys once the
// file's first line is on the screen, and timed from start to end; the peak resident
// memory is the child's own. The floors are `cp` of the same file and memchr over its
// bytes (read in large pieces, counting line feeds). Medians of three runs; the editors
// doing the same edit and save take their runs in turns.
//
//   vorn_big_files_bench [folder [kill|s3|open]]   (default: the current folder; it needs
//   ~4 GB free; "kill": only the saves killed; "s3": only the floors and the character at
//   the start and end with the save; "open": only the floors and the opening of 100 MB)
//
// The work: open 100 MB and go to the end; a character at the start and one at the end,
// then save (100 MB and 1 GB), with the default page budget and with VORNMEM=64M; cut
// 100 MB out of 150 MB and save, with and without undoing the cut before the save (also
// by vim, when installed); a save of 1 GB killed (SIGKILL) at three moments leaves the old
// file or the new one whole. The sample files are made in the folder and deleted at the end.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../sample_text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view first_line = "Big-file-benchmark:first-line\n";
constexpr std::size_t runs = 3;

struct Outcome {
    double seconds = 0;
    double peak_mb = 0;
    bool ok = false;
};

// Lines of sample text after a first line that is easy to see on a screen.
void make_sample(const fs::path& path, std::int64_t bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << first_line;
    std::int64_t written = static_cast<std::int64_t>(first_line.size());
    for (unsigned seed = 1; written < bytes; ++seed) {
        std::string piece;
        vorn::bench::append_sample_lines(piece, std::min<std::int64_t>(bytes - written, 8 << 20), seed);
        out << piece;
        written += static_cast<std::int64_t>(piece.size());
    }
}

// Between groups of keys: longer than vis waits to tell Esc alone from an Alt key. The
// pauses are taken off the time measured.
constexpr auto key_pause = std::chrono::milliseconds(150);

// The program in a pseudo-terminal: the groups of keys typed once `ready` has appeared in
// its output, then waited for until it ends (at most a minute).
Outcome run_in_pty(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                   const std::string& ready, const std::vector<std::string>& keys, const fs::path& folder) {
    Outcome outcome;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    int master = -1;
    const auto start = Clock::now();
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return outcome;
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : environment) ::putenv(const_cast<char*>(e.c_str()));
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    std::string seen;
    bool typed = false;
    std::array<char, 65536> buffer{};
    for (;;) {
        pollfd p{master, POLLIN, 0};
        const int n = ::poll(&p, 1, 100);
        if (n > 0) {
            const ssize_t got = ::read(master, buffer.data(), buffer.size());
            if (got <= 0) break;  // the program has ended and closed the terminal
            if (!typed) {
                seen.append(buffer.data(), static_cast<std::size_t>(got));
                if (seen.find(ready) != std::string::npos) {
                    for (const std::string& group : keys) {
                        if (&group != &keys.front()) std::this_thread::sleep_for(key_pause);
                        if (::write(master, group.data(), group.size()) != static_cast<ssize_t>(group.size())) break;
                    }
                    typed = true;
                }
            }
        }
        if (Clock::now() - start > std::chrono::minutes(1)) {
            ::kill(pid, SIGKILL);
            break;
        }
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start - (keys.size() - 1) * key_pause).count();
    ::close(master);
    outcome.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    outcome.ok = typed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

// A program run directly (cp), timed with its peak memory.
Outcome run_plain(const std::vector<std::string>& command) {
    Outcome outcome;
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    outcome.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

// Reads the file in large pieces and counts its line feeds with memchr: the floor of
// opening a file and going to its end.
Outcome memchr_over(const fs::path& path) {
    Outcome outcome;
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return outcome;
    std::vector<char> piece(256 * 1024);
    std::int64_t lines = 0;
    for (ssize_t got; (got = ::read(fd, piece.data(), piece.size())) > 0;) {
        const char* at = piece.data();
        const char* const end = at + got;
        while ((at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))))) {
            ++lines;
            ++at;
        }
    }
    ::close(fd);
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    outcome.ok = lines > 0;
    return outcome;
}

// Whether two files hold the same bytes, the first from byte `skip` on.
bool same_bytes(const fs::path& a, std::int64_t skip, const fs::path& b) {
    const std::string command = "cmp -s -i " + std::to_string(skip) + ":0 '" + a.string() + "' '" + b.string() + "'";
    return std::system(command.c_str()) == 0;
}

// The editor killed (SIGKILL) in the middle of saving the file: once its temporary file
// holds `share` of the text (above 1: once the save is over). Afterwards the file must
// be the old one (original) or the new one (a typed "x" and the old text), whole.
// Returns what the file was found to be.
std::string kill_during_save(const fs::path& folder, const fs::path& file, const fs::path& original, double share,
                             const std::string& vorn, const std::vector<std::string>& environment) {
    const auto size = static_cast<double>(fs::file_size(original));
    winsize size24{};
    size24.ws_row = 24;
    size24.ws_col = 80;
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size24);
    if (pid < 0) return "not started";
    if (pid == 0) {
        for (const std::string& e : environment) ::putenv(const_cast<char*>(e.c_str()));
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::execl(vorn.c_str(), vorn.c_str(), file.filename().c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string seen;
    std::array<char, 65536> buffer{};
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    while (seen.find("ready:") == std::string::npos && Clock::now() < deadline) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            const ssize_t got = ::read(master, buffer.data(), buffer.size());
            if (got <= 0) break;
            seen.append(buffer.data(), static_cast<std::size_t>(got));
        }
    }
    const std::string keys = "x\x13";  // a character at the start, ^S
    if (::write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return "keys not sent";
    seen.clear();
    // The save's temporary file, once "Saving..." is shown (the journal has one of its own
    // just before).
    bool saving = false;
    bool reached = false;
    while (!reached && Clock::now() < deadline) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::error_code ignored;
            if (saving && entry.path().filename().string().starts_with(".vorn-") &&
                static_cast<double>(fs::file_size(entry.path(), ignored)) >= share * size)
                reached = true;
        }
        std::error_code ignored;
        if (share > 1.0 && static_cast<double>(fs::file_size(file, ignored)) == size + 1) reached = true;
        // Drained, so that the editor never waits on the terminal.
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) {
            const ssize_t got = ::read(master, buffer.data(), buffer.size());
            if (got <= 0) break;
            seen.append(buffer.data(), static_cast<std::size_t>(got));
            saving = saving || seen.find("Saving...") != std::string::npos;
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(master);
    if (!reached) return "the moment was not reached";
    const auto found = static_cast<double>(fs::file_size(file));
    if (found == size && same_bytes(file, 0, original)) return "the old file, whole";
    if (found == size + 1 && same_bytes(file, 1, original)) return "the new file, whole";
    return "NEITHER the old file nor the new one: " + std::to_string(found) + " bytes";
}

// The median time of the runs, with the highest peak memory; failed if any run failed.
Outcome median_of(std::vector<Outcome> outcomes) {
    std::sort(outcomes.begin(), outcomes.end(), [](const Outcome& a, const Outcome& b) { return a.seconds < b.seconds; });
    Outcome median = outcomes[outcomes.size() / 2];
    for (const Outcome& o : outcomes) {
        median.ok = median.ok && o.ok;
        median.peak_mb = std::max(median.peak_mb, o.peak_mb);
    }
    return median;
}

template <typename Run>
Outcome median_of_runs(Run run, const std::function<void()>& before_each = [] {}) {
    std::vector<Outcome> outcomes;
    for (std::size_t i = 0; i < runs; ++i) {
        before_each();
        outcomes.push_back(run());
    }
    return median_of(std::move(outcomes));
}

// Several programs doing the same work, run in turns (one run of each, then the next
// round), so that a load on the machine that comes and goes weighs on each alike; the
// median of each, in the order given.
std::vector<Outcome> medians_in_turns(const std::vector<std::function<Outcome()>>& contenders,
                                      const std::function<void()>& before_each) {
    std::vector<std::vector<Outcome>> outcomes(contenders.size());
    for (std::size_t round = 0; round < runs; ++round) {
        // Each round starts with the next contender, so that each runs after each other
        // alike: what a run leaves behind (memory freed that the system must make ready
        // again, pages still to be written) weighs on all of them the same.
        for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
            const std::size_t c = (round + turn) % contenders.size();
            before_each();
            outcomes[c].push_back(contenders[c]());
        }
    }
    std::vector<Outcome> medians;
    for (std::vector<Outcome>& each : outcomes) medians.push_back(median_of(std::move(each)));
    return medians;
}

void report(const std::string& work, const std::string& who, const Outcome& o) {
    std::printf("%-44s %-22s %8.3f s %9.1f MB%s\n", work.c_str(), who.c_str(), o.seconds, o.peak_mb,
                o.ok ? "" : "  FAILED");
    std::fflush(stdout);
}

// Keys: F1 is ESC O P, End is ESC [ F; ^Q leaves, ^X saves and leaves.
const std::vector<std::string> vorn_to_end_and_leave = {"\x1bOP\x1b[F\x11"};
const std::vector<std::string> vorn_edit_both_ends_and_save = {"x\x1bOP\x1b[Fy\x18"};
// Lines 400,001 to 2,000,000 of 150 MB, about 100 MB in the middle: Esc Esc runs a command
// (20 times 20,000 lines down), F1 Space sets the select point, F1 X cuts, ^Z undoes.
const std::vector<std::string> vorn_cut_and_save = {
    "\x1b\x1b" "20(20000+@L)\r\x1bOP \x1b\x1b" "80(20000+@L)\r\x1bOPx", "\x18"};
const std::vector<std::string> vorn_cut_undo_and_save = {
    "\x1b\x1b" "20(20000+@L)\r\x1bOP \x1b\x1b" "80(20000+@L)\r\x1bOPx", "\x1a", "\x18"};
const std::vector<std::string> vim_cut_and_save = {":400001,2000000d\r", ":wq\r"};
const std::vector<std::string> vim_cut_undo_and_save = {":400001,2000000d\r", "u", ":wq\r"};
const std::vector<std::string> vis_to_end_and_leave = {"G:q!\r"};
const std::vector<std::string> vis_edit_both_ends_and_save = {"ix\x1b", "GAy\x1b", ":wq\r"};

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = fs::absolute(argc > 1 ? argv[1] : ".") / "vorn-big-files-bench";
    fs::create_directories(folder);
    const bool have_vis = std::system("command -v vis >/dev/null 2>&1") == 0;
    // What each editor shows once the file is in: Vorn's start-up notice comes after the
    // loading; vis draws the first line.
    const std::string vorn_ready = "ready:";
    const std::string vis_ready = "first-line";
    const std::string vorn = VORN_BINARY;
    const std::string keys_home = std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt";
    // "kill" after the folder: only the saves killed.
    const bool only_kills = argc > 2 && std::string_view(argv[2]) == "kill";
    // "s3" after the folder: only the floors and the edit at both ends with its save.
    const bool only_edits = argc > 2 && std::string_view(argv[2]) == "s3";
    // "open": only the floors and the opening.
    const bool only_open = argc > 2 && std::string_view(argv[2]) == "open";

    for (const std::int64_t megabytes : {100, 1024}) {
        if (only_kills || (only_open && megabytes > 100)) break;
        const fs::path file = folder / "big.txt";
        make_sample(file, megabytes << 20);
        const std::string size = std::to_string(megabytes) + " MB";
        // Each run starts from one name of the file, as a first save would.
        const auto no_backups = [&] {
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path() != file) fs::remove(entry.path());
        };
        median_of_runs([&] { return memchr_over(file); });  // the file into the page cache
        report("floor: memchr over " + size, "memchr", median_of_runs([&] { return memchr_over(file); }));
        report("floor: cp " + size, "cp",
               median_of_runs([&] { return run_plain({"cp", file.string(), (folder / "copy.txt").string()}); },
                              no_backups));
        if (megabytes == 100 && !only_edits) {
            const std::string work = "open " + size + ", go to the end, leave";
            report(work, "vorn", median_of_runs([&] {
                       return run_in_pty({vorn, "big.txt"}, {"TERM=xterm", keys_home}, vorn_ready, vorn_to_end_and_leave,
                                         folder);
                   }, no_backups));
            if (have_vis)
                report(work, "vis", median_of_runs([&] {
                           return run_in_pty({"vis", "big.txt"}, {"TERM=xterm"}, vis_ready, vis_to_end_and_leave, folder);
                       }, no_backups));
        }
        if (only_open) continue;
        const std::string work = "char at start and end, save, " + size;
        std::vector<std::string> who;
        std::vector<std::function<Outcome()>> contenders;
        for (const std::string budget : {"", "64M"}) {
            std::vector<std::string> environment = {"TERM=xterm", keys_home};
            if (!budget.empty()) environment.push_back("VORNMEM=" + budget);
            who.push_back(budget.empty() ? "vorn" : "vorn VORNMEM=" + budget);
            contenders.emplace_back([&, environment] {
                return run_in_pty({vorn, "big.txt"}, environment, vorn_ready, vorn_edit_both_ends_and_save, folder);
            });
        }
        if (have_vis) {
            who.push_back("vis");
            contenders.emplace_back([&] {
                return run_in_pty({"vis", "big.txt"}, {"TERM=xterm"}, vis_ready, vis_edit_both_ends_and_save, folder);
            });
        }
        const std::vector<Outcome> medians = medians_in_turns(contenders, no_backups);
        for (std::size_t c = 0; c < medians.size(); ++c) report(work, who[c], medians[c]);
    }
    if (only_edits || only_open) {
        fs::remove_all(folder);
        return 0;
    }
    // A save of 1 GB killed at three moments: the temporary file just made, half written,
    // the save over.
    {
        const fs::path file = folder / "big.txt";
        const fs::path original = folder / "original.txt";
        make_sample(file, std::int64_t{1024} << 20);
        fs::copy_file(file, original, fs::copy_options::overwrite_existing);
        for (const double share : {0.0, 0.5, 2.0}) {
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path() != file && entry.path() != original) fs::remove(entry.path());
            char moment[64];
            std::snprintf(moment, sizeof moment, "kill -9 during a save of 1 GB, at %.1f", share);
            std::printf("%-44s %s\n", moment,
                        kill_during_save(folder, file, original, share, vorn, {"TERM=xterm", keys_home}).c_str());
            std::fflush(stdout);
            // What the next run starts from: the original again.
            fs::copy_file(original, file, fs::copy_options::overwrite_existing);
        }
        fs::remove(original);
        if (only_kills) {
            fs::remove_all(folder);
            return 0;
        }
    }
    // Undo of a deletion of 100 MB: the session with the undo against the same one without,
    // the difference being the undo's time; vim (when installed) does the same.
    const bool have_vim = std::system("command -v vim >/dev/null 2>&1") == 0;
    const fs::path file = folder / "big.txt";
    make_sample(file, std::int64_t{150} << 20);
    const auto fresh_file = [&] {
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
        make_sample(file, std::int64_t{150} << 20);
    };
    const std::vector<std::string> budget = {"TERM=xterm", keys_home, "VORNMEM=64M"};
    // What the last run saved, to see that the cut and the undo happened.
    const auto saved_size = [&] {
        std::printf("%-44s %.1f MB\n", "  saved", static_cast<double>(fs::file_size(file)) / (1 << 20));
    };
    report("cut 100 MB of 150 MB, save", "vorn VORNMEM=64M", median_of_runs([&] {
               return run_in_pty({vorn, "big.txt"}, budget, vorn_ready, vorn_cut_and_save, folder);
           }, fresh_file));
    saved_size();
    report("cut 100 MB of 150 MB, undo, save", "vorn VORNMEM=64M", median_of_runs([&] {
               return run_in_pty({vorn, "big.txt"}, budget, vorn_ready, vorn_cut_undo_and_save, folder);
           }, fresh_file));
    saved_size();
    if (have_vim) {
        const std::vector<std::string> vim = {"vim", "-u", "NONE", "-i", "NONE", "-n", "big.txt"};
        report("cut 100 MB of 150 MB, save", "vim", median_of_runs([&] {
                   return run_in_pty(vim, {"TERM=xterm"}, vis_ready, vim_cut_and_save, folder);
               }, fresh_file));
        saved_size();
        report("cut 100 MB of 150 MB, undo, save", "vim", median_of_runs([&] {
                   return run_in_pty(vim, {"TERM=xterm"}, vis_ready, vim_cut_undo_and_save, folder);
               }, fresh_file));
        saved_size();
    }
    fs::remove_all(folder);
    return 0;
}
