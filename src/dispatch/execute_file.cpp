// "FX": each line of a command file runs as command text.
#include <cstdio>
#include <string>
#include <utility>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "core/regular_file.h"
#include "dispatch/dispatch.h"
#include "display/display.h"
#include "files/files.h"

namespace vorn {

void execute_file_command() {
    get_argument("File: ");
    if (editor.aborted) return;
    std::string contents;
    FileStream file = open_session_file(editor.command.argument_text, contents);
    if (!file) return show_error("Could not find command file");
    // The command text that holds this "FX" goes on from here afterwards; each line of the
    // file runs after the end of it and is taken away again.
    // The file's lines hold their own arguments, also when the name was asked for on the
    // message line (from the menu).
    const bool prompting = std::exchange(editor.prompt_arguments, false);
    const std::int64_t resume = com_buffer.position;
    const std::int64_t start = com_buffer.length + 1;
    std::string line;
    while (!editor.aborted && read_command_line_piece(file.get(), line)) {
        seek(com_buffer, start);
        insert_text(com_buffer, line);
        run_commands(start);
        // All from start on, also what a command of the line added to it ("LK").
        seek(com_buffer, start);
        delete_chars(com_buffer, com_buffer.length - start + 1);
    }
    file.reset();
    seek(com_buffer, resume);
    editor.prompt_arguments = prompting;
}

}  // namespace vorn
