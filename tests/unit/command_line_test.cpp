/*
 * Checks how the program's arguments become a start line, file names, a fatal message or an answer
 * that ends the program. The fake platform throws ProgramExit where the real program would end,
 * and read() turns a fatal exit into the text written, so "" means that reading returned normally.
 * The results are looked up in the global editor, which is reset before each test. Successive
 * reads share that state, so tests that need a clean start within a loop assign an empty editor
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "editor_reset.h"
#include "fake_platform.h"

namespace vorn {
namespace {

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        vorn::testing::reset_editor();
    }

    // Reads the arguments; returns the fatal message written, or "" when none.
    static std::string read(std::vector<const char*> arguments) {
        try {
            read_command_line(arguments);
        } catch (const fake_platform::ProgramExit& exit) {
            // Only fatal exits may pass through here; --help and --version end with status 0 and
            // are caught in their own test.
            EXPECT_EQ(exit.status, 1);
            return fake_platform::take_output();
        }
        return "";
    }
};

TEST_F(CommandLine, StartLineTakesDigitsAndLaterOneWins) {
    EXPECT_EQ(read({"-007"}), "");
    EXPECT_EQ(editor.start_line, 7);
    EXPECT_EQ(read({"-3", "-12"}), "");
    EXPECT_EQ(editor.start_line, 12);
    // The largest start line accepted, 2^31 - 1; one more is refused in the next test, as is zero
    // however many digits it has.
    EXPECT_EQ(read({"-2147483647"}), "");
    EXPECT_EQ(editor.start_line, 2147483647);
}

TEST_F(CommandLine, BadStartLinesAreFatal) {
    // On a terminal the message follows a cursor-home sequence and a bell; the test without a
    // terminal expects the same words alone.
    const std::string illegal = "\x1b[1;1H\aFatal Vorn error: Illegal argument: Session aborted\n";
    for (const char* argument : {"-", "-0", "-000", "-12a", "-x", "-2147483648", "-99999999999"}) {
        SCOPED_TRACE(argument);
        editor = {};
        EXPECT_EQ(read({argument}), illegal);
    }
}

// A single name serves for both input and output. A second one replaces only the output name and
// does not go to the second buffer, and an option between the two does not disturb their order.
TEST_F(CommandLine, FileNamesGoToMain1) {
    EXPECT_EQ(read({"in.txt"}), "");
    EXPECT_EQ(editor.buffers[0].input_name, "in.txt");
    EXPECT_EQ(editor.buffers[0].output_name, "in.txt");
    editor = {};
    EXPECT_EQ(read({"in.txt", "-4", "out.txt"}), "");
    EXPECT_EQ(editor.buffers[0].input_name, "in.txt");
    EXPECT_EQ(editor.buffers[0].output_name, "out.txt");
    EXPECT_EQ(editor.start_line, 4);
    EXPECT_TRUE(editor.buffers[1].input_name.empty());
}

TEST_F(CommandLine, ThirdFileNameIsFatal) {
    EXPECT_EQ(read({"a", "b", "c"}),
              "\x1b[1;1H\aFatal Vorn error: Too many file arguments: Session aborted\n");
}

// Only the first "--" ends the options; the second is taken as a name like the one before it.
TEST_F(CommandLine, AfterTwoDashesEveryArgumentIsAFileName) {
    EXPECT_EQ(read({"-5", "--", "-notes.txt", "--"}), "");
    EXPECT_EQ(editor.start_line, 5);
    EXPECT_EQ(editor.buffers[0].input_name, "-notes.txt");
    EXPECT_EQ(editor.buffers[0].output_name, "--");
}

TEST_F(CommandLine, UnknownOptionsAreIllegalInPlainTextWithoutATerminal) {
    fake_platform::set_standard_streams_terminals(false);
    for (const char* argument : {"--bogus", "-h", "--help=x", "---"}) {
        SCOPED_TRACE(argument);
        editor = {};
        EXPECT_EQ(read({argument}), "Fatal Vorn error: Illegal argument: Session aborted\n");
    }
}

TEST_F(CommandLine, HelpAndVersionAnswerAndEndWithStatus0) {
    for (const char* argument : {"--help", "--version"}) {
        SCOPED_TRACE(argument);
        try {
            // The file name in front shows that these options still answer when they are not the
            // first argument.
            read_command_line(std::vector<const char*>{"in.txt", argument});
            ADD_FAILURE() << "the program went on";
        } catch (const fake_platform::ProgramExit& exit) {
            EXPECT_EQ(exit.status, 0);
        }
        const std::string answer = fake_platform::take_output();
        EXPECT_EQ(answer.find('\x1b'), std::string::npos);
        // One side is made a std::string because comparing two char pointers would compare
        // addresses, not text.
        EXPECT_TRUE(answer.starts_with(argument == std::string("--help") ? "Usage: vorn" : "Vorn 1.1(18)"));
    }
}

}  // namespace
}  // namespace vorn
