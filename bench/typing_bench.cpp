// What typing and moving cost.
//
// Type-ahead: 100,000 printable keys (words and blanks, so that word wrap breaks a line
// every 80 columns and the window scrolls) arrive at once and are handled one handle_key
// each, against only reading the same bytes with read_raw_key. The keys come from a file
// on standard input, which is always ready, as a keyboard is while the user types ahead;
// the terminal output goes to an unlinked temporary file.
//
// Wire: the built editor in a pseudo-terminal, keys typed one at a time as a person types
// them, and the bytes it writes counted: per character typed at the end of a line, and per
// line when the cursor moves down a line at a time through a file. The same work is done
// by `vim -u NONE` in the same kind of pseudo-terminal, when vim is installed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "dispatch/dispatch.h"
#include "display/display.h"
#include "files/files.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int typed_keys = 100'000;

// Standard input from a file of the typed keys and standard output to a temporary file,
// for as long as the object lives.
class RedirectedTerminal {
public:
    explicit RedirectedTerminal(const std::string& keys)
        : keys_(std::tmpfile()), output_(std::tmpfile()), saved_in_(::dup(STDIN_FILENO)),
          saved_out_(::dup(STDOUT_FILENO)) {
        std::fwrite(keys.data(), 1, keys.size(), keys_);
        std::fflush(keys_);
        std::cout.flush();
        std::fflush(stdout);
        ::dup2(::fileno(keys_), STDIN_FILENO);
        ::dup2(::fileno(output_), STDOUT_FILENO);
    }
    ~RedirectedTerminal() {
        flush_output();
        ::dup2(saved_in_, STDIN_FILENO);
        ::dup2(saved_out_, STDOUT_FILENO);
        ::close(saved_in_);
        ::close(saved_out_);
        std::fclose(keys_);
        std::fclose(output_);
    }
    RedirectedTerminal(const RedirectedTerminal&) = delete;
    RedirectedTerminal& operator=(const RedirectedTerminal&) = delete;

    void rewind_keys() const { ::lseek(STDIN_FILENO, 0, SEEK_SET); }

private:
    std::FILE* keys_;
    std::FILE* output_;
    int saved_in_;
    int saved_out_;
};

const std::string& typed_text() {
    static const std::string text = [] {
        constexpr std::string_view words[] = {"the ", "quick ", "brown ", "fox ", "jumps ",
                                              "over ", "a ", "lazy ", "dog, ", "again. "};
        std::string t;
        for (std::size_t i = 0; t.size() < typed_keys; ++i) t += words[(i * 7) % std::size(words)];
        t.resize(typed_keys);
        return t;
    }();
    return text;
}

void start_editor() {
    empty_all_buffers();
    editor = {};
    open_all_buffers();
    editor.current_text = &main_buffers[0];
    init_screen();
    show_status();
    set_cursor(editor.display.cursor_line_row, 1);
}

// Word wrap puts a newline into the text for every line it breaks.
std::int64_t lines_broken() {
    std::int64_t newlines = 0;
    seek(main_buffers[0], 1);
    while (find_forward(main_buffers[0], '\n', main_buffers[0].length + 1)) ++newlines;
    return newlines;
}

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

void BM_TypeAheadAgainstReading(benchmark::State& state) {
    RedirectedTerminal terminal(typed_text());
    double handling = 0;
    double reading = 0;
    for (auto _ : state) {
        start_editor();
        terminal.rewind_keys();
        auto start = clock_type::now();
        for (int i = 0; i < typed_keys; ++i) benchmark::DoNotOptimize(read_raw_key());
        reading += seconds_since(start);

        start_editor();
        terminal.rewind_keys();
        start = clock_type::now();
        for (int i = 0; i < typed_keys; ++i) handle_key();
        const double elapsed = seconds_since(start);
        handling += elapsed;
        state.SetIterationTime(elapsed);
        if (main_buffers[0].length - lines_broken() != typed_keys) state.SkipWithError("the keys were not all inserted");
    }
    state.counters["handling_over_reading"] = handling / reading;
    state.counters["keys_per_second"] =
        benchmark::Counter(static_cast<double>(typed_keys) * static_cast<double>(state.iterations()) / handling);
}
BENCHMARK(BM_TypeAheadAgainstReading)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// --- The wire, in a pseudo-terminal -----------------------------------------------------

// A program in a pseudo-terminal of 24 rows and 80 columns, with TERM=xterm.
class Pty {
public:
    Pty(const std::vector<std::string>& command, const fs::path& directory,
        const std::vector<std::string>& environment) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master_);
        ::unlockpt(master_);
        const std::string slave_name = ::ptsname(master_);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setsid();
            const int slave = ::open(slave_name.c_str(), O_RDWR);
            ::ioctl(slave, TIOCSCTTY, 0);
            winsize size{};
            size.ws_row = 24;
            size.ws_col = 80;
            ::ioctl(slave, TIOCSWINSZ, &size);
            for (int fd = 0; fd <= 2; ++fd) ::dup2(slave, fd);
            if (slave > 2) ::close(slave);
            ::close(master_);
            if (::chdir(directory.c_str()) != 0) ::_exit(127);
            ::setenv("TERM", "xterm", 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
            for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
            std::vector<char*> argv;
            for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Pty() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Types the bytes, then reads what the program writes until it has been quiet for the
    // idle time. Returns the number of bytes it wrote.
    std::int64_t type(std::string_view bytes, std::chrono::milliseconds idle = std::chrono::milliseconds(25)) {
        while (!bytes.empty()) {
            const ssize_t put = ::write(master_, bytes.data(), bytes.size());
            if (put <= 0) break;
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
        return drain(idle);
    }
    std::int64_t drain(std::chrono::milliseconds idle) {
        std::int64_t total = 0;
        const auto deadline = clock_type::now() + std::chrono::seconds(5);
        char buffer[4096];
        while (clock_type::now() < deadline) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(idle.count())) <= 0) break;
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got <= 0) break;
            total += got;
        }
        return total;
    }

private:
    int master_ = -1;
    pid_t pid_ = -1;
};

struct WireFigures {
    double per_char = 0;
    double per_line = 0;
};

constexpr int chars_typed = 60;
constexpr int lines_moved = 100;

std::string many_lines() {
    std::string text;
    for (int line = 1; line <= 400; ++line) text += "Line " + std::to_string(line) + " of a file to scroll through\n";
    return text;
}

// For each editor: start on an empty file and type at its end; start on a file of many
// lines and go down a line at a time (vim first goes to the window's last row, so that
// every counted step scrolls).
struct EditorRun {
    std::vector<std::string> command;   // without the file name
    std::string start_typing;           // keys before the typed text
    std::string line_down;
    std::string to_window_bottom;
};

// The bytes the editor writes per key for `steps` keys, on a file, after the keys that
// prepare the work.
double bytes_per_key(const EditorRun& run, const fs::path& directory, const std::string& file,
                     const std::string& prepare, int steps, const std::function<std::string(int)>& key) {
    std::vector<std::string> command = run.command;
    command.push_back(file);
    Pty pty(command, directory, {"VORNKEYS=keys.txt"});
    pty.drain(std::chrono::milliseconds(300));
    pty.type(prepare, std::chrono::milliseconds(100));
    std::int64_t bytes = 0;
    for (int i = 0; i < steps; ++i) bytes += pty.type(key(i));
    return static_cast<double>(bytes) / steps;
}

WireFigures measure(const EditorRun& run, const fs::path& directory) {
    return {
        bytes_per_key(run, directory, "empty.txt", run.start_typing, chars_typed,
                      [](int i) { return std::string(1, static_cast<char>('a' + i % 26)); }),
        bytes_per_key(run, directory, "lines.txt", run.to_window_bottom, lines_moved,
                      [&run](int) { return run.line_down; }),
    };
}

fs::path vorn_program() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "vorn"; }

bool vim_installed() { return std::system("command -v vim >/dev/null 2>&1") == 0; }

void BM_WireTypingAndScrolling(benchmark::State& state) {
    const fs::path directory = fs::temp_directory_path() / ("vorn-typing-bench-" + std::to_string(::getpid()));
    fs::create_directories(directory);
    std::ofstream(directory / "keys.txt") << "A013:NL.\nF029@V.\n";
    std::ofstream(directory / "lines.txt") << many_lines();
    const EditorRun vorn{{vorn_program().string()}, "", "\x1b[B", ""};
    const EditorRun vim{{"vim", "-u", "NONE", "-N", "-n", "-i", "NONE"}, "i", "j", "22j"};
    WireFigures ours;
    WireFigures theirs;
    for (auto _ : state) {
        ours = measure(vorn, directory);
        if (vim_installed()) theirs = measure(vim, directory);
        fs::remove(directory / "empty.txt");
    }
    fs::remove_all(directory);
    state.counters["vorn_bytes_per_char"] = ours.per_char;
    state.counters["vorn_bytes_per_line"] = ours.per_line;
    if (theirs.per_char > 0) {
        state.counters["vim_bytes_per_char"] = theirs.per_char;
        state.counters["vim_bytes_per_line"] = theirs.per_line;
        state.counters["char_vorn_over_vim"] = ours.per_char / theirs.per_char;
        state.counters["line_vorn_over_vim"] = ours.per_line / theirs.per_line;
    }
}
BENCHMARK(BM_WireTypingAndScrolling)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vorn
