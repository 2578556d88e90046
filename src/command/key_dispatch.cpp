// Reading keys: the one place keys are read for the editor (read_key), the count typed
// after the prefix key, and the gathering of a key's definition into COM.
#include "buffer/buffer.h"
#include "command/command.h"
#include "command/command_internal.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/keyboard.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {



void blank_message_line() {
    const DrawingPlace saved;
    set_cursor(message_row(), 1);
    clear_to_eol();
    saved.restore();
}

}  // namespace

KeyCode decode_key() {
    for (;;) {
        // Every key decoded clears the abort flag, so an error reported before it no
        // longer stops what the key starts.
        editor.aborted = false;
        const KeyCode key = decode_key_bytes();
        // Keys typed ahead of this one: what it draws is sent with theirs.
        if (keys_read_ahead()) hold_output();
        // Pasted text goes into the text where the main loop reads its key; anywhere else
        // (a prompt, a menu) the markers are dropped and the text comes as typed keys.
        if (key == paste_start_key && editor.paste_as_text) return key;
        if (key == paste_start_key || key == paste_end_key) continue;
        if (key != undefined_key) return key;
        // The whole sequence is dropped and the next key awaited.
        show_error("Undefined escape sequence");
    }
}

KeyTable key_table(bool prefixed, bool function_key) {
    if (function_key) return prefixed ? KeyTable::gf : KeyTable::f;
    return prefixed ? KeyTable::ga : KeyTable::a;
}

KeyReference key_reference_of(std::int16_t key) {
    const bool folded = editor.command.prefixed && !editor.command.function_key;
    return {key_table(editor.command.prefixed, editor.command.function_key),
            folded ? static_cast<std::int16_t>(ascii_capital(key)) : key};
}

std::int16_t read_key() {
    restart_working_count();
    editor.command.prefixed = false;
    // While the user types ahead the status line waits: keys are handled at the speed of
    // the text operations.
    if (!key_waiting()) update_status();
    follow_cursor_column();
    follow_selection();
    place_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col);
    std::int16_t value = 0;
    for (;;) {
        const KeyCode key = decode_key();
        editor.command.function_key = is_function_key(key);
        value = editor.command.function_key ? static_cast<std::int16_t>(key - function_key_base) : key;
        if (!editor.command.function_key || value != prefix_key_number) break;
        editor.command.prefixed = true;
    }
    if (editor.message_pending) {
        blank_message_line();
        editor.message_pending = false;
    }
    return value;
}

bool take_count_key(std::int16_t key, std::int16_t empty_count) {
    if (editor.command.function_key) return false;
    if (is_digit(key)) {
        const bool first = editor.terminal.cursor_col == 1;
        // A digit that would carry the count past the largest is refused.
        const std::int64_t count = (first ? 0 : std::int64_t{editor.count_argument} * 10) + (key - '0');
        if (count > largest_count) {
            ring_bell();
            return true;
        }
        editor.count_argument = static_cast<std::int32_t>(count);
        put_char(static_cast<std::uint8_t>(key));
        return true;
    }
    if (key != del_key) return false;
    if (editor.terminal.cursor_col == 1) return true;
    set_cursor_column(editor.terminal.cursor_col - 1);
    put_char(' ');
    set_cursor_column(editor.terminal.cursor_col - 1);
    editor.count_argument /= 10;
    if (editor.terminal.cursor_col == 1) editor.count_argument = empty_count;
    return true;
}

std::int16_t read_count(std::int16_t first_digit) {
    const DrawingPlace saved;
    set_cursor(message_row(), 1);
    set_rendition(bold_rendition);
    put_char(static_cast<std::uint8_t>(first_digit));
    clear_to_eol();
    editor.count_argument = first_digit - '0';
    for (;;) {
        const std::int16_t k = read_key();
        if (take_count_key(k, 0)) continue;
        if (!editor.command.function_key && k == cancel_key) {
            set_cursor(message_row(), 1);
            clear_to_eol();
            editor.count_argument = 1;
            saved.restore();
            return read_key();
        }
        // The count belongs to the key that ended it: its digits go as that key is taken.
        set_cursor(message_row(), 1);
        clear_to_eol();
        saved.restore();
        return k;
    }
}

void write_count(std::int32_t n) {
    if (n >= 10) write_count(n / 10);
    insert_char(com_buffer, static_cast<std::uint8_t>('0' + n % 10));
}

bool append_key_definition(KeyTable table, std::int16_t index) {
    const StoredText& entry = key_entry(table, index);
    if (entry.length == 0) return show_error("Unprogrammed Key", false);
    seek(com_buffer, com_buffer.length + 1);
    seek(pad_buffer, entry.position);
    copy_text(pad_buffer, com_buffer, entry.length);
    seek(pad_buffer, entry.position + entry.length - 1);
    return next_char(pad_buffer) == '.';
}

void count_handled_key() { ++editor.command.keys_handled; }

}  // namespace vorn
