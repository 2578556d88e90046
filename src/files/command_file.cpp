// The reading of text files that help and command files share (a CR LF pair is one line
// feed, a Ctrl-Z ends the file).
#include <cstdio>
#include <string>
#include <utility>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "core/regular_file.h"
#include "display/display.h"
#include "files/files.h"

namespace vorn {
int read_text_char(std::FILE* file) {
    const int ch = std::fgetc(file);
    if (ch == end_of_file_mark) {
        // Put back, so that every later read meets it again, also on a pipe.
        std::ungetc(ch, file);
        return EOF;
    }
    if (ch == '\r') {
        const int next = std::fgetc(file);
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, file);
    }
    return ch;
}

bool read_command_line_piece(std::FILE* file, std::string& line) {
    line.clear();
    for (std::size_t taken = 0; taken < command_line_piece; ++taken) {
        const int ch = read_text_char(file);
        if (ch == EOF) return taken > 0;
        if (ch == '\n') return true;
        line.push_back(static_cast<char>(ch));
    }
    return true;
}

}  // namespace vorn
