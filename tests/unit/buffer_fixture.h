// Shared set-up for the text store's tests: a fresh editor, fake platform and store, run
// in a private working directory (spill files land there) with TMPDIR inside it too.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "editor_reset.h"
#include "fake_platform.h"

namespace vorn::buffer_test {

inline constexpr std::int64_t ample_budget = std::int64_t{1} << 30;

// The budget that lets buffers hold exactly `pages` pages.
inline std::int64_t budget_of_pages(std::int64_t pages) {
    return pages * static_cast<std::int64_t>(sizeof(PageNode)) + 6144;
}

// A text of n bytes with a line feed every 61 bytes and every byte value in between, in
// a pattern that does not repeat at block distances, so a misplaced block shows.
std::string numbered_text(std::int64_t n);

// A fatal end inside an operation; returns the message written, "" when none happened.
template <typename Operation>
std::string fatal_message(Operation operation) {
    try {
        operation();
    } catch (const fake_platform::ProgramExit& exit) {
        EXPECT_EQ(exit.status, 1);
        return fake_platform::take_output();
    }
    return "";
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Fills b with text by insert_text at the end, in pieces, and leaves it at position 1.
void load(TextBuffer& b, const std::string& text);

// b's whole text read three ways (next_char forward, prev_char backward, copy_text into
// `scratch` and read back); fails the test on any disagreement or broken invariant (checked
// whenever the window moves). Restores b's position.
std::string contents(TextBuffer& b, TextBuffer& scratch);

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The files in the working directory and, below it, in TMPDIR's tree.
    std::vector<std::string> files_on_disk() const;

    std::filesystem::path directory;  // the working directory of the test
    std::filesystem::path tmpdir;     // TMPDIR during the test

private:
    WorkingHook saved_hook = nullptr;
    std::filesystem::path saved_cwd;
    std::string saved_tmpdir;
    bool had_tmpdir = false;
};

// Asserts the store's invariants on b and the page pool.
#define EXPECT_SOUND(b)                                  \
    do {                                                 \
        EXPECT_EQ(::vorn::check_buffer_invariants(b), ""); \
        EXPECT_EQ(::vorn::check_page_pool(), "");        \
    } while (false)

}  // namespace vorn::buffer_test
