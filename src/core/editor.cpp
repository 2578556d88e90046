// Start-up, the main loop, the orderly end and the fatal end.
#include <string>

#include "core/core.h"
#include "platform/platform.h"

namespace vorn {

EditorState editor;

void fatal_error(std::string_view text) {
    std::string message = "\x1b[1;1H\aFatal Vorn error: ";
    message += text;
    message += ": Session aborted";
    platform::write_terminal(message);
    platform::exit_program(1);
}

int run_editor(std::span<const char* const> arguments) {
    read_command_line(arguments);
    editor.running = false;
    while (editor.running) {
    }
    return 0;
}

}  // namespace vorn
