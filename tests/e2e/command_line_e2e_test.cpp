// The built editor's command line, before it needs a terminal.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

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

TEST(CommandLineEndToEnd, BadArgumentsEndWithFatalMessageAndStatus1) {
    const ProcessResult illegal = run_vorn("-0");
    EXPECT_NE(illegal.output.find("Fatal Vorn error: Illegal argument: Session aborted"), std::string::npos);
    EXPECT_EQ(illegal.status, 1);
    const ProcessResult too_many = run_vorn("a b c");
    EXPECT_NE(too_many.output.find("Fatal Vorn error: Too many file arguments: Session aborted"),
              std::string::npos);
    EXPECT_EQ(too_many.status, 1);
}

}  // namespace
