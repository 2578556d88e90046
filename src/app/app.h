// The program: start-up, the main loop and the end.
#pragma once

#include <span>

namespace vorn {

// The whole run: command line, start-up, main loop, shutdown. Returns the exit status.
int run_editor(std::span<const char* const> arguments);

// Connects the hooks through which the lower folders reach the upper ones: the fatal end's
// work, the journal as the keyboard's byte source, "Working..." and the edit history of the
// store's changes. Start-up calls it first.
void connect_program_hooks();

}  // namespace vorn
