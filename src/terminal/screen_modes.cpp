// The terminal's modes at start and end of a run, and the blank screen the editor draws on.
#include "terminal/terminal.h"

#include <utility>

#include "core/editor_state.h"
#include "terminal/held_output.h"
#include "platform/platform.h"

namespace vorn {

void terminal_start() {
    editor.terminal.terminal_utf8 = platform::terminal_is_utf8();
    // The shell's screen stays as it is while the editor draws on the alternate one. The
    // column mode is left alone: a request for 80 columns would resize a terminal that
    // obeys it.
    out_string("\x1b[?1049h");
    out_string("\x1b[?7l");     // no automatic wrap at the right margin
    out_string("\x1b=");        // the keypad sends application sequences
    out_string("\x1b[?2004h");  // pasted text comes between markers
    send_rendition(0);          // characters re-printed by place_cursor come out normal
    editor.terminal.terminal_modes_set = true;
}

void terminal_end() {
    send_rendition(0);
    // The column mode goes back only where the editor changed it: 80 columns asked of a
    // terminal of any other width that obeys would resize it.
    if (editor.terminal.wide_columns_asked) select_80_columns();
    select_numeric_keypad();
    out_string("\x1b[?7h");     // the shell after us expects wrapping lines again
    out_string("\x1b[?2004l");
    out_string("\x1b[?1049l");  // the shell's screen back
    editor.terminal.terminal_modes_set = false;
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

void set_screen_size(std::int16_t rows, std::int16_t columns) {
    editor.terminal.screen_height = rows;
    editor.terminal.screen_width = columns;
}

ScreenImage take_screen_image() {
    if (editor.terminal.output_held) send_held_output();
    return std::move(editor.terminal.screen);
}

void init_screen() {
    // The screen is erased: the pending and held cells would only be erased again.
    editor.terminal.run = {};
    editor.terminal.output_held = false;
    editor.terminal.held_scroll = 0;
    editor.terminal.held_cursor_placed = false;
    editor.terminal.screen = blank_screen_image(editor.terminal.screen_height, editor.terminal.screen_width);
    erase_screen();
    address_cursor(1, 1);
    set_scroll_region(1, editor.terminal.screen_height);
}

}  // namespace vorn
