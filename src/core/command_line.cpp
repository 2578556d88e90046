// The command line: an optional start line ("-" and digits) and up to two file names,
// both for MAIN1: the first is read, the second, if given, receives the saves.
#include <cstdint>
#include <string_view>

#include "core/core.h"

namespace vorn {
namespace {

// A start line is 1 to 32767: a value that would not fit the 16-bit start line is as
// illegal as a non-digit, rather than a line number that wrapped round.
std::int16_t parse_start_line(std::string_view digits) {
    std::int32_t line = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') fatal_error("Illegal argument");
        line = line * 10 + (c - '0');
        if (line > INT16_MAX) fatal_error("Illegal argument");
    }
    if (line == 0) fatal_error("Illegal argument");
    return static_cast<std::int16_t>(line);
}

}  // namespace

void read_command_line(std::span<const char* const> arguments) {
    int file_names = 0;
    MainBufferState& main1 = editor.buffers[0];
    for (const char* argument : arguments) {
        const std::string_view text(argument);
        if (text.starts_with('-')) {
            editor.start_line = parse_start_line(text.substr(1));
        } else if (file_names == 0) {
            main1.input_name = main1.output_name = text;
            ++file_names;
        } else if (file_names == 1) {
            main1.output_name = text;
            ++file_names;
        } else {
            fatal_error("Too many file arguments");
        }
    }
}

}  // namespace vorn
