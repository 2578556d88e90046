// The operating system layer: the only code that touches the terminal device, the
// keyboard, signals, the machine's memory size and the end of the process. The program
// links the POSIX implementation; the unit tests link a fake with the same functions.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn::platform {

// Terminal output: every byte is written, retrying interrupted and short writes.
void write_terminal(std::string_view bytes);

// Whether the terminal takes UTF-8: the character set of the user's locale (LC_CTYPE from
// the environment). The program's own locale is left as it was.
bool terminal_is_utf8();

// Keyboard: one byte, waiting for it; and whether one is waiting, without waiting.
std::uint8_t read_keyboard_byte();
bool keyboard_byte_waiting();

// Physical memory of the machine, in bytes (0 when it cannot be told).
std::int64_t physical_memory_bytes();

[[noreturn]] void exit_program(int status);

}  // namespace vorn::platform
