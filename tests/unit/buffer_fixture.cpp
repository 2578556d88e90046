/*
 * Gives a store test its own directory, puts the process state back afterwards, and builds, loads
 * and compares the texts used. SetUp points the working directory and TMPDIR into the new
 * directory before the buffers are opened; TearDown empties the buffers first and deletes the
 * directory last. numbered_text makes the bytes, load puts them into a buffer, and contents reads
 * them back in three ways that must agree.
 */
#include "buffer_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace vorn::buffer_test {

std::string numbered_text(std::int64_t n) {
    std::string text(static_cast<std::size_t>(n), '\0');
    for (std::int64_t i = 0; i < n; ++i) {
        // Adding i / 256 shifts the pattern from block to block: index 0 gives 0, index 1024 gives
        // 7168 + 4, low byte 4. The formula can also give a line feed, as at index 38 (266 & 0xff
        // is 10).
        text[static_cast<std::size_t>(i)] = (i % 61 == 60) ? '\n' : static_cast<char>((i * 7 + i / 256) & 0xff);
    }
    return text;
}

void StoreTest::SetUp() {
    vorn::testing::reset_editor();
    saved_hook = set_working_hook(nullptr);
    set_page_budget(ample_budget);

    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-store-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    tmpdir = directory / "tmp";
    std::filesystem::create_directory(tmpdir);
    saved_cwd = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    if (const char* old = std::getenv("TMPDIR")) {
        had_tmpdir = true;
        saved_tmpdir = old;
    }
    ::setenv("TMPDIR", tmpdir.c_str(), 1);

    empty_all_buffers();
    open_all_buffers();
}

void StoreTest::TearDown() {
    empty_all_buffers();
    set_working_hook(saved_hook);
    set_page_budget(ample_budget);
    // Leaves the directory before it is deleted, so the process does not stay in a removed one.
    std::filesystem::current_path(saved_cwd);
    if (had_tmpdir) {
        ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    std::filesystem::remove_all(directory);
}

std::vector<std::string> StoreTest::files_on_disk() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(directory).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void load(TextBuffer& b, const std::string& text) {
    seek(b, b.length + 1);
    // substr clips the last piece: 1500 bytes go in as 700, 700 and 100.
    for (std::size_t at = 0; at < text.size(); at += 700) {
        insert_text(b, std::string_view(text).substr(at, 700));
        EXPECT_SOUND(b);
    }
    seek(b, 1);
    EXPECT_SOUND(b);
}

// scratch must be a different buffer from b, since it is emptied before and after the copy.
std::string contents(TextBuffer& b, TextBuffer& scratch) {
    const std::int64_t position = b.position;
    std::string forward;
    seek(b, 1);
    while (b.position <= b.length) {
        const std::int64_t window_start = b.window_start;
        forward.push_back(static_cast<char>(next_char(b)));
        if (b.window_start != window_start || b.window_offset == b.window_fill) {
            EXPECT_EQ(check_buffer_invariants(b), "") << "at " << b.position;
        }
    }
    std::string backward;
    while (b.position > 1) {
        const std::int64_t window_start = b.window_start;
        backward.push_back(static_cast<char>(prev_char(b)));
        if (b.window_start != window_start || b.window_offset == 0) {
            EXPECT_EQ(check_buffer_invariants(b), "") << "at " << b.position;
        }
    }
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward) << "prev_char disagrees with next_char";

    empty_buffer(scratch);
    // The backward loop has left b at position 1, so copying b.length characters takes the whole
    // text.
    copy_text(b, scratch, b.length);
    EXPECT_SOUND(b);
    EXPECT_SOUND(scratch);
    std::string copied;
    seek(scratch, 1);
    while (scratch.position <= scratch.length) copied.push_back(static_cast<char>(next_char(scratch)));
    EXPECT_EQ(copied, forward) << "copy_text disagrees with next_char";
    empty_buffer(scratch);

    seek(b, position);
    EXPECT_SOUND(b);
    return forward;
}

}  // namespace vorn::buffer_test
