// The file commands "FG", "FE", "FS" and "Z": their names, flags, marks, questions and
// journals, and their file name read from the command text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "dispatch/dispatch.h"
#include "fake_platform.h"
#include "files/files.h"
#include "files_fixture.h"

namespace vorn {
namespace {

using files_test::buffer_text;
using files_test::file_exists;
using files_test::message_line;
using files_test::read_file;
using files_test::write_file_bytes;

// A test queues with answer() the keys its questions will get. A call made while the queue is
// empty therefore also checks that nothing is asked, since an unexpected question throws, and
// TearDown fails the test if an answer is left over.
class FileCommands : public files_test::FilesTest {
protected:
    // The current buffer edited from name, with its journal, and then changed.
    static void edit_modified(const std::string& name, std::string_view added) {
        state().input_name = state().output_name = name;
        open_file(name);
        // The text goes in front of whatever open_file loaded. The names the tests here pass have
        // no file on disk yet, so added becomes the whole text.
        seek(text(), 1);
        insert_text(text(), added);
        state().modified = true;
    }

    // Runs a line of command text as a key's definition would.
    static void run(std::string_view commands) {
        empty_buffer(com_buffer);
        insert_text(com_buffer, commands);
        // A refused command leaves this flag set, so it is cleared before each run.
        editor.aborted = false;
        run_commands(1);
        empty_buffer(com_buffer);
    }
};

TEST_F(FileCommands, InsertingAFileInsideALineLeavesThePadsStoredTextsAlone) {
    append_stored_text(editor.command.text_registers[search_register], "needle");
    append_stored_text(editor.command.text_registers[word_register], "word");
    append_stored_text(key_entry(KeyTable::f, 5), ":D@W.");
    const std::string pad_before = buffer_text(pad_buffer);
    std::vector<std::pair<std::int64_t, std::int64_t>> registers_before;
    for (const StoredText& r : editor.command.text_registers) registers_before.emplace_back(r.position, r.length);

    write_file_bytes("insert.txt", "one\r\ntwo\r\n");
    set_text("left right\n");
    // Positions count from 1, so 6 is the 'r' of "right". The file's 10 bytes lose their two CRs
    // and go in as 8 characters, which moves the mark on the 'g' from 8 to 16, while the cursor
    // stays at 6, in front of the inserted text.
    editor.position = 6;
    state().marks[4] = 8;
    file_get_named("insert.txt");

    EXPECT_EQ(buffer_text(text()), "left one\ntwo\nright\n");
    EXPECT_EQ(editor.position, 6);
    EXPECT_EQ(state().marks[4], 16);
    EXPECT_TRUE(state().modified);
    EXPECT_FALSE(editor.aborted);
    EXPECT_EQ(buffer_text(pad_buffer), pad_before);
    for (std::size_t r = 0; r < registers_before.size(); ++r) {
        EXPECT_EQ(editor.command.text_registers[r].position, registers_before[r].first);
        EXPECT_EQ(editor.command.text_registers[r].length, registers_before[r].second);
    }
    EXPECT_EQ(stored_text(editor.command.text_registers[word_register]), "word");
    EXPECT_EQ(stored_text(key_entry(KeyTable::f, 5)), ":D@W.");
    // An inserted file is not the buffer's file: no names, no journal, line ends kept.
    EXPECT_EQ(state().input_name, "");
    EXPECT_FALSE(state().files.journal_stream.is_open());
    // This flag decides the line ends a save writes for the whole buffer, so inserting a CR LF
    // file must not turn an LF buffer into a CR LF one.
    EXPECT_FALSE(state().files.crlf_lines);
}

TEST_F(FileCommands, InsertingAtTheEndAndInsertingNothing) {
    write_file_bytes("tail.txt", "tail\n");
    set_text("head\n");
    // One past the five characters of the text, which is where an insertion appends.
    editor.position = 6;
    file_get_named("tail.txt");
    EXPECT_EQ(buffer_text(text()), "head\ntail\n");
    EXPECT_EQ(editor.position, 6);

    // Cleared first, so that the check below shows the flag being set by the call even though the
    // file could not be opened and the text stayed the same.
    state().modified = false;
    file_get_named("absent.txt");
    EXPECT_EQ(message_line(), "Could not open input file: No such file or directory");
    EXPECT_EQ(buffer_text(text()), "head\ntail\n");
    EXPECT_TRUE(state().modified);
    EXPECT_FALSE(editor.aborted);
}

TEST_F(FileCommands, EditingANewNameGivesAnEmptyBufferWithThatName) {
    edit_modified("old.txt", "typed");
    // No value is zero, so a single mark that was not reset would show against the all-zero array
    // below.
    state().marks = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    answer("n");
    file_edit_named("new.txt");
    EXPECT_EQ(message_line(), "New file");
    EXPECT_EQ(text().length, 0);
    EXPECT_EQ(editor.position, 1);
    EXPECT_EQ(editor.line_number, 1);
    EXPECT_EQ(state().input_name, "new.txt");
    EXPECT_EQ(state().output_name, "new.txt");
    EXPECT_FALSE(state().modified);
    EXPECT_EQ(state().marks, (std::array<std::int64_t, mark_count>{}));
    // The session's one journal, named after its first file, goes on; the new file is
    // held by an empty lock under its journal name, which no key goes to.
    EXPECT_TRUE(file_exists("old.txt.JOU"));
    EXPECT_EQ(read_file("new.txt.JOU"), "");
    EXPECT_FALSE(file_exists("old.txt"));  // "n": nothing saved
}

TEST_F(FileCommands, EditingNoNameIsRefusedAndKeepsTheBuffer) {
    edit_modified("old.txt", "typed");
    // The buffer has changes but no answer is queued, so the name must be refused before the
    // question about saving is asked. Otherwise a "y" or "n" could already have cost the user
    // something for an edit that cannot happen.
    file_edit_named("");
    EXPECT_EQ(message_line(), "No file name");
    EXPECT_TRUE(editor.aborted);
    EXPECT_EQ(state().input_name, "old.txt");
    EXPECT_EQ(text().length, 5);
    EXPECT_TRUE(state().modified);
    EXPECT_FALSE(file_exists(".JOU"));
}

TEST_F(FileCommands, EditingAnotherFileAsksOnlyForChangesAndSavesOnYes) {
    write_file_bytes("next.txt", "next\r\n");
    edit_modified("first.txt", "first\n");
    answer("y");
    file_edit_named("next.txt");
    EXPECT_EQ(read_file("first.txt"), "first\n");
    EXPECT_EQ(buffer_text(text()), "next\n");
    EXPECT_TRUE(state().files.crlf_lines);
    EXPECT_FALSE(state().modified);

    // Unchanged: no question.
    write_file_bytes("third.txt", "third\n");
    file_edit_named("third.txt");
    EXPECT_EQ(buffer_text(text()), "third\n");
    // The flag set by next.txt must not outlive it, or third.txt would be saved with CR LF line
    // ends.
    EXPECT_FALSE(state().files.crlf_lines);
}

// A save hook that returns false makes the write fail, which the save then reports as a full disk.
bool refuse_every_write(std::int64_t) { return false; }

TEST_F(FileCommands, EditingAnotherFileKeepsChangesThatCouldNotBeSaved) {
    write_file_bytes("next.txt", "next\n");
    // The save fails in two ways: with an output name the hook refuses the write, and without one
    // there is nowhere to write, so no hook is needed. In both the old buffer must survive,
    // because next.txt would otherwise replace the only copy of the text.
    for (const bool has_output_name : {true, false}) {
        SCOPED_TRACE(has_output_name);
        set_text("");
        edit_modified("work.txt", "unsaved work\n");
        if (!has_output_name) state().output_name.clear();
        set_save_write_hook(has_output_name ? refuse_every_write : SaveWriteHook{nullptr});
        fake_platform::type("k");
        // Reading the typed key puts it in the journal. The check below finds just this "k", so
        // the journal is still whole after the failed save and the scripted "Y" is not recorded in
        // it.
        read_raw_key();
        answer("Y");
        file_edit_named("next.txt");
        EXPECT_EQ(message_line(), has_output_name ? "Error writing file: No space left on device" : "No output file");
        EXPECT_EQ(buffer_text(text()), "unsaved work\n");
        EXPECT_TRUE(state().modified);
        EXPECT_EQ(state().input_name, "work.txt");
        EXPECT_EQ(files_test::journal_keys(read_file("work.txt.JOU")), "k");
        set_save_write_hook(nullptr);
        // The second pass opens work.txt again and expects a single "k", so the journal of the
        // first pass must not still be running.
        close_journal();
        editor.aborted = false;
    }
}

TEST_F(FileCommands, SavingUsesTheNameGivenElseTheOutputName) {
    edit_modified("main.txt", "text\n");
    file_save_named("elsewhere.txt");
    EXPECT_EQ(read_file("elsewhere.txt"), "text\n");
    EXPECT_FALSE(file_exists("main.txt"));
    EXPECT_EQ(state().output_name, "main.txt");
    // The buffer's own file was not written: its changes are still unsaved.
    EXPECT_TRUE(state().modified);

    // An empty name means the output name here, whereas file_edit_named refuses it.
    file_save_named("");
    EXPECT_EQ(read_file("main.txt"), "text\n");
    EXPECT_FALSE(state().modified);

    state().output_name.clear();
    state().modified = true;
    file_save_named("");
    EXPECT_EQ(message_line(), "No output file");
    EXPECT_TRUE(editor.aborted);
    EXPECT_TRUE(state().modified);
}

TEST_F(FileCommands, EmptyingAsksOnlyForChangesAndForgetsTheFile) {
    write_file_bytes("zap.txt", "a\r\nb\r\n");
    state().input_name = state().output_name = "zap.txt";
    open_file("zap.txt");
    state().marks[0] = 2;
    zap_command();  // unchanged: no question
    EXPECT_EQ(text().length, 0);
    EXPECT_EQ(state().input_name, "");
    EXPECT_EQ(state().output_name, "");
    EXPECT_EQ(state().marks[0], 0);
    EXPECT_FALSE(state().files.crlf_lines);
    // The session's journal goes on: it holds the keys of every buffer.
    EXPECT_TRUE(file_exists("zap.txt.JOU"));
    EXPECT_EQ(read_file("zap.txt"), "a\r\nb\r\n");

    edit_modified("keep.txt", "kept\n");
    // "N" refuses the emptying itself, so text and name stay. In file_edit_named an "n" declines
    // only the saving, and the edit goes ahead without the changes.
    answer("N");
    zap_command();
    EXPECT_EQ(buffer_text(text()), "kept\n");
    EXPECT_EQ(state().input_name, "keep.txt");
    EXPECT_TRUE(state().modified);

    answer("y");
    zap_command();
    EXPECT_EQ(text().length, 0);
    EXPECT_FALSE(state().modified);
    EXPECT_TRUE(file_exists("zap.txt.JOU"));
}

TEST_F(FileCommands, TakeTheirFileNameFromTheCommandText) {
    write_file_bytes("in.txt", "inserted\n");
    // The character right after the command's letters is the delimiter, and the file name runs up
    // to its next occurrence: '/' here, '|' in the save below.
    run(":FG/in.txt/");
    EXPECT_EQ(buffer_text(text()), "inserted\n");

    run(":FS|out.txt|");
    EXPECT_EQ(read_file("out.txt"), "inserted\n");

    answer("n");  // the save elsewhere left the changes unsaved
    run(":FE/in.txt/");
    EXPECT_EQ(state().input_name, "in.txt");
    EXPECT_TRUE(file_exists("in.txt.JOU"));

    run(":FS/in.txt");  // no closing delimiter: nothing is saved
    EXPECT_EQ(message_line(), "Missing delimiter");
    // Saving over the existing in.txt would have left a backup, so its absence shows that no save
    // took place.
    EXPECT_FALSE(file_exists("in.txt.BAK"));

    // The buffer is unchanged since in.txt was loaded, so no question comes and none is answered.
    run(":Z");
    EXPECT_EQ(text().length, 0);
    EXPECT_TRUE(file_exists("in.txt.JOU"));  // the session's journal goes on
}

}  // namespace
}  // namespace vorn
