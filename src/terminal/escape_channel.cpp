// The escape channel: control sequences, the bell and re-printed characters, gathered in
// the escape buffer and written at a flush. Every sequence the editor sends is made here:
//   CSI row ; col H      cursor position (CUP)
//   CSI n C, CSI n D     cursor forward, backward (CUF, CUB; in cursor_motion.cpp)
//   CSI top ; bottom r   scroll region (DECSTBM)
//   ESC D, ESC M         index, reverse index (IND, RI; in scroll.cpp)
//   CSI 2 J              erase the screen (ED)
//   CSI 0 ... m          rendition (SGR)
//   CSI ? 7 l, CSI ? 7 h auto-wrap off, on (DECAWM)
//   CSI ? 3 l, CSI ? 3 h 80, 132 columns (DECCOLM)
//   CSI ? 1049 h, l      alternate screen on, off (xterm; in screen_modes.cpp)
//   CSI ? 2004 h, l      bracketed paste on, off (xterm; in screen_modes.cpp)
//   ESC =, ESC >         application, numeric keypad (DECKPAM, DECKPNM)
// and, on the cell channel (cell_channel.cpp), ESC 7 and ESC 8 (DECSC, DECRC) around
// each cell run.
#include "terminal/terminal.h"

#include "core/editor_state.h"
#include "terminal/held_output.h"
#include "terminal/wire.h"

namespace vorn {
namespace {

// CSI a ; b final.
void send_pair(std::int16_t a, std::int16_t b, char final) {
    out_string("\x1b[");
    out_number(a);
    out_char(';');
    out_number(b);
    out_char(final);
}

}  // namespace

void out_char(char ch) {
    // What is held, and the pending cells, were made before this byte, and the motions
    // after them start where the cells leave the cursor: they go into the buffer first.
    if (editor.terminal.output_held) send_held_output();
    commit_cell_run();
    EscapeBuffer& escapes = editor.terminal.escapes;
    if (escapes.fill >= escape_buffer_limit) flush_output();
    escapes.bytes[static_cast<std::size_t>(escapes.fill++)] = ch;
}

void out_string(std::string_view text) {
    for (const char ch : text) out_char(ch);
}

void out_number(std::int64_t n) {
    wire::NumberBytes bytes;
    out_string(wire::decimal(n, bytes));
}

void address_cursor(std::int16_t row, std::int16_t col) {
    send_pair(row, col, 'H');
    editor.terminal.terminal_row = row;
    editor.terminal.terminal_col = col;
}

void set_scroll_region(std::int16_t top, std::int16_t bottom) {
    if (top == editor.terminal.region_top && bottom == editor.terminal.region_bottom) return;
    send_pair(top, bottom, 'r');
    editor.terminal.region_top = top;
    editor.terminal.region_bottom = bottom;
    // Terminals home the cursor on a new region; the relative moves of place_cursor must
    // start from where the cursor really is.
    editor.terminal.terminal_row = 1;
    editor.terminal.terminal_col = 1;
}

void send_rendition(std::int8_t bits) {
    wire::RenditionBytes bytes;
    out_string(wire::rendition_sequence(bits, bytes));
    editor.terminal.terminal_rendition = bits;
}

void blank_in_normal_rendition() {
    commit_cell_run();  // the pending cells set the rendition the terminal will have
    if (editor.terminal.terminal_rendition != 0) send_rendition(0);
}

void erase_screen() {
    blank_in_normal_rendition();
    out_string("\x1b[2J");
}

void select_numeric_keypad() { out_string("\x1b>"); }

void select_132_columns() {
    out_string("\x1b[?3h");
    editor.terminal.wide_columns_asked = true;
}

void select_80_columns() {
    out_string("\x1b[?3l");
    editor.terminal.wide_columns_asked = false;
}

}  // namespace vorn
