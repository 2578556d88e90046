/*
 * Runs file tests against scripted keys and real files in the test's own directory. SetUp installs
 * scripted_key as the key source, answer() fills the queue it reads from, and TearDown checks that
 * the queue was used up. The key source and the save hook are global to the editor, so TearDown
 * removes both before the base class cleans up.
 */
#include "files_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <fstream>
#include <iterator>

#include "command/command.h"
#include "display/display.h"
#include "files/files.h"

namespace vorn::files_test {
namespace {

std::deque<char> answers;

std::int16_t scripted_key() {
    editor.command.function_key = false;
    // A question the test did not expect ends it loudly.
    if (answers.empty()) throw fake_platform::ProgramExit{-2};
    const char key = answers.front();
    answers.pop_front();
    // The cast keeps a byte above 127 positive where char is signed: 0xE9 gives 233, not -23.
    return static_cast<std::uint8_t>(key);
}

}  // namespace

std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file_bytes(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_TRUE(out.good()) << name;
}

bool file_exists(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0;
}

std::string buffer_text(TextBuffer& b) {
    const std::int64_t position = b.position;
    std::string text;
    seek(b, 1);
    while (b.position <= b.length) text.push_back(static_cast<char>(next_char(b)));
    seek(b, position);
    return text;
}

std::string message_line() {
    const auto& row = editor.terminal.screen.characters[24];
    std::string text(row.begin(), row.begin() + editor.terminal.screen_width);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased
    // and the result is empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string all_byte_values() {
    std::string bytes;
    // The LF follows byte 9, not a CR, so the text loads as an LF file and its bytes stay as they
    // are.
    for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c));
    return bytes + "the end\n";
}

int run_in_child(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 1;
        try {
            status = body();
        } catch (...) {
            // An exception that left this block would unwind into the test runner, and the child
            // would go on running tests as a second copy of it.
            status = 99;
        }
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void FilesTest::SetUp() {
    StoreTest::SetUp();
    // The private journal folder, where a test can see it.
    ::setenv("XDG_STATE_HOME", (directory / "state").c_str(), 1);
    editor.current_text = &main_buffers[0];
    answers.clear();
    set_key_source(scripted_key);
    set_save_write_hook(nullptr);
}

void FilesTest::TearDown() {
    // Descriptors do not outlive the test; the files go with its directory.
    keep_journals();
    set_save_write_hook(nullptr);
    set_key_source(nullptr);
    EXPECT_TRUE(answers.empty()) << "questions expected but not asked";
    StoreTest::TearDown();
}

void FilesTest::answer(std::string_view keys) { answers.assign(keys.begin(), keys.end()); }

void FilesTest::set_text(std::string_view text) {
    TextBuffer& b = main_buffers[editor.current_buffer];
    empty_buffer(b);
    insert_text(b, text);
    seek(b, 1);
    editor.position = 1;
}

std::string journal_start(const std::string& file) { return journal_header(file) + editor_record(); }

// The process id is the caller's, so inside run_in_child this gives the child's record, not the
// parent's.
std::string editor_record() { return "\nP" + std::to_string(::getpid()) + "\n"; }

}  // namespace vorn::files_test
