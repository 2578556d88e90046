#include "pty_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <utmp.h>

namespace vorn::testing {
namespace {

using Clock = std::chrono::steady_clock;

// While a wait is on, the program's end is noticed within this time: the parent keeps the
// terminal's other side open, so the end shows on the terminal only as silence.
constexpr auto poll_step = 5ms;
// Longest wait for a sign that typed bytes reached a program that neither answers nor
// reads where it can be seen (a program started through a shell).
constexpr auto typing_grace = 1s;

constexpr int sanitizer_exit_status = 66;

std::vector<std::string> child_environment(const PtyOptions& options) {
    std::string home = options.working_directory;
    if (home.empty()) {
        std::array<char, 4096> here{};
        if (::getcwd(here.data(), here.size()) != nullptr) home = here.data();
    }
    std::vector<std::string> entries = {
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "TERM=xterm",
        "HOME=" + home,
        options.utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C",
    };
    // A sanitizer's report in a sanitized build ends the program with a status of its
    // own, which no test takes for the editor's fatal status 1.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* inherited = std::getenv(name);
        entries.push_back(std::string(name) + "=" + (inherited != nullptr ? std::string(inherited) + ":" : "") +
                          "exitcode=" + std::to_string(sanitizer_exit_status));
    }
    for (const std::string& entry : options.environment) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(entries, [&](const std::string& e) { return e.starts_with(name); });
        entries.push_back(entry);
    }
    return entries;
}

std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

void write_all_to_stderr(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void start_child(int slave, const char* directory, char* const* argv, char* const* envp) {
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int number : {SIGHUP, SIGTERM, SIGINT, SIGPIPE, SIGCHLD}) ::signal(number, SIG_DFL);
    if (::login_tty(slave) != 0) ::_exit(127);
    if (directory[0] != '\0' && ::chdir(directory) != 0) {
        write_all_to_stderr("cannot enter the working directory\r\n");
        ::_exit(127);
    }
    ::execve(argv[0], argv, envp);
    write_all_to_stderr("cannot start the program\r\n");
    ::_exit(127);
}

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

}  // namespace

PtySession::PtySession(PtyOptions options) : screen_(options.rows, options.columns), utf8_(options.utf8) {
    screen_.set_utf8(utf8_);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
        throw std::system_error(errno, std::generic_category(), "openpty");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::tcgetattr(slave_, &start_modes_);

    std::vector<std::string> arguments = {options.program};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environment = child_environment(options);
    const std::vector<char*> argv = c_strings(arguments);
    const std::vector<char*> envp = c_strings(environment);

    pid_ = ::fork();
    if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid_ == 0) start_child(slave_, options.working_directory.c_str(), argv.data(), envp.data());
    last_activity_ = Clock::now();
}

PtySession::~PtySession() {
    if (!reap()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &wait_status_, 0);
    }
    ::close(master_);
    ::close(slave_);
}

bool PtySession::read_output() {
    bool got_any = false;
    std::array<char, 4096> chunk{};
    for (;;) {
        const ssize_t got = ::read(master_, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got_any;
        const std::string_view bytes(chunk.data(), static_cast<std::size_t>(got));
        output_.append(bytes);
        screen_.feed(bytes);
        got_any = true;
    }
}

bool PtySession::reap() {
    if (!ended_ && ::waitpid(pid_, &wait_status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
}

// Sleeping, and nothing typed is left unread: the program waits for the keyboard.
bool PtySession::sleeping() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name_end = line.rfind(')');
    return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'S';
}

bool PtySession::waiting_for_input() const {
    int unread = 0;
    return sleeping() && ::ioctl(slave_, FIONREAD, &unread) == 0 && unread == 0;
}

// All the program has read so far, from the terminal and from files; -1 when unknown.
std::int64_t PtySession::bytes_read_by_program() const {
    std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
    std::string name;
    std::int64_t count = 0;
    while (io >> name >> count)
        if (name == "rchar:") return count;
    return -1;
}

// The terminal hands typed bytes to the program's side through a kernel worker, so for a
// while after typing nothing is unread on that side although the program has not had the
// bytes yet; on a loaded machine that takes longer than the idle time. The typing has
// reached the program once it answered, or read, or the bytes wait unread on its side.
bool PtySession::typing_reached_program() {
    if (!typing_unseen_) return true;
    int unread = 0;
    const std::int64_t read_now = bytes_read_by_program();
    if ((::ioctl(slave_, FIONREAD, &unread) == 0 && unread > 0) || read_now > read_before_typing_ ||
        Clock::now() - typed_at_ >= typing_grace)
        typing_unseen_ = false;
    return !typing_unseen_;
}

void PtySession::resize(int rows, int columns) {
    read_output();
    screen_.resize(rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // The kernel sends SIGWINCH to the terminal's foreground process group.
    if (::ioctl(master_, TIOCSWINSZ, &size) != 0) ADD_FAILURE() << "cannot resize: " << std::strerror(errno);
    // The program sleeps with nothing unread until the signal reaches it, which looks
    // quiet: wait for its first answer, so that a wait_quiet after this one waits for the
    // rest.
    const auto deadline = Clock::now() + PtyWait{}.deadline;
    while (!read_output() && !reap() && Clock::now() < deadline) {
        pollfd fd{master_, POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(poll_step.count()));
    }
    last_activity_ = Clock::now();
}

void PtySession::send(std::string_view bytes) {
    const auto deadline = Clock::now() + PtyWait{}.deadline;
    if (!typing_unseen_) {
        typed_at_ = Clock::now();
        read_before_typing_ = bytes_read_by_program();
        typing_unseen_ = !bytes.empty();
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(master_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            ADD_FAILURE() << "cannot type at the program: " << std::strerror(errno);
            return;
        }
        // The program has not read what was typed before: take its output meanwhile, so
        // that neither side waits for the other.
        if (Clock::now() >= deadline || reap()) {
            ADD_FAILURE() << "the program does not read what is typed";
            return;
        }
        pollfd fd{master_, POLLIN | POLLOUT, 0};
        ::poll(&fd, 1, static_cast<int>(poll_step.count()));
        read_output();
    }
    last_activity_ = Clock::now();
}

bool PtySession::wait_quiet(PtyWait wait) { return wait_idle(wait, true); }

bool PtySession::wait_idle(PtyWait wait) { return wait_idle(wait, false); }

bool PtySession::wait_idle(PtyWait wait, bool everything_read) {
    const auto deadline = Clock::now() + wait.deadline;
    for (;;) {
        if (read_output()) {
            last_activity_ = Clock::now();
            typing_unseen_ = false;
        }
        if (reap()) return wait_exit(wait);
        const auto now = Clock::now();
        if (now - last_activity_ >= wait.idle && typing_reached_program() &&
            (everything_read ? waiting_for_input() : sleeping())) {
            if (!read_output()) return true;
            last_activity_ = Clock::now();
            continue;
        }
        if (now >= deadline) return false;
        pollfd fd{master_, POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(poll_step.count()));
    }
}

bool PtySession::wait_exit(PtyWait wait) {
    const auto deadline = Clock::now() + wait.deadline;
    while (!reap()) {
        if (Clock::now() >= deadline) return false;
        pollfd fd{master_, POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(poll_step.count()));
        read_output();
    }
    // What it wrote just before its end may still be on the way through the terminal.
    for (;;) {
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(wait.idle.count())) <= 0 || !read_output()) return true;
    }
}

void PtySession::send_signal(int signal) {
    if (!reap()) ::kill(pid_, signal);
}

void PtySession::kill() {
    if (reap()) return;
    ::kill(pid_, SIGKILL);
    wait_exit();
}

void PtySession::hang_up() {
    read_output();
    ::close(master_);
    master_ = -1;
    // The slave kept open here would keep the terminal alive.
    ::close(slave_);
    slave_ = -1;
}

bool PtySession::running() { return !reap(); }

std::optional<int> PtySession::exit_status() {
    if (!reap() || !WIFEXITED(wait_status_)) return std::nullopt;
    return WEXITSTATUS(wait_status_);
}

int PtySession::end_signal() {
    if (!reap() || !WIFSIGNALED(wait_status_)) return 0;
    return WTERMSIG(wait_status_);
}

termios PtySession::terminal_modes() const {
    termios modes{};
    ::tcgetattr(slave_, &modes);
    return modes;
}

bool PtySession::terminal_modes_restored() const { return same_modes(terminal_modes(), start_modes_); }

std::string PtySession::row(int row) const {
    std::string text = screen_.row_text(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool PtySession::was_shown(std::string_view text) const {
    // The output again, a byte at a time: a text is complete in its row just after its
    // last character was written, and the cursor is in that row then.
    VtermScreen replay(screen_.rows(), screen_.columns());
    replay.set_utf8(utf8_);
    for (std::size_t i = 0; i < output_.size(); ++i) {
        replay.feed(std::string_view(output_).substr(i, 1));
        if (replay.row_text(replay.cursor_row()).find(text) != std::string::npos) return true;
    }
    return false;
}

std::string PtySession::screen_text() const {
    std::string text;
    for (int r = 1; r <= screen_.rows(); ++r) text += row(r) + '\n';
    return text;
}

}  // namespace vorn::testing
