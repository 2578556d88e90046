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

ScreenImage blank_screen_image(std::int16_t height, std::int16_t width) {
    const auto rows = static_cast<std::size_t>(height + 1);
    ScreenImage image;
    image.height = height;
    image.characters.assign(rows, ScreenRow(image_columns(width), ' '));
    image.renditions.assign(rows, RenditionRow(image_columns(width), 0));
    image.marks.assign(rows, MarkRow(image_columns(width)));
    image.last_column.assign(rows, 0);
    return image;
}

void init_screen() {
    editor.screen = blank_screen_image(editor.screen_height, editor.screen_width);
    erase_screen();
    address_cursor(1, 1);
    set_scroll_region(1, editor.screen_height);
    // The screen has just been erased: the pending cells would only be erased again.
    editor.run = {};
}

}  // namespace vorn
