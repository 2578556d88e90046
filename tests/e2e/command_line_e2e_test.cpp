// The built editor's command line, before it needs a terminal: the answers of --help and
// --version, "--" before a file name, and the fatal end of a bad argument, each with its
// exit status and its bytes, once into a pipe and once on a terminal.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

#include "pty_keys.h"
#include "pty_session.h"
#include "pty_workdir.h"

namespace vorn::testing {
namespace {

struct ProcessResult {
    std::string output;
    int status;
};

ProcessResult run_vorn(const std::string& arguments) {
    const std::string command = std::string(VORN_BINARY) + " " + arguments + " </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ProcessResult run{"", -1};
    std::array<char, 256> chunk{};
    for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;)
        run.output.append(chunk.data(), got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The editor on a terminal: what it wrote until it ended, and how it ended.
ProcessResult run_on_terminal(std::vector<std::string> arguments) {
    PtyOptions options;
    options.program = VORN_BINARY;
    options.arguments = std::move(arguments);
    PtySession session(options);
    EXPECT_TRUE(session.wait_exit());
    EXPECT_TRUE(session.terminal_modes_restored());
    return {session.output(), session.exit_status().value_or(-1)};
}

const std::string usage =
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

// A terminal ends each line with CR LF where the program wrote LF.
std::string as_on_terminal(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        if (c == '\n') shown += '\r';
        shown += c;
    }
    return shown;
}

struct Answer {
    std::vector<std::string> arguments;
    std::string output;  // as written into a pipe
    int status;
    bool fatal;  // on a terminal the fatal message starts at the top left, after the bell
};

const std::vector<Answer>& answers() {
    static const std::vector<Answer> table = {
        {{"--help"}, usage, 0, false},
        {{"--version"}, "Vorn 1.1(18) Linux\n", 0, false},
        {{"notes.txt", "--version"}, "Vorn 1.1(18) Linux\n", 0, false},
        {{"--bogus"}, "Fatal Vorn error: Illegal argument: Session aborted\n", 1, true},
        {{"-h"}, "Fatal Vorn error: Illegal argument: Session aborted\n", 1, true},
        {{"-0"}, "Fatal Vorn error: Illegal argument: Session aborted\n", 1, true},
        {{"--", "-a", "-b", "-c"}, "Fatal Vorn error: Too many file arguments: Session aborted\n", 1, true},
        {{"a", "b", "c"}, "Fatal Vorn error: Too many file arguments: Session aborted\n", 1, true},
    };
    return table;
}

std::string joined(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& a : arguments) line += (line.empty() ? "" : " ") + a;
    return line;
}

TEST(CommandLineEndToEnd, AnswersIntoAPipeArePlainText) {
    for (const Answer& answer : answers()) {
        SCOPED_TRACE(joined(answer.arguments));
        const ProcessResult run = run_vorn(joined(answer.arguments));
        EXPECT_EQ(run.output, answer.output);
        EXPECT_EQ(run.status, answer.status);
    }
}

TEST(CommandLineEndToEnd, AnswersOnATerminalLeaveItsModesAsTheyWere) {
    for (const Answer& answer : answers()) {
        SCOPED_TRACE(joined(answer.arguments));
        const ProcessResult run = run_on_terminal(answer.arguments);
        const std::string expected = (answer.fatal ? "\x1b[1;1H\a" : "") + as_on_terminal(answer.output);
        EXPECT_EQ(run.output, expected);
        EXPECT_EQ(run.status, answer.status);
    }
}

TEST(CommandLineEndToEnd, TwoDashesOpenAFileWhoseNameBeginsWithADash) {
    WorkDirectory work;
    work.write("-notes.txt", "dashed\n");
    PtyOptions options;
    options.program = VORN_BINARY;
    options.arguments = {"--", "-notes.txt"};
    options.environment = {std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt"};
    options.working_directory = work.path().string();
    PtySession session(options);
    ASSERT_TRUE(session.wait_quiet());
    EXPECT_NE(session.row(1).find("File: -notes.txt"), std::string::npos);
    EXPECT_EQ(session.row(12), "dashed");
    session.send(key_bytes("<C-q>"));
    EXPECT_TRUE(session.wait_exit());
    EXPECT_EQ(session.exit_status(), 0);
}

}  // namespace
}  // namespace vorn::testing
