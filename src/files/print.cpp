// "PR": the current buffer to the printer, a form feed after every 60 lines and at the
// end. The printer is a command, VORNPRINT or else "lpr", started by the shell with the
// text on its standard input; its own output is kept off the editor's screen. The shell
// is given only that setting, never anything typed or held in a buffer.
//
// The text goes to a nameless temporary file first, which becomes the command's standard
// input: writing it never waits for the printer. The editor waits a moment for the command
// to end, to report a printer that failed; one that takes longer (or never reads) goes on
// in the background and editing goes on at once.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "buffer/buffer.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "core/open_file.h"
#include "display/display.h"
#include "files/file_io.h"
#include "files/files.h"
#include "files/print_output.h"

extern char** environ;

namespace vorn {
namespace {

constexpr std::uint8_t form_feed = 12;
constexpr int lines_per_page = 60;
constexpr auto printer_wait = std::chrono::seconds(1);
constexpr auto printer_poll = std::chrono::milliseconds(5);

std::string printer_command() {
    const char* named = std::getenv(std::string(printer_variable).c_str());
    return named != nullptr && *named != '\0' ? named : std::string(default_printer_command);
}

// A nameless file for the printed text, in TMPDIR (or /tmp); none open when none can be
// made.
FileDescriptor create_print_file() {
    std::string name;
    FileDescriptor fd = file_io::create_temporary(temporary_folder(), name);
    if (fd.is_open()) ::unlink(name.c_str());
    return fd;
}

// Starts the printer command reading text (from its start); nothing when it cannot be started.
std::optional<pid_t> start_printer(int text) {
    if (::lseek(text, 0, SEEK_SET) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, text, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const std::string command = printer_command();
    std::string shell_name = "sh";
    std::string option = "-c";
    std::string script = command;
    char* arguments[] = {shell_name.data(), option.data(), script.data(), nullptr};
    pid_t process = -1;
    const int started = ::posix_spawn(&process, "/bin/sh", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return std::nullopt;
    return process;
}

// The exit status of a printer that has ended; nothing while it runs.
std::optional<int> printer_status(pid_t process) {
    int status = 0;
    pid_t ended = 0;
    do {
        ended = ::waitpid(process, &status, WNOHANG);
    } while (ended < 0 && errno == EINTR);
    if (ended == 0) return std::nullopt;
    if (ended < 0) return -1;
    return status;
}

// Whether the printer ended within the wait, and if so, without a fault.
enum class PrinterEnd : std::int8_t { printed, failed, still_running };

PrinterEnd wait_for_printer(pid_t process) {
    const auto deadline = std::chrono::steady_clock::now() + printer_wait;
    for (;;) {
        if (const std::optional<int> status = printer_status(process)) {
            return WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? PrinterEnd::printed : PrinterEnd::failed;
        }
        if (std::chrono::steady_clock::now() >= deadline) return PrinterEnd::still_running;
        std::this_thread::sleep_for(printer_poll);
    }
}

// Printers left running in the background are collected once they have ended.
void collect_finished_printers() {
    std::erase_if(editor.files.background_printers, [](std::int32_t process) { return printer_status(process).has_value(); });
}

// The text of the current buffer, paged, into fd; false when a write failed.
bool write_pages(int fd) {
    TextBuffer& text = *editor.current_text;
    const std::int64_t length = text.length;
    const auto output = std::make_unique<OutputChunks>();
    output->fd = fd;
    seek(text, 1);
    int line = 1;
    for (std::int64_t i = 0; i < length && !output->failed; ++i) {
        const std::uint8_t ch = next_char(text);
        output->put(ch);
        if (ch == newline) {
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
    return output->flush();
}

}  // namespace

void print_command() {
    collect_finished_printers();
    FileDescriptor text = create_print_file();
    if (!text.is_open()) return show_error("Could not open printer file");
    show_message("Printing");
    const std::optional<pid_t> printer = write_pages(text.get()) ? start_printer(text.get()) : std::nullopt;
    text.reset();
    if (!printer) {
        show_message("");
        return show_error("Could not open printer file");
    }
    const PrinterEnd end = wait_for_printer(*printer);
    show_message("");
    // The command starts whether or not it can print; only its end tells.
    if (end == PrinterEnd::failed) return show_error("Could not open printer file");
    if (end == PrinterEnd::still_running) {
        editor.files.background_printers.push_back(*printer);
        show_message("Printing goes on in the background");
    }
}

}  // namespace vorn
