// Typing: one character into the text at the cursor, with word wrap at the right margin;
// the new line, open line and tab commands; and the one rule by which white space is
// filled up to a column. The cursor row never moves on the screen: a new line is made by
// scrolling the part of the window above or below it by one row.
#include "buffer/buffer.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "core/text_mode.h"
#include "display/display.h"
#include "editing/editing.h"
#include "editing/insert_internal.h"
#include "movement/movement.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {


TextBuffer& text() { return *editor.current_text; }

constexpr bool breaks_words(std::uint8_t c) { return c == ' ' || c == '\t' || c == newline; }

// A newline at the cursor, which stays before it; the marks after it move up by one.
void insert_newline_at_cursor() {
    seek(text(), editor.position);
    adjust_marks(1);
    insert_char(text(), newline);
}

// Carries the part of the word before the cursor to a new line that starts at
// wrap_column, unless the word starts at or left of the left margin.
void wrap_word() {
    editor.entity_direction = -1;
    range_at_cursor();
    std::int64_t p = editor.position;
    while (p > 1) {
        seek(text(), p);
        if (breaks_words(prev_char(text()))) break;
        --p;
    }
    const std::int64_t carried = editor.position - p;
    set_range_start(p, editor.line_number);
    apply_movement();
    editor.editing.typed_word_unbreakable = editor.terminal.cursor_col <= editor.editing.left_margin;
    if (!editor.editing.typed_word_unbreakable) break_line_at_cursor();
    move_by_bytes(carried, +1);
}

// Whether the cursor's line reached past the right margin already, before the key being
// typed: such a line came from a file or a paste, not from typing up to the margin, and
// typing in it never breaks it. Only the cursor's column and the two characters after it
// are needed, so a line of any length costs the same.
bool line_past_margin() {
    seek(text(), editor.position);
    std::int64_t following = 0;
    while (following < 2 && text().position <= text().length && next_char(text()) != newline) ++following;
    seek(text(), editor.position);
    const std::int64_t last_column = editor.terminal.cursor_col + following - 1;
    return last_column > editor.editing.right_margin;
}

void show_inserted(const Character& c) {
    // A combining mark changes the cell before the cursor: the row is drawn again.
    if (is_combining_mark(c)) return redisplay(0, 0);
    // Typing at the end of a line writes only the new cell; anything visible further right
    // on the row has moved and is redrawn with the row below.
    if (!row_shows_from_cursor()) return put_text_character(c);
    set_cursor_column(editor.terminal.cursor_col + character_width(c, editor.terminal.cursor_col));
    redisplay(0, 1);
}

std::int16_t next_tab_goal() {
    if (editor.terminal.cursor_col < editor.editing.indent_column) return editor.editing.indent_column;
    for (std::int64_t column = editor.terminal.cursor_col + 1; column <= ruler_columns; ++column)
        if (editor.editing.tab_stops[column]) return static_cast<std::int16_t>(column);
    return ruler_columns;
}

}  // namespace

void break_line_at_cursor() {
    insert_newline_at_cursor();
    scroll_window(-1, 1, editor.display.window_bottom_offset);
    redisplay(0, 1);
    move_by_bytes(1, +1);  // over the newline
    fill_to_column(editor.editing.wrap_column);
}

namespace {

// Whether the line typed into is one that reached past the margin before the typing on it
// began. A run of typing (characters of this key or the key before, on the same line) keeps
// what its first character found, so a line that the run itself pushes past the margin
// still wraps as designed.
bool typing_into_long_line() {
    const bool run_goes_on = editor.editing.typed_line_key >= editor.command.keys_handled - 1 &&
                             editor.editing.typed_line_buffer == editor.current_buffer &&
                             editor.editing.typed_line == editor.line_number;
    if (!run_goes_on) {
        editor.editing.typed_line_was_long = line_past_margin();
        editor.editing.typed_word_unbreakable = false;
    }
    return editor.editing.typed_line_was_long;
}

// Whether typing c at the cursor carries the word before it to a new line. A word found
// to start at or left of the left margin cannot be carried, and while the run of typing
// goes on without a break between words it stays so: it is not looked for again at every
// key, which would read the whole line each time.
bool wraps_word_before(const Character& c, bool long_line) {
    if (c.code == ' ' || c.code == '\t') {
        editor.editing.typed_word_unbreakable = false;
        return false;
    }
    const EditingState& e = editor.editing;
    return e.word_wrap && editor.terminal.cursor_col >= e.right_margin && !long_line && !e.typed_word_unbreakable;
}

void remember_typed_line() {
    editor.editing.typed_line_key = editor.command.keys_handled;
    editor.editing.typed_line_buffer = editor.current_buffer;
    editor.editing.typed_line = editor.line_number;
}

}  // namespace

void self_insert(std::uint8_t ch) {
    const char byte = static_cast<char>(ch);
    type_character(std::string_view(&byte, 1));
}

void type_character(std::string_view bytes) {
    const Character c = decode_character(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size(), editor.text_mode);
    seek(text(), editor.position);
    const bool long_line = typing_into_long_line();
    if (wraps_word_before(c, long_line)) wrap_word();
    seek(text(), editor.position);
    const auto length = static_cast<std::int64_t>(bytes.size());
    adjust_marks(length);
    insert_text(text(), bytes);
    editor.position += length;
    show_inserted(c);
    remember_typed_line();
}

void fill_to_column(std::int16_t goal) {
    while (editor.terminal.cursor_col < goal) {
        const std::int64_t grid_stop = next_grid_stop(editor.terminal.cursor_col);
        // A tab that starts in the widest screen's last column is empty: spaces go on from there.
        const bool tab = grid_stop <= goal && editor.terminal.cursor_col != wide_screen_width;
        self_insert(tab ? '\t' : ' ');
    }
}

void new_line_command() {
    for (int i = 0; i < editor.repeat_count; ++i) {
        insert_newline_at_cursor();
        ++editor.position;
        ++editor.line_number;
        seek(text(), editor.position);
        scroll_window(1, editor.display.window_top_offset, 0);
        redisplay(-1, 0);
        set_cursor_column(1);
        if (editor.editing.left_margin != 1) fill_to_column(editor.editing.left_margin);
    }
    mark_buffer_modified();
}

void open_line_command() {
    for (int i = 0; i < editor.repeat_count; ++i) {
        insert_newline_at_cursor();
        seek(text(), editor.position);
        scroll_window(-1, 0, editor.display.window_bottom_offset);
        // At column 1 the scrolled-down cursor row already shows the empty line.
        if (editor.terminal.cursor_col != 1) redisplay(0, 1);
    }
    mark_buffer_modified();
}

void tab_command() {
    for (int i = 0; i < editor.repeat_count; ++i) fill_to_column(next_tab_goal());
    mark_buffer_modified();
}

void word_wrap_command() {
    editor.editing.word_wrap = !editor.editing.word_wrap;
    show_ruler();
}

}  // namespace vorn
