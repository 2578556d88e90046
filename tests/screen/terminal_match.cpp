/*
 * Brings an emulated terminal up to date with the editor's output, then compares it cell by cell
 * with the image the editor keeps of the screen. The output has to be fed before the comparison,
 * or changes still on their way count as differences. Mismatches are gathered over the whole
 * screen and reported as one failure, with the cursor checked separately.
 */
#include "terminal_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "fake_platform.h"
#include "terminal/terminal.h"

namespace vorn::testing {

void show_output(VtermScreen& screen) {
    flush_output();
    screen.feed(fake_platform::take_output());
}

char32_t shown_character(char32_t ch) {
    if (ch == wide_right_half) return U' ';  // the terminal reads the right half as blank
    // Control codes, 0 to 31 and 127 to 159, are expected as a question mark: 0x85 becomes '?',
    // while 0xA0 stays itself.
    if ((ch >= 32 && ch < 127) || ch >= 160) return ch;
    return U'?';
}

void expect_matches(const VtermScreen& screen, const ScreenImage& image) {
    std::ostringstream mismatches;
    int count = 0;
    for (int row = 1; row <= default_screen_height; ++row) {
        for (int col = 1; col <= editor.terminal.screen_width; ++col) {
            const auto r = static_cast<std::size_t>(row);
            // Image rows count from 1 but its columns from 0, so terminal cell (1, 1) is image
            // cell [1][0].
            const auto c = static_cast<std::size_t>(col - 1);
            const char32_t expected = shown_character(image.characters[r][c]);
            const int expected_rendition = image.renditions[r][c];
            const char32_t shown = screen.character(row, col);
            const int shown_rendition = screen.rendition(row, col);
            const bool marks_agree = screen.mark(row, col) == image.marks[r][c][0];
            if (shown == expected && shown_rendition == expected_rendition && marks_agree) continue;
            // Past eight cells only the count grows, which keeps the message short.
            if (++count > 8) continue;
            mismatches << "\n  (" << row << ", " << col << "): terminal U+" << std::hex
                       << static_cast<std::uint32_t>(shown) << " rendition " << std::dec
                       << shown_rendition << ", image U+" << std::hex
                       << static_cast<std::uint32_t>(expected) << " rendition " << std::dec
                       << expected_rendition;
        }
    }
    EXPECT_EQ(count, 0) << "cells differ:" << mismatches.str()
                        << (count > 8 ? "\n  ..." : "");
    EXPECT_EQ(screen.cursor_row(), editor.terminal.terminal_row) << "terminal cursor row";
    // A run up to the last column leaves terminal_col one past it: the terminal keeps its
    // cursor on the last column.
    EXPECT_EQ(screen.cursor_column(), std::min<int>(editor.terminal.terminal_col, editor.terminal.screen_width)) << "terminal cursor column";
}

}  // namespace vorn::testing
