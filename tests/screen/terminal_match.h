// Screen tests: the editor's real output bytes shown by libvterm, and the check that the
// terminal shows what the editor's screen image says it shows.
#pragma once

#include <cstdint>

#include "core/editor_state.h"
#include "vterm_screen.h"

namespace vorn::testing {

// Flushes the editor's output and feeds everything written since the last take to screen.
void show_output(VtermScreen& screen);

// The character a terminal shows for a screen image cell holding ch: ASCII as itself,
// 160..255 as their Latin-1 characters, control codes as "?".
char32_t shown_character(char32_t ch);

// Every cell of rows 1..24 and columns 1..screen_width, character and rendition, agrees
// with the image, and the terminal's cursor stands at (terminal_row, terminal_col).
void expect_matches(const VtermScreen& screen, const ScreenImage& image = editor.terminal.screen);

}  // namespace vorn::testing
