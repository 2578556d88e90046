// The command line: an optional start line ("-" and digits) and up to two file names,
// both for MAIN1: the first is read, the second, if given, receives the saves. "--help"
// and "--version" answer on standard output and end the program before the terminal is
// touched; after "--" every argument is a file name, also one that begins with "-".
#include <cstdint>
#include <string>
#include <string_view>

#include "core/core.h"
#include "platform/platform.h"

namespace vorn {
namespace {

constexpr std::string_view usage_text =
    "Usage: vorn [-LINE] [FILE [OUTPUT]]\n"
    "       vorn --help | --version\n"
    "Edit FILE (a new file when there is none yet); saves go to OUTPUT when it is given.\n"
    "  -LINE      start on line LINE (1 to 2147483647)\n"
    "  --         what follows is a file name, also when it begins with \"-\"\n"
    "  --help     show this text and leave\n"
    "  --version  show the version and leave\n"
    "Keys: F1 is the prefix key. F2 help, ^S save, ^X save and leave, ^Q leave,\n"
    "Esc Esc or ^C cancels a prompt. The environment: VORNKEYS, VORNCOMMAND,\n"
    "VORNHELP, VORNMEM, VORNPRINT. The manual: man vorn.\n";

[[noreturn]] void answer_and_leave(std::string_view text) {
    platform::write_terminal(text);
    platform::exit_program(0);
}

// A start line is 1 to 2147483647: a value that would not fit is as illegal as a
// non-digit, rather than a line number that wrapped round.
std::int32_t parse_start_line(std::string_view digits) {
    std::int64_t line = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') fatal_error("Illegal argument");
        line = line * 10 + (c - '0');
        if (line > INT32_MAX) fatal_error("Illegal argument");
    }
    if (line == 0) fatal_error("Illegal argument");
    return static_cast<std::int32_t>(line);
}

void take_option(std::string_view option) {
    if (option == "--help") answer_and_leave(usage_text);
    if (option == "--version") answer_and_leave("Vorn " + std::string(version_text) + "\n");
    editor.start_line = parse_start_line(option.substr(1));
}

}  // namespace

void read_command_line(std::span<const char* const> arguments) {
    int file_names = 0;
    bool options_ended = false;
    MainBufferState& main1 = editor.buffers[0];
    for (const char* argument : arguments) {
        const std::string_view text(argument);
        if (!options_ended && text == "--") {
            options_ended = true;
        } else if (!options_ended && text.starts_with('-')) {
            take_option(text);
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
