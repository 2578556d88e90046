// Shared set-up for the tests of movement, typing, marks and key dispatch: a fresh editor
// and fake platform, the six buffers open, MAIN1 current, and helpers that put a text in
// the buffer with the cursor at a place and read back what the editor left.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editor_test.h"
#include "fake_platform.h"

namespace vorn::movement_test {

// The line number of position p in text: one more than the newlines before it.
inline std::int64_t line_of(std::string_view text, std::int64_t p) {
    std::int64_t line = 1;
    for (std::int64_t i = 0; i + 1 < p; ++i)
        if (text[static_cast<std::size_t>(i)] == '\n') ++line;
    return line;
}

class MovementTest : public testing::EditorTest {
protected:
    // The current buffer holds text; the cursor stands at position, with its line and
    // display column.
    static void load(std::string_view text, std::int64_t position) {
        TextBuffer& b = *editor.current_text;
        insert_text(b, text);
        place(std::string(text), position);
    }
    static void place(const std::string& text, std::int64_t position) {
        editor.position = position;
        editor.line_number = line_of(text, position);
        seek(*editor.current_text, position);
        column_from_line_start(position);
    }

    // The whole text of the current buffer.
    static std::string contents() {
        TextBuffer& b = *editor.current_text;
        std::string text;
        seek(b, 1);
        while (b.position <= b.length) text.push_back(static_cast<char>(next_char(b)));
        return text;
    }

    // Row 24 of the screen image, without trailing blanks.
    static std::string message_line() {
        const auto& row = editor.terminal.screen.characters[24];
        std::string text(row.begin(), row.end());
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
};

}  // namespace vorn::movement_test
