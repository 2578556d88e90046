// Scrolling the text window: the terminal moves the rows of a scroll region with index and
// reverse index, and the screen image moves the same rows, so the cells need not be sent
// again.
#include "terminal/terminal.h"

#include <algorithm>

#include "core/editor_state.h"
#include "terminal/held_output.h"

namespace vorn {
namespace {

std::size_t at(std::int16_t n) { return static_cast<std::size_t>(n); }

// Row to receives row from. Only the cells up to a row's last used column can be visible,
// so only those are copied or blanked.
void move_row(std::int16_t to, std::int16_t from) {
    ScreenImage& screen = editor.terminal.screen;
    const std::int16_t used = screen.last_column[at(from)];
    const std::int16_t old_used = screen.last_column[at(to)];
    std::copy_n(screen.characters[at(from)].begin(), used, screen.characters[at(to)].begin());
    std::copy_n(screen.renditions[at(from)].begin(), used, screen.renditions[at(to)].begin());
    std::copy_n(screen.marks[at(from)].begin(), used, screen.marks[at(to)].begin());
    if (old_used > used) {
        std::fill(screen.marks[at(to)].begin() + used, screen.marks[at(to)].begin() + old_used, CellMarks{});
        std::fill(screen.characters[at(to)].begin() + used,
                  screen.characters[at(to)].begin() + old_used, ' ');
        std::fill(screen.renditions[at(to)].begin() + used,
                  screen.renditions[at(to)].begin() + old_used, 0);
    }
    screen.last_column[at(to)] = used;
}

void blank_row(std::int16_t row) {
    ScreenImage& screen = editor.terminal.screen;
    const std::int16_t used = screen.last_column[at(row)];
    std::fill_n(screen.characters[at(row)].begin(), used, ' ');
    std::fill_n(screen.renditions[at(row)].begin(), used, 0);
    std::fill_n(screen.marks[at(row)].begin(), used, CellMarks{});
    screen.last_column[at(row)] = 0;
}

}  // namespace

// The image rows of the region top..bottom moved as n lines of scrolling move them.
void move_image_rows(std::int16_t n, std::int16_t top, std::int16_t bottom) {
    if (n > 0) {
        for (auto r = top; r <= bottom - n; ++r) move_row(r, static_cast<std::int16_t>(r + n));
        // A distance of the region's height or more leaves the whole region blank.
        for (auto r = std::max<std::int16_t>(top, static_cast<std::int16_t>(bottom - n + 1)); r <= bottom; ++r)
            blank_row(r);
    } else {
        const auto m = static_cast<std::int16_t>(-n);
        for (auto r = bottom; r >= top + m; --r) move_row(r, static_cast<std::int16_t>(r - m));
        for (auto r = top; r <= std::min<std::int16_t>(bottom, static_cast<std::int16_t>(top + m - 1)); ++r)
            blank_row(r);
    }
}

void send_scroll(std::int16_t n, std::int16_t top, std::int16_t bottom) {
    set_scroll_region(top, bottom);
    blank_in_normal_rendition();
    address_cursor(n > 0 ? bottom : top, 1);
    const std::int16_t lines = n > 0 ? n : static_cast<std::int16_t>(-n);
    for (std::int16_t i = 0; i < lines; ++i) out_string(n > 0 ? "\x1b" "D" : "\x1b" "M");  // IND, RI
}

namespace {

// While output is held, scrolls of one region add up and are sent with the difference;
// a scroll of another region sends what is held first.
bool hold_scroll(std::int16_t n, std::int16_t top, std::int16_t bottom) {
    TerminalState& terminal = editor.terminal;
    if (!terminal.output_held) return false;
    if (terminal.held_scroll != 0 && (terminal.held_scroll_top != top || terminal.held_scroll_bottom != bottom)) {
        send_held_output();
        return false;
    }
    const std::int32_t total = terminal.held_scroll + n;
    terminal.held_scroll = static_cast<std::int16_t>(std::clamp<std::int32_t>(total, -bottom, bottom));
    terminal.held_scroll_top = top;
    terminal.held_scroll_bottom = bottom;
    return true;
}

}  // namespace

void scroll_window(std::int16_t n, std::int16_t top_offset, std::int16_t bottom_offset) {
    const auto top = static_cast<std::int16_t>(editor.display.cursor_line_row + top_offset);
    const auto bottom = static_cast<std::int16_t>(editor.display.cursor_line_row + bottom_offset);
    if (!hold_scroll(n, top, bottom)) send_scroll(n, top, bottom);
    move_image_rows(n, top, bottom);
}

}  // namespace vorn
