// Loading and saving real files: the line ends of each kind of file, byte for byte
// round trips, insertion in the middle of the text, and a file far larger than the page
// budget.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "files/files.h"
#include "files_fixture.h"

namespace vorn {
namespace {

using files_test::buffer_text;
using files_test::message_line;
using files_test::read_file;
using files_test::write_file_bytes;

using namespace std::string_literals;

struct LineEndCase {
    const char* what;
    std::string file;    // on disk before
    std::string buffer;  // the text once loaded
    bool crlf;           // the kind the buffer remembers
    std::string saved;   // on disk after saving it unchanged
};

const LineEndCase line_end_cases[] = {
    {"LF file", "one\ntwo\n", "one\ntwo\n", false, "one\ntwo\n"},
    {"CR LF file", "one\r\ntwo\r\n", "one\ntwo\n", true, "one\r\ntwo\r\n"},
    {"CR LF without a last line end", "a\r\nb", "a\nb", true, "a\r\nb"},
    {"lone CRs in a CR LF file", "a\rb\r\r\n\r", "a\rb\r\n\r", true, "a\rb\r\r\n\r"},
    {"one bare LF makes an LF file", "a\r\nb\n", "a\r\nb\n", false, "a\r\nb\n"},
    {"CRs without any LF", "a\rb\r", "a\rb\r", false, "a\rb\r"},
    {"a closing Ctrl-Z of a CR LF file is dropped", "a\r\nb\r\n\x1a", "a\nb\n", true, "a\r\nb\r\n"},
    {"a Ctrl-Z with text after it stays", "a\r\n\x1a" "b\r\n", "a\n\x1a" "b\n", true, "a\r\n\x1a" "b\r\n"},
    {"Ctrl-Z in an LF file is text", "a\n\x1a" "b\n\x1a", "a\n\x1a" "b\n\x1a", false, "a\n\x1a" "b\n\x1a"},
    {"no line end at all", "word", "word", false, "word"},
    {"empty", "", "", false, ""},
    {"every byte value", files_test::all_byte_values(), files_test::all_byte_values(), false,
     files_test::all_byte_values()},
    {"8-bit text in a CR LF file", "caf\xe9\r\n\x80\0\xff\r\n"s, "caf\xe9\n\x80\0\xff\n"s, true,
     "caf\xe9\r\n\x80\0\xff\r\n"s},
};

class RoundTrip : public files_test::FilesTest {};

// Read into pages, and mapped where a lease is granted: a file whose line ends stay as
// they are is then read where it lies, a CR LF file still into pages.
TEST_F(RoundTrip, LoadsEachKindOfFileAndSavesItBack) {
    for (const bool leases : {false, true}) {
        fake_platform::grant_leases(leases);
        for (const LineEndCase& c : line_end_cases) {
            SCOPED_TRACE(std::string(c.what) + (leases ? ", leases granted" : ""));
            set_text("");
            state() = {};
            write_file_bytes("doc.txt", c.file);
            open_file("doc.txt");
            EXPECT_EQ(text().input_mapping != nullptr, leases && !c.crlf && !c.file.empty());
            EXPECT_EQ(buffer_text(text()), c.buffer);
            EXPECT_EQ(state().files.crlf_lines, c.crlf);
            EXPECT_EQ(editor.position, 1);
            EXPECT_EQ(message_line(), "");

            save_file("doc.txt");
            EXPECT_FALSE(editor.aborted);
            EXPECT_EQ(read_file("doc.txt"), c.saved);
            EXPECT_EQ(read_file("doc.txt.BAK"), c.file);
            EXPECT_EQ(buffer_text(text()), c.buffer);
            close_journal();
        }
    }
}

// A mapped file that another program truncates (the lease broken first, as the system
// does): the buffer keeps every byte, the next report says so, and saving asks first.
TEST_F(RoundTrip, AMappedFileChangedOnDiskKeepsTheBufferAsItWas) {
    const std::string original = buffer_test::numbered_text(300 * 1000);
    fake_platform::grant_leases(true);
    set_text("");
    state() = {};
    write_file_bytes("doc.txt", original);
    open_file("doc.txt");
    ASSERT_NE(text().input_mapping, nullptr);
    fake_platform::break_leases();
    std::filesystem::resize_file("doc.txt", 10);
    EXPECT_EQ(fake_platform::leases_held(), 0U);
    report_input_file_change();
    EXPECT_EQ(message_line(), input_changed_message);
    EXPECT_TRUE(buffer_text(text()) == original);
    answer("n");
    save_file("doc.txt");
    EXPECT_EQ(read_file("doc.txt").size(), 10U);
    insert_char(text(), '!');
    EXPECT_TRUE(buffer_text(text()) == "!" + original);
    EXPECT_EQ(check_buffer_invariants(text()), "");
    close_journal();
}

TEST_F(RoundTrip, NewLinesTypedIntoACrLfFileAreSavedAsCrLf) {
    write_file_bytes("dos.txt", "a\r\nb\r\n");
    open_file("dos.txt");
    seek(text(), 3);
    insert_text(text(), "new\n");
    save_file("dos.txt");
    EXPECT_EQ(read_file("dos.txt"), "a\r\nnew\r\nb\r\n");
}

TEST_F(RoundTrip, CrLfPairsSplitAcrossReadsAreJoined) {
    // The reader takes 256 KB at a time; a pair on either side of that edge is one line end.
    for (const std::size_t cr_at : {262142u, 262143u, 262144u}) {
        SCOPED_TRACE(cr_at);
        set_text("");
        std::string file(cr_at, 'x');
        file += "\r\n";
        file += std::string(70000, 'y') + "\r\n";
        write_file_bytes("big.txt", file);
        load_file("big.txt");
        std::string expected(cr_at, 'x');
        expected += "\n" + std::string(70000, 'y') + "\n";
        EXPECT_EQ(buffer_text(text()), expected);
    }
}

TEST_F(RoundTrip, LoadingInsertsAfterTheCursorAndMovesTheMarksBehindIt) {
    set_text("hello world");
    editor.position = 7;
    state().marks[1] = 3;   // before the cursor
    state().marks[2] = 7;   // at the cursor: before the inserted text
    state().marks[3] = 9;   // after it: stays on its character
    write_file_bytes("piece.txt", "XY\r\nZ\r\n");
    load_file("piece.txt");
    EXPECT_EQ(buffer_text(text()), "hello XY\nZ\nworld");
    EXPECT_EQ(editor.position, 7);
    EXPECT_EQ(state().marks[1], 3);
    EXPECT_EQ(state().marks[2], 7);
    EXPECT_EQ(state().marks[3], 14);
    EXPECT_FALSE(editor.aborted);
}

TEST_F(RoundTrip, WhatCannotBeOpenedIsReportedAndChangesNothing) {
    std::filesystem::create_directory("folder");
    set_text("text");
    struct Case {
        std::string name;
        const char* message;
    };
    const Case cases[] = {
        {"missing.txt", "Could not open input file: No such file or directory"},
        {"folder", "Could not open input file: Is a directory"},
        {"no/such/path", "Could not open input file: its folder does not exist"},
        {std::string(300, 'n'), "Could not open input file: File name too long"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        load_file(name);
        EXPECT_EQ(message_line(), message);
        EXPECT_EQ(buffer_text(text()), "text");
        EXPECT_FALSE(editor.aborted);
    }
}

TEST_F(RoundTrip, SavingWritesANewFileWithTheUsualModeAndNoBackup) {
    write_file_bytes("new.txt.BAK", "an older backup of another file");
    set_text("fresh\n");
    const mode_t old_mask = ::umask(022);
    save_file("new.txt");
    ::umask(old_mask);
    EXPECT_EQ(read_file("new.txt"), "fresh\n");
    struct stat st {};
    ASSERT_EQ(::stat("new.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(read_file("new.txt.BAK"), "an older backup of another file");
    // Nothing of the save is left behind but the file itself.
    EXPECT_EQ(files_on_disk(), (std::vector<std::string>{"new.txt", "new.txt.BAK"}));
}

TEST_F(RoundTrip, SavingReplacesTheOldBackup) {
    write_file_bytes("REPORT.TXT", "second\n");
    write_file_bytes("REPORT.TXT.BAK", "first\n");
    set_text("third\n");
    save_file("REPORT.TXT");
    EXPECT_EQ(read_file("REPORT.TXT"), "third\n");
    EXPECT_EQ(read_file("REPORT.TXT.BAK"), "second\n");
}

TEST_F(RoundTrip, SavingKeepsTheTextAndTheCursor) {
    set_text("abc\ndef\n");
    editor.position = 5;
    save_file("keep.txt");
    EXPECT_EQ(editor.position, 5);
    EXPECT_EQ(buffer_text(text()), "abc\ndef\n");
    EXPECT_EQ(message_line(), "Saved 2 lines");
}

TEST_F(RoundTrip, TheSavedMessageCountsEveryLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case c : {Case{"", "Saved 0 lines"}, Case{"one", "Saved 1 line"}, Case{"one\n", "Saved 1 line"},
                         Case{"a\nb", "Saved 2 lines"}, Case{"\n\n\n", "Saved 3 lines"}}) {
        SCOPED_TRACE(c.text);
        set_text(c.text);
        save_file("count.txt");
        EXPECT_EQ(message_line(), c.message);
    }
}

// Another program changes the file while it is being loaded, once the first piece is
// in: the change is reported, the text holds only bytes the file had when they were read,
// and once loaded the buffer is its own copy, which no later change of the file reaches.
struct ChangeWhileLoading {
    const char* what;
    void (*change)();
    std::string (*expected)(const std::string& original, std::int64_t read_before);
};

std::int64_t read_before_change = -1;
const ChangeWhileLoading* running_change = nullptr;

void change_once(std::int64_t read) {
    if (read_before_change >= 0) return;
    read_before_change = read;
    running_change->change();
}

const ChangeWhileLoading changes_while_loading[] = {
    {"appended", [] { std::ofstream("doc.txt", std::ios::app) << "appended line\n"; },
     [](const std::string& original, std::int64_t) { return original + "appended line\n"; }},
    {"truncated", [] { std::filesystem::resize_file("doc.txt", 1000); },
     [](const std::string& original, std::int64_t read) { return original.substr(0, static_cast<std::size_t>(read)); }},
    {"replaced by a rename",
     [] {
         write_file_bytes("new.txt", "another file\n");
         std::filesystem::rename("new.txt", "doc.txt");
     },
     [](const std::string& original, std::int64_t) { return original; }},
};

TEST_F(RoundTrip, AFileChangedWhileItIsLoadedIsReported) {
    const std::string original = buffer_test::numbered_text(700 * 1000);
    for (const ChangeWhileLoading& c : changes_while_loading) {
        SCOPED_TRACE(c.what);
        set_text("");
        write_file_bytes("doc.txt", original);
        read_before_change = -1;
        running_change = &c;
        set_load_read_hook(change_once);
        load_file("doc.txt");
        set_load_read_hook(nullptr);
        EXPECT_EQ(message_line(), "Input file changed while loading");
        const std::string loaded = buffer_text(text());
        EXPECT_TRUE(loaded == c.expected(original, read_before_change));

        write_file_bytes("doc.txt", "changed again\n");
        EXPECT_TRUE(buffer_text(text()) == loaded);
        EXPECT_EQ(check_buffer_invariants(text()), "");
    }
}

// What the cursor row showed when the loading read its second piece.
std::string cursor_row_while_loading;
void note_cursor_row(std::int64_t read) {
    if (read <= 256 * 1024 || !cursor_row_while_loading.empty()) return;
    const auto& row = editor.terminal.screen.characters[editor.display.cursor_line_row];
    cursor_row_while_loading.assign(row.begin(), row.begin() + editor.terminal.screen_width);
    cursor_row_while_loading.erase(cursor_row_while_loading.find_last_not_of(' ') + 1);
}

// A file read into pages shows its first window once its first piece is in, before the
// rest is read; a CR LF file shows it with its line ends joined.
TEST_F(RoundTrip, AFileBeingReadShowsItsFirstWindowBeforeItsEnd) {
    std::string lf_text;
    for (int i = 1; lf_text.size() < 700 * 1000; ++i) lf_text += "line " + std::to_string(i) + "\n";
    std::string crlf_text;
    for (const char c : lf_text) crlf_text += c == '\n' ? "\r\n" : std::string(1, c);
    for (const std::string* file : {&lf_text, &crlf_text}) {
        SCOPED_TRACE(file == &lf_text ? "LF file" : "CR LF file");
        set_text("");
        state() = {};
        write_file_bytes("doc.txt", *file);
        cursor_row_while_loading.clear();
        set_load_read_hook(note_cursor_row);
        open_file("doc.txt");
        set_load_read_hook(nullptr);
        EXPECT_EQ(cursor_row_while_loading, "line 1");
        EXPECT_TRUE(buffer_text(text()) == lf_text);
        EXPECT_EQ(check_buffer_invariants(text()), "");
        close_journal();
    }
}

// Saved from its pages in gathered writes: the runs in the window and in the pages, each
// line end of a CR LF file, and the line count of the message.
TEST_F(RoundTrip, ALargeFileIsSavedFromItsPagesByteForByte) {
    const std::string lf_text = buffer_test::numbered_text(1200 * 1000 + 17) + "no line end";
    std::string crlf_text;
    for (const char c : lf_text) crlf_text += c == '\n' ? "\r\n" : std::string(1, c);
    const std::int64_t lines = std::count(lf_text.begin(), lf_text.end(), '\n') + 1;
    for (const std::string* file : {&lf_text, static_cast<const std::string*>(&crlf_text)}) {
        SCOPED_TRACE(file == &lf_text ? "LF file" : "CR LF file");
        set_text("");
        state() = {};
        write_file_bytes("doc.txt", *file);
        open_file("doc.txt");
        seek(text(), 5000);
        insert_char(text(), '\n');  // the blocks after it shift by one
        save_file("doc.txt");
        std::string expected = lf_text;
        expected.insert(4999, "\n");
        if (file == &crlf_text) {
            std::string joined;
            for (const char c : expected) joined += c == '\n' ? "\r\n" : std::string(1, c);
            expected = joined;
        }
        EXPECT_TRUE(read_file("doc.txt") == expected);
        EXPECT_EQ(message_line(), "Saved " + std::to_string(lines + 1) + " lines");
        save_file("doc.txt");  // a second save reads a non-writing pass from its pages
        EXPECT_TRUE(read_file("doc.txt") == expected);
        close_journal();
    }
}

TEST_F(RoundTrip, AFileFarLargerThanThePageBudgetSpillsAndComesBackIntact) {
    constexpr std::int64_t budget = std::int64_t{1} << 20;
    std::string file = buffer_test::numbered_text(50 * 1000 * 1000);  // NUL and 8-bit bytes
    write_file_bytes("large.txt", file);
    set_page_budget(budget);
    reset_page_peak();

    open_file("large.txt");
    EXPECT_EQ(text().length, static_cast<std::int64_t>(file.size()));
    EXPECT_FALSE(state().files.crlf_lines);
    save_file("large.txt");
    EXPECT_FALSE(editor.aborted);
    EXPECT_LE(page_pool_stats().peak_in_use_bytes, budget);
    EXPECT_TRUE(read_file("large.txt") == file);
    EXPECT_TRUE(read_file("large.txt.BAK") == file);
    EXPECT_EQ(check_buffer_invariants(text()), "");
    close_journal();
}

}  // namespace
}  // namespace vorn
