// The whole screen drawn again: "RF", "WD" (which asks the terminal for 80 or 132
// columns), and every change of the terminal's size. The screen is always drawn for the
// size the terminal reports; a resize draws the status, ruler and separator lines, the
// window or windows and the message line again at once, and then whatever a waiting
// prompt, menu or help page shows over them, so that the activity goes on where it was.
#include <algorithm>
#include <utility>

#include "buffer/buffer.h"
#include "core/core.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "display/split_geometry.h"
#include "platform/platform.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::string_view too_small_notice = "Terminal too small";

bool usable(const platform::TerminalSize& size) {
    return size.rows >= smallest_screen_height && size.columns >= smallest_screen_width;
}

// The notice alone, at the top left of whatever the terminal is; nothing else fits.
void show_too_small() {
    erase_screen();
    address_cursor(1, 1);
    out_string(too_small_notice);
    flush_output();
}

// The terminal's size once it is usable. While it is too small the notice stands and the
// editor waits for the next resize; the keys typed meanwhile stay in the keyboard.
// shown_notice tells whether the notice was drawn.
platform::TerminalSize usable_terminal_size(bool& shown_notice) {
    shown_notice = false;
    for (;;) {
        const platform::TerminalSize size = platform::terminal_size();
        if (usable(size)) return size;
        show_too_small();
        shown_notice = true;
        platform::wait_for_signal();
        if (platform::termination_requested()) fatal_error("Terminated by signal");
        platform::take_resize_notice();
    }
}

// Whether the hint of how to leave still stands on the old message line where it was drawn.
bool leave_hint_shown(const ScreenImage& old) {
    const auto row = static_cast<std::size_t>(old.height);
    const std::int64_t first = editor.display.leave_hint_column;
    if (editor.display.leave_hint.empty() || first < 1) return false;
    for (std::size_t i = 0; i < editor.display.leave_hint.size(); ++i) {
        const auto cell = static_cast<std::size_t>(first - 1) + i;
        if (old.characters[row][cell] != static_cast<unsigned char>(editor.display.leave_hint[i])) return false;
    }
    return true;
}

// The message line as it stood, cell by cell, written again on the new message line; a hint
// at its right end goes to the right end of the new one.
void put_back_message_line(const ScreenImage& old) {
    const DrawingPlace saved;
    const auto row = static_cast<std::size_t>(old.height);
    const bool hint = leave_hint_shown(old);
    const std::int64_t last = hint ? editor.display.leave_hint_column - 1 : old.last_column[row];
    set_cursor(message_row(), 1);
    for (std::int64_t column = 1; column <= last; ++column) {
        const auto cell = static_cast<std::size_t>(column - 1);
        set_rendition(old.renditions[row][cell]);
        put_char(old.characters[row][cell]);
    }
    saved.restore();
    if (hint) show_leave_hint(editor.display.leave_hint);
}

// The column of the cursor in the text: the drawing place's while it is there, else
// counted from the start of the cursor's line (the drawing place is restored after).
std::int64_t text_cursor_column() {
    if (editor.terminal.cursor_row == editor.display.cursor_line_row &&
        editor.terminal.hidden_columns == editor.display.window_shift)
        return editor.terminal.cursor_col;
    seek(*editor.current_text, editor.position);
    column_from_line_start(editor.position);
    return editor.terminal.cursor_col;
}

// The lower window of the split screen, on a buffer of its own, is shifted by the same rule.
void fit_other_window_shift() {
    const std::int16_t other = editor.display.other_buffer;
    if (editor.display.window_mode != WindowMode::split || other < 0 || other == editor.current_buffer) return;
    BufferView& view = editor.buffers[other].view;
    if (view.column != 0) view.shift = fresh_window_shift(main_buffers[other], view.position, view.column);
}

void draw_overlays() {
    const int shown = std::min<int>(editor.display.overlay_count, overlay_capacity);
    for (int i = 0; i < shown; ++i) {
        const Overlay& overlay = editor.display.overlays[static_cast<std::size_t>(i)];
        overlay.draw(overlay.context);
    }
}

}  // namespace

std::int16_t translated_row(std::int16_t row, const RowFrame& frame) {
    if (row == frame.height) return message_row();
    if (row == frame.height - 1) return separator_row();
    if (row <= ruler_row) return row;
    const int moved = editor.display.cursor_line_row + (row - frame.cursor_line_row);
    return static_cast<std::int16_t>(std::clamp<int>(moved, first_window_row, last_window_row()));
}

void refresh_command() {
    init_screen();
    show_status();
    show_ruler();
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    if (editor.display.window_mode == WindowMode::split) {
        show_other_status();
        show_other_window();
    }
    show_separator();
}

void ask_terminal_columns() {
    if (editor.display.wide_columns_asked) {
        select_132_columns();
    } else {
        select_80_columns();
    }
    flush_output();
}

void screen_width_command() {
    // A terminal that takes the request reports its new width; one that ignores it (as
    // xterm does unless allowed) keeps its own, and the screen is drawn for that. Each
    // request is the other of the last one, so the next can undo it whatever the width.
    editor.display.wide_columns_asked = !editor.display.wide_columns_asked;
    ask_terminal_columns();
    const platform::TerminalSize size = platform::terminal_size();
    if (usable(size)) set_screen_size(size.rows, size.columns);
    resize_screen(editor.terminal.screen_height, editor.terminal.screen_width);
}

void take_terminal_size() {
    bool shown_notice = false;
    const platform::TerminalSize size = usable_terminal_size(shown_notice);
    set_screen_size(size.rows, size.columns);
    set_window_geometry(single_window());
}

void follow_terminal_size() {
    bool shown_notice = false;
    const platform::TerminalSize size = usable_terminal_size(shown_notice);
    if (shown_notice || size.rows != editor.terminal.screen_height || size.columns != editor.terminal.screen_width)
        resize_screen(size.rows, size.columns);
}

void resize_screen(std::int16_t rows, std::int16_t columns) {
    const DrawingPlace cursor;
    // A question waits in bold: the screen under it is drawn in the normal rendition.
    set_rendition(0);
    const std::int64_t column = text_cursor_column();
    const ScreenImage old = take_screen_image();
    set_screen_size(rows, columns);
    ++editor.display.resize_count;
    // Each window shows its cursor at the new width as it would on a fresh start, also
    // while a prompt, menu or help page has the drawing place.
    editor.display.window_shift = fresh_window_shift(*editor.current_text, editor.position, column);
    fit_other_window_shift();
    set_window_geometry(editor.display.window_mode == WindowMode::split ? upper_window() : single_window());
    refresh_command();
    put_back_message_line(old);
    draw_overlays();
    cursor.restore();
    // The terminal's cursor back where the activity that waits for a key had it.
    place_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col);
}

OverlayShown::OverlayShown(Overlay overlay) {
    if (editor.display.overlay_count < overlay_capacity)
        editor.display.overlays[static_cast<std::size_t>(editor.display.overlay_count)] = overlay;
    ++editor.display.overlay_count;
}

OverlayShown::~OverlayShown() { --editor.display.overlay_count; }

}  // namespace vorn
