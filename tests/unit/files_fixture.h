// Shared set-up for the tests of loading, saving and the journal: the store's private
// working directory, MAIN1 current, scripted answers for yes/no questions, and helpers
// that read and write whole files and run a piece of the editor in a child process
// (for a file size limit, another user, or a fatal end, none of which may touch the test
// process itself).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "buffer_fixture.h"
#include "journal_text.h"

namespace vorn::files_test {

using testing::journal_header;
using testing::journal_keys;
using testing::stored_keys;

// How a journal that the editor started for file begins: the header and the record of
// the editor (this process) writing it.
std::string journal_start(const std::string& file);
std::string editor_record();
std::string read_file(const std::string& name);
void write_file_bytes(const std::string& name, std::string_view bytes);
bool file_exists(const std::string& name);  // also a dangling link
std::string buffer_text(TextBuffer& b);      // the whole text; the position is kept
std::string message_line();                  // row 24 as the screen image holds it, trimmed

// Every byte value, then a line of text: a file no conversion may change.
std::string all_byte_values();

// Runs body in a child process and returns its exit status (-1 for a signal). body's
// result is the child's exit status; whatever else it finds out it leaves in files.
int run_in_child(const std::function<int()>& body);

class FilesTest : public buffer_test::StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The answers ask_yes_no gets, in order.
    static void answer(std::string_view keys);

    // The current buffer's text, and the cursor at its start.
    static void set_text(std::string_view text);
    static TextBuffer& text() { return main_buffers[editor.current_buffer]; }
    static MainBufferState& state() { return editor.buffers[editor.current_buffer]; }
};

}  // namespace vorn::files_test
