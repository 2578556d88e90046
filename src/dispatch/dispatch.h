// The top of the command language: the command table that names every handler, the
// interpreter's loop over the elements of command text, the handling of each key of the
// main loop, the menus and the commands that only run other commands or end the session.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vorn {

// --- The interpreter ------------------------------------------------------------------

// Interprets the command text of COM from start until the end of COM, a ")" at its own
// level, or the abort flag. Reentrant: repetitions and command files call it again.
void run_commands(std::int64_t start);

// ":" has been read: reads the command name from COM and runs its handler once, keeping
// the last command record.
void execute_command();

// --- The command table ----------------------------------------------------------------

using CommandHandler = void (*)();
struct CommandEntry {
    std::string_view name;   // 1 to 4 upper-case letters
    CommandHandler handler;  // reads its parameters from editor and the command text
};

// The rows in their defined order (the first equal name wins).
std::span<const CommandEntry> command_entries();
// The row whose name equals name exactly; nullptr when there is none.
const CommandEntry* find_command(std::string_view name);

// --- Keys of the main loop ------------------------------------------------------------

// One step of the main loop: reads a key (with a count after the prefix key) and inserts
// it or runs its definition.
void handle_key();

// Gathers the definition of key k (looked up by the flags read_key left), and of every
// continuation key while a definition is incomplete, expands its prompts, runs it, and
// empties COM whatever happened.
void run_key(std::int16_t key);

// --- Commands that run other commands or end the session ---------------------------

// "CM": the main menu, with string arguments asked for on the message line while it runs;
// afterwards row 23 is the separator bar again. "Quit" leaves the abort flag set.
void command_menu();

void execute_file_command();  // "FX": each line of a command file as command text

// "X": save the current buffer and leave; "Q": leave without saving. Both ask first
// when a main buffer holds unsaved changes.
void exit_command();
void quit_command();

}  // namespace vorn
