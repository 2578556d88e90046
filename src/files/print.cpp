// "PR": the current buffer to the printer, a form feed after every 60 lines and at the
// end. The printer is a command, VORNPRINT or else "lpr", started by the shell with the
// text on its standard input; its own output is kept off the editor's screen. The shell
// is given only that setting, never anything typed or held in a buffer.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "files/files.h"
#include "files/print_output.h"

extern char** environ;

namespace vorn {
namespace {

constexpr std::uint8_t line_feed = 10;
constexpr std::uint8_t form_feed = 12;
constexpr std::uint8_t carriage_return = 13;
constexpr int lines_per_page = 60;

struct Printer {
    pid_t process = -1;
    int input = -1;  // the write end of the printer command's standard input
};

std::string printer_command() {
    const char* named = std::getenv(std::string(printer_variable).c_str());
    return named != nullptr && *named != '\0' ? named : std::string(default_printer_command);
}

// Starts the printer command; nothing when it cannot be started.
std::optional<Printer> open_printer() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const std::string command = printer_command();
    std::string shell_name = "sh";
    std::string option = "-c";
    std::string script = command;
    char* arguments[] = {shell_name.data(), option.data(), script.data(), nullptr};
    Printer printer;
    const int started = ::posix_spawn(&printer.process, "/bin/sh", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (started != 0) {
        ::close(ends[1]);
        return std::nullopt;
    }
    printer.input = ends[1];
    return printer;
}

// Ends the printer's input and waits for it; true when it printed without a fault.
bool close_printer(const Printer& printer) {
    ::close(printer.input);
    int status = 0;
    while (::waitpid(printer.process, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void print_command() {
    const std::optional<Printer> printer = open_printer();
    if (!printer) return show_error("Could not open printer file");
    TextBuffer& text = *editor.current_text;
    const std::int64_t length = text.length;
    show_message("Printing");
    const auto output = std::make_unique<OutputChunks>();
    output->fd = printer->input;
    seek(text, 1);
    int line = 1;
    for (std::int64_t i = 0; i < length && !output->failed; ++i) {
        const std::uint8_t ch = next_char(text);
        output->put(ch);
        if (ch == line_feed) {
            if (++line > lines_per_page) {
                output->put(form_feed);
                line = 1;
            }
        } else if (ch == form_feed) {
            output->put(carriage_return);
            line = 1;
        }
    }
    output->put(form_feed);
    output->flush();
    const bool printed = close_printer(*printer);
    show_message("");
    // The command starts whether or not it can print; only its end tells.
    if (!printed) show_error("Could not open printer file");
}

}  // namespace vorn
