// The fake operating system layer the unit tests link: keyboard bytes come from what a
// test typed, terminal output is captured, and the end of the program is an exception.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::fake_platform {

// Thrown by platform::exit_program so that a test can see a fatal end.
struct ProgramExit {
    int status;
};

void reset();                          // no typed bytes, no output, default memory
void type(std::string_view bytes);     // queue keyboard bytes
std::size_t unread_key_bytes();
// How many of the typed bytes one read may give (1 after reset): more lets a test see keys
// typed ahead of the one being handled.
void set_keys_per_read(std::size_t n);
std::string take_output();             // the terminal bytes written since the last take
void set_physical_memory(std::int64_t bytes);
void set_terminal_utf8(bool utf8);     // what terminal_is_utf8 answers; false after reset

// Terminal modes and signals. After reset both streams are terminals, the modes are
// the normal ones, no handlers are installed and no termination is requested.
void set_standard_streams_terminals(bool terminals);
bool raw_mode_on();                    // enter_raw_mode called and not yet restored
bool signal_handlers_installed();
void request_termination();            // as if SIGTERM had arrived

// The terminal's size: 24 by 80 after reset. resize changes it and sends the resize
// notice at once, as SIGWINCH would; resize_while_waiting does so only when the editor
// next waits for a signal (it waits so while the terminal is too small).
void resize(std::int16_t rows, std::int16_t columns);
void resize_while_waiting(std::int16_t rows, std::int16_t columns);

// Read leases: none is granted after reset. grant_leases(true) grants every lease asked
// for; break_leases breaks every lease held, as another program opening the files for
// writing would, and calls the break handler unless breaks are held (then it runs once
// they are allowed). leases_held counts the leases not yet let go.
void grant_leases(bool grant);
void break_leases();
std::size_t leases_held();

}  // namespace vorn::fake_platform
