// The whole screen drawn again ("RF"), and the change between 80 and 132 columns ("WD"),
// after which every line drawn fills or is cut at the new width.
#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/terminal.h"

namespace vorn {

void refresh_command() {
    init_screen();
    show_status();
    show_ruler();
    redisplay(editor.window_top_offset, editor.window_bottom_offset);
    if (editor.window_mode == 2) {
        show_other_status();
        show_other_window();
    }
    show_separator();
}

void screen_width_command() {
    if (editor.screen_width == narrow_screen_width) {
        editor.screen_width = wide_screen_width;
        select_132_columns();
    } else {
        editor.screen_width = narrow_screen_width;
        select_80_columns();
    }
    refresh_command();
}

}  // namespace vorn
