// The terminal's modes at start and end of a run, and the blank screen the editor draws on.
#include "terminal/terminal.h"

#include "core/editor_state.h"
#include "platform/platform.h"

namespace vorn {

void terminal_start() {
    editor.terminal_utf8 = platform::terminal_is_utf8();
    out_string("\x1b[?7l");  // no automatic wrap at the right margin
    select_80_columns();
    out_string("\x1b=");     // the keypad sends application sequences
    send_rendition(0);       // characters re-printed by place_cursor come out normal
}

void terminal_end() {
    send_rendition(0);
    select_80_columns();
    select_numeric_keypad();
    out_string("\x1b[?7h");  // the shell after us expects wrapping lines again
    flush_output();
}

void init_screen() {
    editor.screen = ScreenImage{};
    erase_screen();
    address_cursor(1, 1);
    set_scroll_region(1, screen_rows);
    // The screen has just been erased: the pending cells would only be erased again.
    editor.run = {};
}

}  // namespace vorn
