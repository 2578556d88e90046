// Shared by the terminal's unit tests: a clean editor and fake terminal for every test, and
// the bytes a cell run puts on the wire.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/editor_state.h"
#include "editor_reset.h"
#include "fake_platform.h"
#include "terminal/terminal.h"

namespace vorn::testing {

class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        vorn::testing::reset_editor();
    }
    // Flushes and returns everything written since the last take.
    static std::string flushed() {
        flush_output();
        return fake_platform::take_output();
    }
    // Draws text at (row, col) in rendition and sends it, leaving nothing pending.
    static void draw(std::int16_t row, std::int64_t col, std::string_view text,
                     std::int8_t rendition = 0) {
        const std::int8_t saved = editor.terminal.rendition;
        set_rendition(rendition);
        set_cursor(row, col);
        put_string(text);
        set_rendition(saved);
        flushed();
    }
};

// One cell run as it goes on the wire when the terminal's cursor must be addressed to its
// first cell: the address, the rendition sequence where the terminal has another
// rendition, the glyphs. sgr is that sequence, e.g. "\x1b[0;1m", or normal.
inline std::string cell_run(int row, int col, std::string_view sgr, std::string_view glyphs) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H" + std::string(sgr) +
           std::string(glyphs);
}

// The terminal starts in the normal rendition: a run in it needs no rendition sequence.
inline constexpr std::string_view normal = "";

}  // namespace vorn::testing
