// One runner for every end-to-end case under cases/. A case is a directory:
//   args          the command line, one argument per line (none when absent)
//   env           NAME=value lines added to the environment
//   keys          keystrokes, written as pty_keys.h describes, typed once start-up is quiet
//   screen.txt    the screen after the keys, one row per line, trailing blanks dropped;
//                 rows missing at the end are blank, a line "<any>" matches any row
//   shown         texts, one per line, each of which the editor wrote at some time
//                 (a message that a later one replaced)
//   cursor        "row column" of the terminal's cursor after the keys
//   signal        TERM, HUP or KILL: sent once the keys are answered
//   status        the editor ends with this exit status after the keys (and the signal),
//                 with the terminal's modes restored; or, holding a signal name, it is ended
//                 by that signal; without it the editor must still run
//   expected.txt  what in.txt holds at the end
//   expected/     each file in it is in the working directory at the end, with its content
//                 (a journal, "*.JOU", with the keys it holds, as typed)
//   files         the names of all the files in the working directory at the end
// Every other file of the case (in.txt, a journal, a key file) is copied into a fresh
// working directory, in which the editor runs; a journal holds keys as stored and gets
// the header record of the file named first in args.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "journal_text.h"
#include "pty_keys.h"
#include "pty_session.h"
#include "pty_workdir.h"

namespace vorn::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view control_files[] = {"args",   "env",    "keys",         "screen.txt", "shown",
                                              "cursor", "signal", "status",       "expected.txt", "files"};

struct NamedSignal {
    std::string_view name;
    int number;
};
constexpr NamedSignal signals[] = {{"TERM", SIGTERM}, {"HUP", SIGHUP}, {"KILL", SIGKILL}};

int signal_named(const std::string& name) {
    for (const NamedSignal& s : signals)
        if (s.name == name) return s.number;
    ADD_FAILURE() << "unknown signal " << name;
    return 0;
}

std::optional<std::string> read_case_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines_of(const std::optional<std::string>& text) {
    std::vector<std::string> lines;
    if (!text) return lines;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The expected screen in the form PtySession::screen_text gives: every row, one per
// line, without trailing blanks; a row the case leaves open is taken from the screen.
std::string expected_screen(const std::string& text, const PtySession& session) {
    std::istringstream in(text);
    std::string screen;
    int row = 1;
    for (std::string line; row <= session.screen().rows() && std::getline(in, line); ++row) {
        line.erase(line.find_last_not_of(' ') + 1);
        screen += (line == "<any>" ? session.row(row) : line) + '\n';
    }
    for (; row <= session.screen().rows(); ++row) screen += '\n';
    return screen;
}

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(VORN_E2E_CASES))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::ranges::replace_if(name, [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
    return name;
}

class EndToEndCase : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEndCase, GivesTheExpectedScreenFilesAndEnd) {
    const fs::path case_directory = fs::path(VORN_E2E_CASES) / GetParam();
    const auto file = [&](std::string_view name) { return read_case_file(case_directory / name); };

    WorkDirectory work;
    for (const auto& entry : fs::directory_iterator(case_directory)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && std::ranges::find(control_files, name) == std::end(control_files))
            fs::copy_file(entry.path(), work.path() / name);
    }
    const std::vector<std::string> arguments = lines_of(file("args"));
    for (const auto& entry : fs::directory_iterator(work.path())) {
        if (entry.path().extension() != ".JOU" || arguments.empty()) continue;
        const std::string name = entry.path().filename().string();
        work.write(name, journal_header(work.file_path(arguments.front())) + work.read(name).value_or(""));
    }

    PtyOptions options;
    options.program = VORN_BINARY;
    options.arguments = arguments;
    options.environment = lines_of(file("env"));
    options.working_directory = work.path().string();
    PtySession vorn(options);
    ASSERT_TRUE(vorn.wait_quiet()) << "start-up did not settle:\n" << vorn.screen_text();

    if (const auto keys = file("keys")) {
        vorn.send(key_bytes(*keys));
        ASSERT_TRUE(vorn.wait_quiet()) << "the keys did not settle:\n" << vorn.screen_text();
    }

    if (const auto signal = file("signal")) {
        for (const std::string& name : lines_of(signal)) vorn.send_signal(signal_named(name));
    }

    if (const auto status = file("status")) {
        ASSERT_TRUE(vorn.wait_exit()) << "the editor did not end:\n" << vorn.screen_text();
        const std::string expected = lines_of(status).at(0);
        if (std::isdigit(static_cast<unsigned char>(expected[0])) != 0) {
            EXPECT_EQ(vorn.exit_status(), std::stoi(expected)) << "ended by signal " << vorn.end_signal();
            EXPECT_TRUE(vorn.terminal_modes_restored());
        } else {
            EXPECT_EQ(vorn.end_signal(), signal_named(expected));
        }
    } else {
        EXPECT_TRUE(vorn.running()) << "the editor ended with status " << vorn.exit_status().value_or(-1)
                                    << ":\n" << vorn.screen_text();
    }

    if (const auto screen = file("screen.txt")) {
        EXPECT_EQ(vorn.screen_text(), expected_screen(*screen, vorn));
    }
    for (const std::string& text : lines_of(file("shown")))
        EXPECT_TRUE(vorn.was_shown(text)) << "never shown: " << text;
    if (const auto cursor = file("cursor")) {
        std::istringstream in(*cursor);
        int row = 0;
        int column = 0;
        in >> row >> column;
        EXPECT_EQ(vorn.cursor_row(), row);
        EXPECT_EQ(vorn.cursor_column(), column);
    }
    if (const auto expected = file("expected.txt")) {
        EXPECT_EQ(work.read("in.txt"), *expected);
    }
    if (fs::is_directory(case_directory / "expected")) {
        for (const auto& entry : fs::directory_iterator(case_directory / "expected")) {
            const std::string name = entry.path().filename().string();
            std::optional<std::string> found = work.read(name);
            if (found && entry.path().extension() == ".JOU") found = journal_keys(*found);
            EXPECT_EQ(found, read_case_file(entry.path())) << name;
        }
    }
    if (const auto files = file("files")) {
        std::vector<std::string> expected_names = lines_of(files);
        std::ranges::sort(expected_names);
        EXPECT_EQ(work.names(), expected_names);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEndCase, ::testing::ValuesIn(case_names()), test_name);

}  // namespace
}  // namespace vorn::testing
