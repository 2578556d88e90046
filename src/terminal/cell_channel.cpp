// The cell channel: every character of text, status, prompt and menu lines reaches the
// terminal here, as part of the one pending run of adjacent cells of a row, and the screen
// image records it at once. Also the flush, which writes the run and then the escape
// buffer, in one write.
#include "terminal/terminal.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/text_mode.h"
#include "core/editor_state.h"
#include "terminal/held_output.h"
#include "platform/platform.h"
#include "terminal/wire.h"

namespace vorn {
namespace {

// The terminal has no service that puts cells on the screen without moving the cursor, so
// the run goes on the escape stream: the shortest motion from where the terminal's cursor
// stands to the run's first cell, a rendition sequence wherever the rendition changes from
// the one the terminal has, and the glyphs. Afterwards terminal_row, terminal_col and
// terminal_rendition describe the terminal: the cursor just after the run.
void append_run(std::string& out, const CellRun& run) {
    wire::cursor_motion(out, run.row, run.column);
    for (std::int16_t i = 0; i < run.count; ++i) {
        const auto cell = static_cast<std::size_t>(i);
        if (run.renditions[cell] != editor.terminal.terminal_rendition) {
            wire::RenditionBytes sequence;
            out += wire::rendition_sequence(run.renditions[cell], sequence);
            editor.terminal.terminal_rendition = run.renditions[cell];
        }
        wire::GlyphBytes glyph;
        out += wire::cell_glyph(run.characters[cell], editor.terminal.terminal_utf8, glyph);
        for (const char32_t mark : run.marks[cell]) out += wire::mark_glyph(mark, editor.terminal.terminal_utf8, glyph);
    }
    // A run that ends on the last column leaves the cursor there or, where the terminal
    // would wrap, waiting to: one past the width says so, and the next move addresses.
    editor.terminal.terminal_col = static_cast<std::int16_t>(run.column + run.count);
}

void start_run() {
    CellRun& run = editor.terminal.run;
    run.row = run.next_row = editor.terminal.cursor_row;
    run.column = run.next_column = static_cast<std::int16_t>(cursor_screen_column());
    run.count = 0;
}

}  // namespace

void set_cursor(std::int16_t row, std::int64_t col) { set_shifted_cursor(row, col, 0); }

void set_shifted_cursor(std::int16_t row, std::int64_t col, std::int64_t hidden) {
    editor.terminal.cursor_row = row;
    editor.terminal.cursor_col = col;
    editor.terminal.hidden_columns = hidden;
}

std::int64_t cursor_screen_column() { return editor.terminal.cursor_col - editor.terminal.hidden_columns; }

bool row_shows_from_cursor() {
    return editor.terminal.screen.last_column[static_cast<std::size_t>(editor.terminal.cursor_row)] >=
           std::max<std::int64_t>(cursor_screen_column(), 1);
}

void set_cursor_column(std::int64_t col) { editor.terminal.cursor_col = col; }

void set_rendition(std::int8_t rendition) { editor.terminal.rendition = rendition; }

void commit_cell_run() {
    if (editor.terminal.run.count == 0) return;
    const CellRun run = editor.terminal.run;
    editor.terminal.run = {};
    std::string bytes;
    append_run(bytes, run);
    out_string(bytes);
}

void flush_output() {
    if (editor.terminal.output_held) send_held_output();
    commit_cell_run();
    EscapeBuffer& escapes = editor.terminal.escapes;
    if (escapes.fill == 0) return;
    platform::write_terminal({escapes.bytes.data(), static_cast<std::size_t>(escapes.fill)});
    escapes.fill = 0;
}

namespace {

// A cell written over one half of a wide character: the terminal blanks the other half.
// The right half of a new wide character stands just after its own left half, so only
// the half of another after it can be left.
void blank_other_half(std::size_t row, std::size_t cell, char32_t written) {
    ScreenRow& characters = editor.terminal.screen.characters[row];
    if (written != wide_right_half && characters[cell] == wide_right_half && cell > 0) {
        characters[cell - 1] = ' ';
        editor.terminal.screen.marks[row][cell - 1] = {};
    }
    if (cell + 1 < characters.size() && characters[cell + 1] == wide_right_half) characters[cell + 1] = ' ';
}

// One cell at the cursor: skipped when the image shows it already, else added to the run.
void write_cell(char32_t ch, const CellMarks& marks) {
    const std::int64_t screen_column = cursor_screen_column();
    if (screen_column < 1 || screen_column > editor.terminal.screen_width) {
        ++editor.terminal.cursor_col;
        return;
    }
    const std::int16_t row = editor.terminal.cursor_row;
    const auto column = static_cast<std::int16_t>(screen_column);
    const auto r = static_cast<std::size_t>(row);
    const auto cell = static_cast<std::size_t>(column - 1);
    char32_t& shown = editor.terminal.screen.characters[r][cell];
    std::int8_t& shown_rendition = editor.terminal.screen.renditions[r][cell];
    CellMarks& shown_marks = editor.terminal.screen.marks[r][cell];
    CellRun& run = editor.terminal.run;

    if (shown == ch && shown_rendition == editor.terminal.rendition && shown_marks == marks) {
        commit_cell_run();  // the run cannot jump over the cell
        ++editor.terminal.cursor_col;
        return;
    }

    if (editor.terminal.output_held) {
        // Only the image changes; the difference is sent when the output is.
    } else if (run.count == 0) {
        start_run();
    } else if (run.next_column != column || run.next_row != row ||
               run.count == cell_run_capacity) {
        commit_cell_run();
        start_run();
    }
    if (!editor.terminal.output_held) {
        const auto slot = static_cast<std::size_t>(run.count++);
        run.characters[slot] = ch;
        run.marks[slot] = marks;
        run.attributes[slot] = attribute_byte(editor.terminal.rendition);
        run.renditions[slot] = editor.terminal.rendition;
        ++run.next_column;
    }

    blank_other_half(r, cell, ch);
    shown = ch;
    shown_rendition = editor.terminal.rendition;
    shown_marks = marks;
    std::int16_t& last = editor.terminal.screen.last_column[r];
    if ((ch != ' ' || editor.terminal.rendition != 0) && last < column) last = column;

    ++editor.terminal.cursor_col;
}

// Draws onto the image of what the terminal shows every cell in which it differs from what
// it must show, row by row: the cells go out as runs.
void send_difference(const ScreenImage& wanted) {
    ScreenImage& shown = editor.terminal.screen;
    for (std::int16_t row = 1; row <= shown.height && row <= wanted.height; ++row) {
        const auto r = static_cast<std::size_t>(row);
        const std::int16_t last = std::max(shown.last_column[r], wanted.last_column[r]);
        for (std::int16_t column = 1; column <= last; ++column) {
            const auto cell = static_cast<std::size_t>(column - 1);
            const char32_t ch = wanted.characters[r][cell];
            if (shown.characters[r][cell] == ch && shown.renditions[r][cell] == wanted.renditions[r][cell] &&
                shown.marks[r][cell] == wanted.marks[r][cell])
                continue;
            set_shifted_cursor(row, column, 0);
            set_rendition(wanted.renditions[r][cell]);
            write_cell(ch, wanted.marks[r][cell]);
        }
        shown.last_column[r] = wanted.last_column[r];
    }
    commit_cell_run();
}

}  // namespace

void hold_output() {
    TerminalState& terminal = editor.terminal;
    if (terminal.output_held) return;
    commit_cell_run();
    terminal.shown = terminal.screen;
    terminal.output_held = true;
}

bool output_held() { return editor.terminal.output_held; }

void send_held_output() {
    TerminalState& terminal = editor.terminal;
    terminal.output_held = false;
    // From here on screen is what the terminal shows, and it is brought to what it must.
    std::swap(terminal.screen, terminal.shown);
    const std::int16_t n = terminal.held_scroll;
    terminal.held_scroll = 0;
    // A scroll as far as the region is high saves nothing: the region is drawn anew.
    if (n != 0 && std::abs(n) <= terminal.held_scroll_bottom - terminal.held_scroll_top) {
        send_scroll(n, terminal.held_scroll_top, terminal.held_scroll_bottom);
        move_image_rows(n, terminal.held_scroll_top, terminal.held_scroll_bottom);
    }
    const std::int16_t row = terminal.cursor_row;
    const std::int64_t col = terminal.cursor_col;
    const std::int64_t hidden = terminal.hidden_columns;
    const std::int8_t rendition = terminal.rendition;
    send_difference(terminal.shown);
    set_shifted_cursor(row, col, hidden);
    set_rendition(rendition);
    if (terminal.held_cursor_placed) {
        terminal.held_cursor_placed = false;
        std::string motion;
        wire::cursor_motion(motion, terminal.held_cursor_row, terminal.held_cursor_col);
        out_string(motion);
    }
}

void put_char(char32_t ch) { write_cell(ch, {}); }

void put_cell(char32_t ch, std::int16_t cells, const CellMarks& marks) {
    if (cells < 2) return write_cell(ch, marks);
    // Where one half would be off the screen, the edge shows a blank in the other's cell:
    // a character is never cut.
    const std::int64_t screen_column = cursor_screen_column();
    if (screen_column == 0) {
        ++editor.terminal.cursor_col;
        return write_cell(' ', {});
    }
    if (screen_column >= editor.terminal.screen_width) {
        write_cell(' ', {});
        ++editor.terminal.cursor_col;
        return;
    }
    write_cell(ch, marks);
    write_cell(wide_right_half, {});
}

void put_string_within(std::string_view text, std::int64_t last_column) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto character_at = [&](std::size_t at) {
        return decode_character(bytes + at, text.size() - at, editor.text_mode);
    };
    for (std::size_t at = 0; at < text.size();) {
        const Character c = character_at(at);
        at += static_cast<std::size_t>(c.length);
        const std::int16_t cells = character_cells(c);
        if (cells == 0) continue;  // a mark with no character before it in the text
        CellMarks marks{};
        for (std::size_t n = 0; at < text.size();) {
            const Character mark = character_at(at);
            if (!is_combining_mark(mark)) break;
            if (n < marks.size()) marks[n++] = mark.code;
            at += static_cast<std::size_t>(mark.length);
        }
        const std::int16_t width = std::max<std::int16_t>(cells, 1);
        if (editor.terminal.cursor_col + width - 1 > last_column) {
            // The text ends after its last whole character; blanks take the columns left.
            while (editor.terminal.cursor_col <= last_column) put_char(' ');
            return;
        }
        put_cell(cells < 0 ? (c.code < 256 && c.well_formed ? c.code : '?') : c.code, width, marks);
    }
}

void put_string(std::string_view text) { put_string_within(text, std::numeric_limits<std::int64_t>::max()); }

void clear_to_eol() {
    if (!row_shows_from_cursor()) return;
    const std::int16_t last = editor.terminal.screen.last_column[static_cast<std::size_t>(editor.terminal.cursor_row)];
    const std::int64_t start = editor.terminal.cursor_col;
    // On a shifted row the blanking starts at the screen's left edge at the earliest.
    const std::int64_t first = std::max<std::int64_t>(cursor_screen_column(), 1);
    editor.terminal.cursor_col = first + editor.terminal.hidden_columns;
    while (cursor_screen_column() <= last) put_char(' ');
    editor.terminal.cursor_col = start;
    editor.terminal.screen.last_column[static_cast<std::size_t>(editor.terminal.cursor_row)] =
        static_cast<std::int16_t>(first - 1);
}

}  // namespace vorn
