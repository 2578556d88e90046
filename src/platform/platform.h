// The operating system layer: the only code that touches the terminal device, the
// keyboard, signals, the machine's memory size and the end of the process. The program
// links the POSIX implementation; the unit tests link a fake with the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn::platform {

// Terminal output: every byte is written, retrying interrupted and short writes.
void write_terminal(std::string_view bytes);

// Whether the terminal takes UTF-8: the character set of the user's locale (LC_CTYPE from
// the environment). The program's own locale is left as it was.
bool terminal_is_utf8();

// Keyboard: one byte, waiting for it; and whether one is waiting, without waiting.
// read_keyboard_byte returns at once, with nothing, when termination_requested() is or
// becomes set, or a resize notice arrives, while it waits: its caller checks both.
// keyboard_byte_waiting is true after a termination as well, since a read would not wait.
std::optional<std::uint8_t> read_keyboard_byte();
// The same wait, then every byte waiting, up to room, in one read; 0 where
// read_keyboard_byte gives nothing.
std::size_t read_keyboard_bytes(std::uint8_t* into, std::size_t room);
bool keyboard_byte_waiting();
// Waits at most milliseconds for a keyboard byte: true when one is waiting, or when a
// termination or a resize notice arrived meanwhile; false when the time ran out.
bool wait_for_keyboard_byte(std::int64_t milliseconds);
// Waits for a resize notice or a termination, leaving the keyboard's bytes where they are.
void wait_for_signal();

// The terminal's size: what the terminal device says, else the environment's LINES and
// COLUMNS, else 24 rows by 80 columns; each at most 1000.
struct TerminalSize {
    std::int16_t rows = 24;
    std::int16_t columns = 80;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};
TerminalSize terminal_size();
// True once for every change of the terminal's size (SIGWINCH) since the last call.
bool take_resize_notice();

// Terminal modes. Both the keyboard (standard input) and the screen (standard output)
// must be terminals for the editor to run.
bool standard_streams_are_terminals();
// Raw mode: no echo, no line editing, no signal keys, no flow control, no CR to LF,
// no output processing, so that every key byte (^C, ^Z, ^S, ^Q, Return as 13) reaches
// the editor as it was typed. The modes found are kept and put back by
// restore_terminal_modes, at the latest when the process exits.
void enter_raw_mode();
// Puts back the modes enter_raw_mode found; does nothing when they are back already.
void restore_terminal_modes();

// Signals: hang-up and terminate only set the termination flag, a window change only the
// resize notice; a broken pipe is ignored.
void install_signal_handlers();
// A hang-up or terminate signal has arrived, or the keyboard has hung up: the program is
// to end as a fatal error ends it (status 1, journals kept, terminal modes restored).
bool termination_requested();

// Read leases on files opened read-only: while one is held, a program that opens the file
// for writing or truncates it waits until the lease is let go. take_read_lease is false
// when none can be had (the file is not this user's, it is open for writing somewhere, or
// its file system is not a local one, whose leases every writer must break). When another program comes, on_break is called from
// the signal that says so, and must let the lease go (let_lease_go) once it no longer
// needs the file as it is; it may do only what a signal handler may. lease_breaking tells
// whether the lease on fd is being broken. While lease breaks are held (hold_lease_breaks
// (true)), on_break waits; it runs once they are allowed again.
using LeaseBreakHandler = void (*)();
bool take_read_lease(int fd, LeaseBreakHandler on_break);
bool lease_breaking(int fd);
void let_lease_go(int fd);
void hold_lease_breaks(bool hold);

// Physical memory of the machine, in bytes (0 when it cannot be told).
std::int64_t physical_memory_bytes();

[[noreturn]] void exit_program(int status);

}  // namespace vorn::platform
