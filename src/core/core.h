// The editor's frame: command line, start-up, main loop, the two ways to end.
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
// for recovery and ends the program with status 1.
[[noreturn]] void fatal_error(std::string_view text);

// "X": save the current buffer and leave; "Q": leave without saving. Both ask first
// when a main buffer holds unsaved changes.
void exit_command();
void quit_command();

// The whole run: command line, start-up, main loop, shutdown. Returns the exit status.
int run_editor(std::span<const char* const> arguments);

}  // namespace vorn
