// "FX": every line of a command file runs as command text after the text that called it,
// which then goes on; the first line with an error ends the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "files_fixture.h"
#include "interpreter_fixture.h"

namespace vorn::command_test {
namespace {

// Each test writes its command files under the same relative name that it then gives to :FX.
class CommandFile : public CommandTest {
protected:
    static void command_file(const std::string& name, std::string_view text) {
        files_test::write_file_bytes(name, text);
    }
};

TEST_F(CommandFile, RunsEachLineAndTheCallerGoesOnAfterIt) {
    // The empty second line must run as nothing, and "2(" repeats its group, hence "two " twice in
    // the result.
    command_file("cmd.txt", ":I/one /\n\n2(:I/two /)\n:I/three/");
    const std::string caller = ":I/<</:FX/cmd.txt/:I/>>/";
    run(caller);
    EXPECT_FALSE(editor.aborted) << message_line();
    EXPECT_EQ(current_text(), "<<one two two three>>");
    EXPECT_EQ(com_text(), caller) << "the lines were taken out of COM again";
}

// The error stops the caller as well, so "after" is never inserted. What the earlier lines did
// stays in the text, and COM is restored even on this path.
TEST_F(CommandFile, FirstLineWithAnErrorEndsTheFile) {
    command_file("cmd.txt", ":I/one/\n:NOPE\n:I/three/\n");
    run(":FX/cmd.txt/:I/after/");
    EXPECT_TRUE(editor.aborted);
    EXPECT_EQ(message_line(), "Unknown command");
    EXPECT_EQ(current_text(), "one");
    EXPECT_EQ(com_text(), ":FX/cmd.txt/:I/after/");
}

// The first case fills a piece exactly: 3 characters for ":I/", 75 letters and the closing "/"
// make 79, so "2(:I/b/)" starts the next piece and still runs. With 80 letters the piece ends
// after the 76th, before the delimiter, and nothing is inserted. The Ctrl-Z case shows that the
// text before it on the same line still runs.
TEST_F(CommandFile, LinesAreReadInPiecesOfSeventyNineCharacters) {
    struct Case {
        const char* what;
        std::string file;
        std::string text;  // what the file leaves in the buffer
        bool error;
    };
    const Case cases[] = {
        {"a line of 79 characters and one more command",
         ":I/" + std::string(75, 'a') + "/2(:I/b/)\n", std::string(75, 'a') + "bb", false},
        {"an argument that runs past the piece", ":I/" + std::string(80, 'a') + "/\n", "", true},
        {"CR LF line ends", ":I/a/\r\n:I/b/\r\n", "ab", false},
        {"a lone CR stays in the line", ":I/a\rb/\n", "a\rb", false},
        {"a Ctrl-Z ends the file", ":I/a/\n:I/b/\x1a:I/c/\n", "ab", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new editor for each case keeps the text and the aborted flag of the last one out of
        // the checks.
        fresh_editor();
        command_file("cmd.txt", c.file);
        run(":FX/cmd.txt/");
        EXPECT_EQ(current_text(), c.text);
        EXPECT_EQ(editor.aborted, c.error) << message_line();
        if (c.error) {
            EXPECT_EQ(message_line(), "Missing delimiter");
        }
    }
}

TEST_F(CommandFile, FileThatDoesNotOpenIsAnError) {
    // A device or a pipe would feed the editor without end, or wait for a writer.
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    // A directory and a pipe do exist, yet they must give the same message as a missing file, and
    // the rest of the caller must not run.
    for (const char* name : {"missing.txt", ".", "/dev/zero", "pipe"}) {
        SCOPED_TRACE(name);
        fresh_editor();
        run(":FX/" + std::string(name) + "/:I/after/");
        EXPECT_EQ(message_line(), "Could not find command file");
        EXPECT_TRUE(editor.aborted);
        EXPECT_EQ(current_text(), "");
    }
}

// The inner file runs to its end before the outer one goes on, so b1 and b2 land between a1 and
// a2. COM holds only the first caller's text once both are done.
TEST_F(CommandFile, CommandFilesMayRunCommandFiles) {
    command_file("outer.txt", ":I/a1 /\n:FX/inner.txt/\n:I/a2/\n");
    command_file("inner.txt", ":I/b1 /\n:I/b2 /\n");
    run(":FX/outer.txt/");
    EXPECT_FALSE(editor.aborted) << message_line();
    EXPECT_EQ(current_text(), "a1 b1 b2 a2");
    EXPECT_EQ(com_text(), ":FX/outer.txt/");
}

TEST_F(CommandFile, LeavingInTheFileDoesNotStopIt) {
    // Set first so that the check below proves that ":Q" cleared it. Leaving is no error, so the
    // next line still runs.
    editor.running = true;
    command_file("cmd.txt", ":Q\n:I/still/\n");
    run(":FX/cmd.txt/");
    EXPECT_FALSE(editor.running);
    EXPECT_EQ(current_text(), "still");
}

}  // namespace
}  // namespace vorn::command_test
