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
        const std::int8_t saved = editor.rendition;
        set_rendition(rendition);
        set_cursor(row, col);
        put_string(text);
        set_rendition(saved);
        flushed();
    }
};

// One cell run as it goes on the wire: save cursor, address, rendition, the glyphs,
// restore cursor. sgr is the rendition sequence, e.g. "\x1b[0m".
inline std::string cell_run(int row, int col, std::string_view sgr, std::string_view glyphs) {
    return "\x1b" "7\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H" +
           std::string(sgr) + std::string(glyphs) + "\x1b" "8";
}

inline constexpr std::string_view normal = "\x1b[0m";

}  // namespace vorn::testing
