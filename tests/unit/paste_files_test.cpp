// Paste files: "PL" loads a file into the select and paste register, "PS" writes the
// register out; both keep every byte, and the other stored texts of the PAD stay intact.
#include <gtest/gtest.h>

#include <string>

#include "files_fixture.h"
#include "interpreter_fixture.h"

namespace vorn::command_test {
namespace {

StoredText& paste_register() { return editor.text_registers[select_register]; }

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
        run(":PL/in.paste/:PS/out.paste/");
        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(stored_text(paste_register()), c.text);
        EXPECT_EQ(files_test::read_file("out.paste"), c.text);
        // And back: loaded again, the register holds the same text once, not twice.
        run(":PL/out.paste/");
        EXPECT_EQ(stored_text(paste_register()), c.text);
        EXPECT_EQ(paste_register().position + paste_register().length, pad_buffer.length + 1);
    }
}

TEST_F(PasteFiles, LoadingReplacesTheRegisterAndKeepsTheOtherStoredTexts) {
    append_stored_text(editor.keys_a[1], "first key");
    append_stored_text(paste_register(), "old paste");
    append_stored_text(editor.keys_f[5], "function key");
    append_stored_text(editor.text_registers[word_register], "word");
    files_test::write_file_bytes("in.paste", "new\npaste\n");
    run(":PL/in.paste/");
    EXPECT_FALSE(editor.aborted) << message_line();
    EXPECT_EQ(stored_text(paste_register()), "new\npaste\n");
    EXPECT_EQ(stored_text(editor.keys_a[1]), "first key");
    EXPECT_EQ(stored_text(editor.keys_f[5]), "function key");
    EXPECT_EQ(stored_text(editor.text_registers[word_register]), "word");
    EXPECT_EQ(pad_buffer.length, 9 + 12 + 4 + 10);
}

TEST_F(PasteFiles, EmptyRegisterSavesAnEmptyFile) {
    for (const bool ever_set : {false, true}) {
        SCOPED_TRACE(ever_set ? "emptied register" : "register never set");
        fresh_editor();
        if (ever_set) append_stored_text(paste_register(), "");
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
    constexpr Case cases[] = {
        {":PL/missing.paste/", "Could not open paste file"},
        {":PL/./", "Could not open paste file"},
        {":PS|no/such/folder/out.paste|", "Could not create paste file"},
        {":PS/./", "Could not create paste file"},
        {":PS|/dev/full|", "Error writing file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        fresh_editor();
        set_text("abc\n", 2);
        append_stored_text(paste_register(), "kept");
        run(std::string(c.commands) + "@C");
        EXPECT_EQ(message_line(), c.message);
        EXPECT_TRUE(editor.aborted);
        EXPECT_EQ(editor.position, 2) << "the text after it did not run";
        EXPECT_EQ(stored_text(paste_register()), "kept");
    }
}

}  // namespace
}  // namespace vorn::command_test
