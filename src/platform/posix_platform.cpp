// POSIX implementation of the operating system layer.
#include "platform/platform.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <termios.h>
#include <unistd.h>

namespace vorn::platform {
namespace {

volatile std::sig_atomic_t termination_flag = 0;
volatile std::sig_atomic_t resize_flag = 0;

termios modes_found{};      // the keyboard's modes before enter_raw_mode
bool raw_mode_on = false;   // modes_found is still to be put back

// Each signal that a wait must end on also puts a byte into this pipe, so that a wait is a
// single poll of the keyboard and the pipe: a signal that comes just before the poll has
// left its byte there and the poll returns at once.
int signal_pipe[2] = {-1, -1};

void wake_waits() {
    const int saved = errno;
    const char byte = 0;
    if (signal_pipe[1] >= 0) static_cast<void>(::write(signal_pipe[1], &byte, 1));
    errno = saved;
}

void note_termination(int /*signal*/) {
    termination_flag = 1;
    wake_waits();
}
void note_resize(int /*signal*/) {
    resize_flag = 1;
    wake_waits();
}

void open_signal_pipe() {
    if (signal_pipe[0] >= 0 || ::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) == 0) return;
    signal_pipe[0] = signal_pipe[1] = -1;  // waits then end on the signal's EINTR alone
}

// The pipe's bytes say only that the flags were set; the flags themselves are read.
void empty_signal_pipe() {
    char bytes[64];
    while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

// The last wait found a keyboard byte that no read has taken yet: the next read need not
// wait for it again.
bool keyboard_ready = false;

bool signal_noted() { return termination_flag != 0 || resize_flag != 0; }

// A size from the environment: a positive number, else 0.
std::int16_t size_from_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return 0;
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    return end != value && *end == '\0' && n > 0 && n <= 1000 ? static_cast<std::int16_t>(n) : 0;
}

void set_modes(const termios& modes) {
    // TCSADRAIN: what the editor wrote last (a fatal message) is shown under the modes
    // it was written for.
    while (::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) != 0 && errno == EINTR) {
    }
}

// Waits, in one poll, until the keyboard has a byte (when with_keyboard) or a termination
// or resize signal arrives, or the timeout (in milliseconds; -1: none) runs out; true when
// the keyboard has a byte.
bool wait_for_keyboard(bool with_keyboard, int timeout = -1) {
    if (signal_noted()) return false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout);
    pollfd fds[2] = {{signal_pipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    int polled = 0;
    // A signal that no wait ends on (a lease break) only interrupts the poll: it goes on
    // for the time that is left.
    while ((polled = ::poll(fds, with_keyboard ? 2 : 1, timeout)) < 0 && errno == EINTR && !signal_noted()) {
        if (timeout > 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            timeout = static_cast<int>(std::max<std::int64_t>(0, left));
        }
    }
    if (polled < 0) return errno != EINTR;  // the keyboard is gone: the read finds out
    if (fds[0].revents != 0) empty_signal_pipe();
    keyboard_ready = with_keyboard && fds[1].revents != 0;
    return keyboard_ready;
}

}  // namespace

void write_terminal(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // the terminal is gone; nothing can report it
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool terminal_is_utf8() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current != nullptr ? current : "C";
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const char* codeset = ::nl_langinfo(CODESET);
        utf8 = codeset != nullptr &&
               (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    return utf8;
}

std::size_t read_keyboard_bytes(std::uint8_t* into, std::size_t room) {
    while (!signal_noted()) {
        if (!keyboard_ready && !wait_for_keyboard(true)) continue;
        keyboard_ready = false;
        const ssize_t got = ::read(STDIN_FILENO, into, room);
        if (got > 0) return static_cast<std::size_t>(got);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // End of input or a read error: the terminal has hung up, as SIGHUP would say.
        termination_flag = 1;
    }
    return 0;
}

std::optional<std::uint8_t> read_keyboard_byte() {
    std::uint8_t byte = 0;
    if (read_keyboard_bytes(&byte, 1) == 0) return std::nullopt;
    return byte;
}

void wait_for_signal() {
    while (!signal_noted()) wait_for_keyboard(false);
}

bool wait_for_keyboard_byte(std::int64_t milliseconds) {
    const auto timeout = static_cast<int>(std::clamp<std::int64_t>(milliseconds, 0, 1'000'000'000));
    return wait_for_keyboard(true, timeout) || signal_noted();
}

TerminalSize terminal_size() {
    TerminalSize size;
    winsize told{};
    const bool known = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &told) == 0;
    const auto pick = [](unsigned short device, const char* variable, std::int16_t fallback) {
        if (device > 0 && device <= 1000) return static_cast<std::int16_t>(device);
        const std::int16_t from_environment = size_from_environment(variable);
        return from_environment > 0 ? from_environment : fallback;
    };
    size.rows = pick(known ? told.ws_row : 0, "LINES", size.rows);
    size.columns = pick(known ? told.ws_col : 0, "COLUMNS", size.columns);
    return size;
}

bool take_resize_notice() {
    if (resize_flag == 0) return false;
    resize_flag = 0;
    return true;
}

bool keyboard_byte_waiting() {
    if (termination_flag != 0 || keyboard_ready) return true;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool standard_streams_are_terminals() {
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

void enter_raw_mode() {
    termios modes{};
    if (::tcgetattr(STDIN_FILENO, &modes) != 0) return;
    if (!raw_mode_on) {
        modes_found = modes;
        raw_mode_on = true;
        static const bool restored_at_exit = std::atexit(restore_terminal_modes) == 0;
        static_cast<void>(restored_at_exit);
    }
    modes.c_lflag &= ~tcflag_t{ECHO | ICANON | ISIG | IEXTEN};
    // INLCR, IGNCR and ISTRIP would change or drop key bytes as well.
    modes.c_iflag &= ~tcflag_t{IXON | ICRNL | INLCR | IGNCR | ISTRIP};
    modes.c_oflag &= ~tcflag_t{OPOST};
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    set_modes(modes);
}

void restore_terminal_modes() {
    if (!raw_mode_on) return;
    raw_mode_on = false;
    set_modes(modes_found);
}

void install_signal_handlers() {
    open_signal_pipe();
    struct sigaction action{};
    action.sa_handler = note_termination;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a waiting read must return and see the flag
    ::sigaction(SIGHUP, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    action.sa_handler = note_resize;
    ::sigaction(SIGWINCH, &action, nullptr);
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
    // A file size limit met while saving is a failed write that the save reports, not
    // the end of the editor.
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool termination_requested() { return termination_flag != 0; }

namespace {
LeaseBreakHandler lease_break_handler = nullptr;

// Whose leases every writer must break: local file systems. A network or user-space file
// system can be written by others without this machine's kernel knowing.
bool leases_cover_writers(int fd) {
    constexpr std::array<long, 5> local = {0xEF53 /* ext2-4 */, 0x58465342 /* xfs */, 0x9123683E /* btrfs */,
                                           0x01021994 /* tmpfs */, static_cast<long>(0xF2F52010) /* f2fs */};
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && std::find(local.begin(), local.end(), static_cast<long>(fs.f_type)) != local.end();
}

void note_lease_break(int /*signal*/) {
    const int saved = errno;
    if (lease_break_handler != nullptr) lease_break_handler();
    errno = saved;
}
}  // namespace

bool take_read_lease(int fd, LeaseBreakHandler on_break) {
    // A writer that waits on the lease is not an error of this program's calls: they go on.
    static const bool handler_installed = [] {
        struct sigaction action{};
        action.sa_handler = note_lease_break;
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        return ::sigaction(SIGIO, &action, nullptr) == 0;
    }();
    lease_break_handler = on_break;
    return handler_installed && leases_cover_writers(fd) && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
}

// While a lease is being broken it says what it is to become: none.
bool lease_breaking(int fd) { return ::fcntl(fd, F_GETLEASE) == F_UNLCK; }

void let_lease_go(int fd) { ::fcntl(fd, F_SETLEASE, F_UNLCK); }

void hold_lease_breaks(bool hold) {
    sigset_t lease_signal;
    ::sigemptyset(&lease_signal);
    ::sigaddset(&lease_signal, SIGIO);
    ::sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &lease_signal, nullptr);
}

std::int64_t physical_memory_bytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return 0;
    return static_cast<std::int64_t>(pages) * page_size;
}

void exit_program(int status) { std::exit(status); }

}  // namespace vorn::platform
