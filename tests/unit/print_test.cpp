// "PR": the current buffer goes to the printer command with a form feed after every 60
// lines, a CR after each form feed of its own and a form feed at the end. The printer here
// is a shell command that keeps what it is given in a file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "files/files.h"
#include "files_fixture.h"
#include "interpreter_fixture.h"
#include "terminal/terminal.h"

namespace vorn::command_test {
namespace {

std::string numbered_lines(int first, int last) {
    std::string text;
    for (int line = first; line <= last; ++line) text += "line " + std::to_string(line) + "\n";
    return text;
}

// An environment variable for the length of a test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        set(value);
    }
    ~ScopedVariable() { set(saved_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> saved_;
};

class Printing : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // As in the editor, which ignores it: a printer that stops reading fails a write.
        saved_pipe_handler = std::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override {
        std::signal(SIGPIPE, saved_pipe_handler);
        CommandTest::TearDown();
    }

    // Prints the current buffer and returns what the printer was given.
    std::string print(std::string_view text, std::int64_t position = 1) {
        set_text(text, position);
        flush_output();
        fake_platform::take_output();
        run(":PR");
        flush_output();
        output = fake_platform::take_output();
        return files_test::file_exists("printed.out") ? files_test::read_file("printed.out") : "";
    }

    ScopedVariable printer{"VORNPRINT", "cat > printed.out"};
    void (*saved_pipe_handler)(int) = SIG_DFL;
    std::string output;
};

TEST_F(Printing, PagesOfSixtyLinesEachEndWithAFormFeed) {
    struct Case {
        const char* what;
        std::string text;
        std::string printed;
    };
    const Case cases[] = {
        {"130 lines", numbered_lines(1, 130),
         numbered_lines(1, 60) + "\f" + numbered_lines(61, 120) + "\f" + numbered_lines(121, 130) + "\f"},
        {"a form feed of the text starts the count again",
         numbered_lines(1, 59) + "\f" + numbered_lines(60, 119),
         numbered_lines(1, 59) + "\f\r" + numbered_lines(60, 119) + "\f\f"},
        {"a last line without a line feed", "one\ntwo", "one\ntwo\f"},
        {"every byte as it is", std::string("\x00\x1a\r\n\xff", 5), std::string("\x00\x1a\r\n\xff\f", 6)},
        {"an empty buffer", "", "\f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_editor();
        EXPECT_EQ(print(c.text), c.printed);
        EXPECT_FALSE(editor.aborted) << message_line();
    }
}

TEST_F(Printing, CursorAndTextStayAndTheMessageGoesAgain) {
    const std::string text = numbered_lines(1, 5);
    EXPECT_EQ(print(text, 8), text + "\f");
    EXPECT_EQ(editor.position, 8);
    EXPECT_EQ(current_text(), text);
    EXPECT_NE(output.find("Printing"), std::string::npos);
    EXPECT_EQ(message_line(), "");
}

TEST_F(Printing, WithoutTheVariableThePrinterIsLpr) {
    ::mkdir("bin", 0755);
    files_test::write_file_bytes("bin/lpr", "#!/bin/sh\ncat > printed.out\n");
    ::chmod("bin/lpr", 0755);
    const std::string path = (directory / "bin").string() + ":/usr/bin:/bin";
    ScopedVariable search_path("PATH", path);
    ScopedVariable no_printer("VORNPRINT", std::nullopt);
    EXPECT_EQ(print("text\n"), "text\n\f");
    EXPECT_FALSE(editor.aborted) << message_line();
}

TEST_F(Printing, PrinterThatFailsIsReported) {
    for (const char* command : {"cat > /dev/null; exit 3", "/no/such/printer", "false"}) {
        SCOPED_TRACE(command);
        fresh_editor();
        ScopedVariable failing("VORNPRINT", command);
        print(numbered_lines(1, 3), 4);
        EXPECT_EQ(message_line(), "Could not open printer file");
        EXPECT_TRUE(editor.aborted);
        EXPECT_EQ(editor.position, 4);
    }
}

TEST_F(Printing, PrinterThatNeverReadsGoesOnInTheBackground) {
    // More text than a pipe holds, for a printer that never reads it and does not end.
    ScopedVariable stuck("VORNPRINT", "exec sleep 30");
    print(numbered_lines(1, 20000), 4);
    EXPECT_EQ(message_line(), "Printing goes on in the background");
    EXPECT_FALSE(editor.aborted);
    EXPECT_EQ(editor.position, 4);
    ASSERT_EQ(editor.files.background_printers.size(), 1u);
    ::kill(editor.files.background_printers.front(), SIGKILL);
}

}  // namespace
}  // namespace vorn::command_test
