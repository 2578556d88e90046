// The built editor in a pseudo-terminal: a test starts it with its arguments, environment
// and working directory, types bytes at it, waits until it has answered, and reads the
// screen (rendered by libvterm), its exit status and the terminal modes it left behind.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <vector>

#include "vterm_screen.h"

namespace vorn::testing {

using namespace std::chrono_literals;

struct PtyOptions {
    std::string program;                  // path of the program to run
    std::vector<std::string> arguments;   // after the program's own name
    // NAME=value entries over the base environment (PATH, TERM=xterm, HOME set to the
    // working directory, LC_ALL=C.UTF-8 or C as utf8 says, the sanitizers' options with
    // an exit status of their own); an entry replaces the base entry of the same name.
    std::vector<std::string> environment;
    std::string working_directory;        // empty: the test's own
    bool utf8 = true;                     // a UTF-8 terminal, or an 8-bit Latin-1 one
    int rows = 24;
    int columns = 80;
};

// How long the waits wait: `idle` without output while the program sits waiting for
// input counts as quiet; `deadline` is the hard limit of one wait.
struct PtyWait {
    std::chrono::milliseconds idle = 30ms;
    std::chrono::milliseconds deadline = 10s;
};

class PtySession {
public:
    // Starts the program; if it cannot be started, it ends at once with status 127.
    explicit PtySession(PtyOptions options);
    // Kills the program with SIGKILL if it still runs.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Types the bytes, as the keyboard would send them.
    void send(std::string_view bytes);
    // Waits until the program has read everything typed and written nothing for the
    // idle time while it waits for input, or until it has ended. False at the deadline.
    bool wait_quiet(PtyWait wait = {});
    // The same, but whether or not the program has read what was typed: a program that
    // keeps the keys for later sleeps with them unread.
    bool wait_idle(PtyWait wait = {});
    // Waits until the program has ended and its last output is read. False at the deadline.
    bool wait_exit(PtyWait wait = {});

    // Gives the terminal a new size, as a terminal window that is resized does: the
    // program gets SIGWINCH. What it drew before is read first, at the old size; then
    // this waits until the program answers with some output (it must: the size changed).
    void resize(int rows, int columns);

    void send_signal(int signal);   // SIGTERM, SIGHUP, ...
    void kill();                    // SIGKILL, and waits for the end
    // Closes the terminal as a closed terminal window does: the program gets SIGHUP and
    // its reads find the end of input. Nothing more is read from it, and its modes can
    // no longer be told.
    void hang_up();

    bool running();
    // The process id of the program.
    pid_t pid() const { return pid_; }
    // The exit status of a program that ended by itself; nothing while it runs or when a
    // signal ended it.
    std::optional<int> exit_status();
    // The signal that ended the program; 0 when none did.
    int end_signal();

    // The pseudo-terminal's modes now, and whether they are those it had before the
    // program started (echo, line editing, signals, flow control, CR and output handling,
    // the control characters): after the end, whether the program restored them.
    termios terminal_modes() const;
    bool terminal_modes_restored() const;

    // The screen as libvterm shows it. Rows and columns count from 1; row() drops
    // trailing blanks, screen_text() is every row so, one per line.
    const VtermScreen& screen() const { return screen_; }
    std::string row(int row) const;
    std::string screen_text() const;
    int rendition(int row, int column) const { return screen_.rendition(row, column); }
    int cursor_row() const { return screen_.cursor_row(); }
    int cursor_column() const { return screen_.cursor_column(); }
    // Every byte the program wrote.
    const std::string& output() const { return output_; }
    // Whether the text stood in a row of the screen at some moment, such as a message
    // that a later one replaced.
    bool was_shown(std::string_view text) const;

private:
    bool read_output();
    bool reap();
    bool wait_idle(PtyWait wait, bool everything_read);
    bool sleeping() const;
    bool waiting_for_input() const;
    std::int64_t bytes_read_by_program() const;
    bool typing_reached_program();

    VtermScreen screen_;
    std::string output_;
    int master_ = -1;
    int slave_ = -1;   // kept open so the modes can be read after the program's end
    pid_t pid_ = -1;
    int wait_status_ = 0;
    bool ended_ = false;
    termios start_modes_{};
    bool utf8_;
    std::chrono::steady_clock::time_point last_activity_;
    // What was typed last: when, and how much the program had read by then. Until the
    // program shows that it has it, it cannot be quiet.
    std::chrono::steady_clock::time_point typed_at_;
    std::int64_t read_before_typing_ = 0;
    bool typing_unseen_ = false;
};

}  // namespace vorn::testing
