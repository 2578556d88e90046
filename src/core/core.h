// The bottom of the editor: the command line and the fatal end, which every folder may
// reach.
#pragma once

#include <span>
#include <string_view>

#include "core/editor_state.h"

namespace vorn {

// The version shown in the start-up banner.
inline constexpr std::string_view version_text = "1.1(18) Linux";

// Reads the command line (the program's own name excluded) into the editor state.
// A bad start line, an unknown option or a third file name is a fatal error; "--help"
// and "--version" write their answer and end the program with status 0.
void read_command_line(std::span<const char* const> arguments);

// Writes "Fatal Vorn error: <text>: Session aborted" on a line of its own (at the top
// left of a terminal, as plain text elsewhere), empties the buffers, keeps the journals
// for recovery and ends the program with status 1. The writing, emptying and keeping are
// the fatal end hook's, which start-up connects; without it the terminal modes are
// restored and the program ends all the same.
[[noreturn]] void fatal_error(std::string_view text);

// The work of the fatal end above the bottom layer; called once, however many faults
// follow. Returns the previous hook.
using FatalEndHook = void (*)(std::string_view text);
FatalEndHook set_fatal_end_hook(FatalEndHook hook);

}  // namespace vorn
