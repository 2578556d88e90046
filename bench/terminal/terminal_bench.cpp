// The terminal's side of typing and moving, against peer editors in the same run and the
// same kind of pseudo-terminal (24 x 80, TERM=xterm): the bytes an editor sends per
// character typed at a line end and per line scrolled by one-line moves (one key at a
// time, each answered before the next), and the time and bytes for 100,000 keys typed as
// fast as the terminal takes them, 2000 one-line moves down (the editors in turns, medians of
// five rounds), a 1 MB bracketed paste, and (the editor alone, medians of five turns) 32767
// characters typed into one line against as many in short lines. A time runs from the first
// key sent to the last byte the editor sends in answer.
// Peers that are not installed are left out (vim, nano and mg come with apt-get).
//
//   vorn_terminal_bench
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An editor in a pseudo-terminal; its output is counted and thrown away.
class Pty {
public:
    Pty(const std::vector<std::string>& command, const fs::path& folder) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            if (::chdir(folder.c_str()) != 0) ::_exit(127);
            ::setenv("TERM", "xterm", 1);
            ::setenv("LC_ALL", "C", 1);
            ::setenv("VORNKEYS", VORN_SOURCE_HOME "/vornkeys.txt", 1);
            std::vector<char*> argv;
            for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        quiet(std::chrono::milliseconds(300));
    }
    ~Pty() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(master_);
    }

    // Types the bytes, reading the output meanwhile so that neither side waits.
    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(master_, bytes.data(), bytes.size());
            if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
            drain(1);
        }
    }
    // Reads until nothing has come for `idle`.
    void quiet(std::chrono::milliseconds idle) {
        while (drain(static_cast<int>(idle.count()))) {
        }
    }
    long bytes() const { return bytes_; }
    // When the last output came: the wait for quiet that follows it is no part of the work.
    Clock::time_point last_output() const { return last_output_; }

private:
    bool drain(int wait_ms) {
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, wait_ms) <= 0) return false;
        char chunk[65536];
        bool any = false;
        for (ssize_t got; (got = ::read(master_, chunk, sizeof chunk)) > 0;) {
            bytes_ += got;
            any = true;
        }
        if (any) last_output_ = Clock::now();
        return any;
    }
    int master_ = -1;
    pid_t pid_ = -1;
    long bytes_ = 0;
    Clock::time_point last_output_;
};

struct Peer {
    std::string name;
    std::vector<std::string> command;  // the file name follows
    std::string to_line_end;           // from the start, typing goes on at the line's end
    std::string down;                  // one line down
};

bool installed(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + " of the sample text\n";
    return text;
}

// The peer's command line on a fresh sample file of the given text, in a folder emptied of
// what earlier runs left (a journal of a killed run would be recovered).
std::vector<std::string> sample_command(const Peer& peer, const fs::path& folder, const std::string& text) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    write_file(folder / "sample.txt", text);
    std::vector<std::string> command = peer.command;
    command.push_back("sample.txt");
    return command;
}

// The keys that lead up to a measurement, sent and answered before it starts.
void settle(Pty& pty, const std::string& before) {
    pty.send(before);
    pty.quiet(std::chrono::milliseconds(200));
}

// Bytes per key, each key answered before the next.
double bytes_per_key(const Peer& peer, const fs::path& folder, const std::string& text, const std::string& before,
                     const std::string& key, int count) {
    Pty pty(sample_command(peer, folder, text), folder);
    settle(pty, before);
    const long start = pty.bytes();
    for (int i = 0; i < count; ++i) {
        pty.send(key);
        pty.quiet(std::chrono::milliseconds(15));
    }
    return static_cast<double>(pty.bytes() - start) / count;
}

struct Burst {
    double seconds;
    long bytes;
};

// Keys sent as fast as the terminal takes them, timed until the last of them is taken and
// the output that answers them has come.
Burst burst(const Peer& peer, const fs::path& folder, const std::string& text, const std::string& before,
            const std::string& keys) {
    Pty pty(sample_command(peer, folder, text), folder);
    settle(pty, before);
    const long start = pty.bytes();
    const auto begin = Clock::now();
    pty.send(keys);
    const Clock::time_point sent = Clock::now();
    pty.quiet(std::chrono::milliseconds(200));
    const double seconds = std::chrono::duration<double>(std::max(sent, pty.last_output()) - begin).count();
    return {seconds, pty.bytes() - start};
}

template <typename Value>
Value median(std::vector<Value> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Figures of a few hundredths of a second, which a loaded machine can double: the
// measurements take turns, five rounds, and each gives the medians of its time and bytes,
// so that a load that comes and goes weighs on each alike.
std::vector<Burst> medians_in_turns(const std::vector<std::function<Burst()>>& measurements) {
    constexpr int rounds = 5;
    std::vector<std::vector<double>> seconds(measurements.size());
    std::vector<std::vector<long>> bytes(measurements.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < measurements.size(); ++i) {
            const Burst taken = measurements[i]();
            seconds[i].push_back(taken.seconds);
            bytes[i].push_back(taken.bytes);
        }
    }
    std::vector<Burst> medians;
    for (std::size_t i = 0; i < measurements.size(); ++i) medians.push_back({median(seconds[i]), median(bytes[i])});
    return medians;
}

std::string typed_keys(int n, int line_length) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += (line_length > 0 && i % line_length == line_length - 1) ? '\r' : static_cast<char>('a' + i % 26);
    return keys;
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // each figure as soon as it is measured
    const fs::path folder = fs::temp_directory_path() / ("vorn-terminal-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<Peer> peers = {{"vorn", {VORN_BINARY}, "\x1b[F", "\x1b[B"}};
    if (installed("vim")) peers.push_back({"vim -u NONE", {"vim", "-u", "NONE", "-N", "-n"}, "A", "j"});
    if (installed("nano")) peers.push_back({"nano", {"nano", "--ignore"}, "\x1b[F", "\x1b[B"});
    if (installed("mg")) peers.push_back({"mg", {"mg", "-n"}, "\x05", "\x0e"});

    const std::string lines = numbered_lines(3000);
    std::string paste = "\x1b[200~";
    for (int i = 0; paste.size() < (1u << 20); ++i) paste += "pasted line " + std::to_string(i) + " of a megabyte\r";
    paste += "\x1b[201~";

    for (const Peer& peer : peers) {
        // vim: i for insert mode before the paste; the others take it where they stand.
        const std::string paste_before = peer.name.starts_with("vim") ? "i" : "";
        std::printf("%s:", peer.name.c_str());
        std::printf(" B/char %.1f", bytes_per_key(peer, folder, "hello\n", peer.to_line_end, "x", 100));
        std::printf(" B/line %.1f", bytes_per_key(peer, folder, lines, "", peer.down, 200));
        const Burst keys = burst(peer, folder, "\n", peer.name.starts_with("vim") ? "i" : "", typed_keys(100000, 60));
        std::printf(" | 100k keys %.3f s %ld B", keys.seconds, keys.bytes);
        const Burst pasted = burst(peer, folder, "\n", paste_before, paste);
        std::printf(" | 1 MB paste %.3f s\n", pasted.seconds);
    }
    std::vector<std::function<Burst()>> moves;
    for (const Peer& peer : peers) {
        std::string downs;
        for (int i = 0; i < 2000; ++i) downs += peer.down;
        moves.push_back([&peer, &folder, &lines, downs] { return burst(peer, folder, lines, "", downs); });
    }
    const std::vector<Burst> moved = medians_in_turns(moves);
    std::printf("2000 down (medians of 5, in turns):");
    for (std::size_t i = 0; i < peers.size(); ++i)
        std::printf(" %s %.4f s %ld B%s", peers[i].name.c_str(), moved[i].seconds, moved[i].bytes, i + 1 < peers.size() ? "," : "\n");
    const std::vector<Burst> typed = medians_in_turns({
        [&] { return burst(peers[0], folder, "\n", "", typed_keys(32767, 0)); },
        [&] { return burst(peers[0], folder, "\n", "", typed_keys(32767, 60)); },
    });
    std::printf("vorn: 32767 characters into one line %.4f s, into lines of 60 %.4f s (medians of 5)\n",
                typed[0].seconds, typed[1].seconds);
    fs::remove_all(folder);
    return 0;
}
