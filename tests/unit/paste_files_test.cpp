// Paste files: "PL" loads a file into the select and paste register, "PS" writes the
// register out; both keep every byte, and the other stored texts of the PAD stay intact.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "files_fixture.h"
#include "interpreter_fixture.h"

namespace vorn::command_test {
namespace {

// Runs PL and PS against real files and compares the register, the file and the PAD. The register
// is one stored text among others in the PAD, so loading has to replace its characters without
// disturbing those of keys and other registers. The tests go from round trips through replacement
// and the empty register to refused and failing writes. A failure shows in the message line and in
// the editor's abort flag.
StoredText& paste_register() { return editor.command.text_registers[select_register]; }

class PasteFiles : public CommandTest {};

TEST_F(PasteFiles, SavedRegisterLoadsBackByteForByte) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"every byte value, CR LF and Ctrl-Z among them", files_test::all_byte_values()},
        {"lines with CR LF ends", "one\r\ntwo\r\n"},
        {"more than one reading's worth", buffer_test::numbered_text(10000)},
        {"one character", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_editor();
        files_test::write_file_bytes("in.paste", c.text);
        // The load is checked in the register and the save in the file, so a byte lost by one is
        // not hidden by the other.
        run(":PL/in.paste/:PS/out.paste/");
        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(stored_text(paste_register()), c.text);
        EXPECT_EQ(files_test::read_file("out.paste"), c.text);
        // And back: loaded again, the register holds the same text once, not twice.
        run(":PL/out.paste/");
        EXPECT_EQ(stored_text(paste_register()), c.text);
        // The register's text ends where the PAD ends, so nothing of the first load is left behind
        // it.
        EXPECT_EQ(paste_register().position + paste_register().length, pad_buffer.length + 1);
    }
}

TEST_F(PasteFiles, LoadingReplacesTheRegisterAndKeepsTheOtherStoredTexts) {
    append_stored_text(editor.command.keys_a[1], "first key");
    // Stored between other texts, so that replacing it has to move the function key's text and the
    // word register's.
    append_stored_text(paste_register(), "old paste");
    append_stored_text(editor.command.keys_f[5], "function key");
    append_stored_text(editor.command.text_registers[word_register], "word");
    files_test::write_file_bytes("in.paste", "new\npaste\n");
    run(":PL/in.paste/");
    EXPECT_FALSE(editor.aborted) << message_line();
    EXPECT_EQ(stored_text(paste_register()), "new\npaste\n");
    EXPECT_EQ(stored_text(editor.command.keys_a[1]), "first key");
    EXPECT_EQ(stored_text(editor.command.keys_f[5]), "function key");
    EXPECT_EQ(stored_text(editor.command.text_registers[word_register]), "word");
    // The sum of the four texts, without the 9 characters of "old paste".
    EXPECT_EQ(pad_buffer.length, 9 + 12 + 4 + 10);
}

TEST_F(PasteFiles, EmptyRegisterSavesAnEmptyFile) {
    for (const bool ever_set : {false, true}) {
        SCOPED_TRACE(ever_set ? "emptied register" : "register never set");
        fresh_editor();
        // Storing an empty text goes through the entry, which the other round leaves untouched;
        // both must save alike.
        if (ever_set) append_stored_text(paste_register(), "");
        // The earlier content shows that saving nothing still replaces the file.
        files_test::write_file_bytes("out.paste", "what was there before");
        run(":PS/out.paste/");
        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(files_test::read_file("out.paste"), "");
    }
}

TEST_F(PasteFiles, FailuresAreReportedAndLeaveTheRegister) {
    struct Case {
        const char* commands;
        const char* message;
    };
    // Paths with slashes inside stand between bars, because a slash as delimiter would end them
    // early. "/./" names the current directory, which cannot be used as a paste file.
    constexpr Case cases[] = {
        {":PL/missing.paste/", "Could not open paste file"},
        {":PL/./", "Could not open paste file"},
        {":PS|no/such/folder/out.paste|", "Could not create paste file: No such file or directory"},
        {":PS/./", "Could not create paste file: Is a directory"},
        // A device is not replaced by a file.
        {":PS|/dev/full|", "Could not create paste file: not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        fresh_editor();
        set_text("abc\n", 2);
        append_stored_text(paste_register(), "kept");
        // @C would move the cursor off position 2 if it ran.
        run(std::string(c.commands) + "@C");
        EXPECT_EQ(message_line(), c.message);
        EXPECT_TRUE(editor.aborted);
        EXPECT_EQ(editor.position, 2) << "the text after it did not run";
        EXPECT_EQ(stored_text(paste_register()), "kept");
    }
}

// A paste file is replaced the way saves replace files: a write that fails part-way leaves
// the old file whole, and a symbolic link another user planted is not written through.
TEST_F(PasteFiles, AFileIsReplacedWholeOrNotAtAllAndNeverThroughAnotherUsersLink) {
    files_test::write_file_bytes("thesis.txt", "my thesis\n");
    std::filesystem::create_symlink("thesis.txt", "planted.paste");
    // The target does not exist yet; PS has to create it through the link.
    std::filesystem::create_symlink("target.paste", "mine.paste");
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    // lchown changes the owner of the link itself, where chown would follow it to thesis.txt.
    ASSERT_EQ(::lchown("planted.paste", 12345, 12345), 0);
    append_stored_text(paste_register(), std::string(300000, 'p'));
    run(":PS/planted.paste/");
    EXPECT_EQ(message_line(), "Could not create paste file: planted.paste is another user's link");
    EXPECT_EQ(files_test::read_file("thesis.txt"), "my thesis\n");

    // The user's own link is followed, and stays.
    editor.aborted = false;
    run(":PS/mine.paste/");
    EXPECT_FALSE(editor.aborted) << message_line();
    EXPECT_TRUE(std::filesystem::is_symlink("mine.paste"));
    EXPECT_EQ(files_test::read_file("target.paste"), std::string(300000, 'p'));

    files_test::write_file_bytes("old.paste", "the old paste\n");
    // The size limit and the signal setting hold for a whole process, so they are made in a child
    // and end with it.
    const int status = files_test::run_in_child([] {
        // Unless ignored, this signal would end the child at the limit, and the write could not
        // return its error.
        std::signal(SIGXFSZ, SIG_IGN);
        // A third of the 300000 bytes in the register, so the write fails part-way.
        const rlimit limit{100000, RLIM_INFINITY};
        // 2 tells a limit that could not be set from 1, a wrong message.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        run(":PS/old.paste/");
        return message_line() == "Error writing file: File too large" ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(files_test::read_file("old.paste"), "the old paste\n");
}

}  // namespace
}  // namespace vorn::command_test
