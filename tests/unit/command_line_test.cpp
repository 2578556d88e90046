#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "fake_platform.h"

namespace vorn {
namespace {

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        editor = {};
        fake_platform::reset();
    }

    // Reads the arguments; returns the fatal message written, or "" when none.
    static std::string read(std::vector<const char*> arguments) {
        try {
            read_command_line(arguments);
        } catch (const fake_platform::ProgramExit& exit) {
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
    EXPECT_EQ(read({"-32767"}), "");
    EXPECT_EQ(editor.start_line, 32767);
}

TEST_F(CommandLine, BadStartLinesAreFatal) {
    const std::string illegal = "\x1b[1;1H\aFatal Vorn error: Illegal argument: Session aborted";
    for (const char* argument : {"-", "-0", "-000", "-12a", "-x", "-32768", "-99999999999"}) {
        SCOPED_TRACE(argument);
        editor = {};
        EXPECT_EQ(read({argument}), illegal);
    }
}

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
              "\x1b[1;1H\aFatal Vorn error: Too many file arguments: Session aborted");
}

}  // namespace
}  // namespace vorn
