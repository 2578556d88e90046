// Showing a menu on row 23 and reading the user's choice: the letters typed so far are
// echoed on row 24 until they fit one item only, whose handler is then called. Row 23 is
// left showing the menu; "CM" puts the separator bar back when the last menu closes.
#include <algorithm>
#include <array>
#include <cstddef>

#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "menu/menu.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

// No two labels of a menu begin with the same three letters (the menus prove it), so no
// more are ever typed.
constexpr std::size_t longest_choice = 3;

constexpr std::int8_t first_letter_rendition = rendition_reverse | rendition_bold;

bool label_begins_with(std::string_view label, std::string_view typed) {
    return label.size() >= typed.size() &&
           std::ranges::equal(label.substr(0, typed.size()), typed, {}, ascii_capital);
}

// How many of the label's first letters choose it: the fewest that no other label of the
// menu begins with ("Fi" for "File" beside "Forward").
std::size_t choosing_letters(std::span<const MenuItem> items, const MenuItem& item) {
    std::size_t n = 1;
    for (const MenuItem& other : items) {
        if (&other == &item) continue;
        while (n < item.label.size() && label_begins_with(other.label, item.label.substr(0, n))) ++n;
    }
    return n;
}

// "Select: " and the labels, each with the letters that choose it in bold, on the reverse
// bar; on the message line, how to leave.
void show_menu_line(std::span<const MenuItem> items) {
    const DrawingPlace saved;
    set_cursor(separator_row(), 1);
    set_rendition(reverse_rendition);
    put_string("Select: ");
    for (const MenuItem& item : items) {
        const std::size_t letters = choosing_letters(items, item);
        set_rendition(first_letter_rendition);
        put_string(item.label.substr(0, letters));
        set_rendition(reverse_rendition);
        put_string(item.label.substr(letters));
        put_char(' ');
    }
    pad_to(static_cast<std::int16_t>(editor.terminal.screen_width + 1));
    saved.restore();
    show_leave_hint(menu_hint);
}

// ch at row 24, column `column`, in the normal rendition: a typed letter, or a space over one.
void echo_letter(std::size_t column, std::uint8_t ch) {
    const DrawingPlace saved;
    set_cursor(message_row(), static_cast<std::int64_t>(column));
    set_rendition(0);
    put_char(ch);
    saved.restore();
}

void blank_echoed_letters() {
    const DrawingPlace saved;
    set_cursor(message_row(), 1);
    set_rendition(0);
    clear_to_eol();
    saved.restore();
}

// The item the typed letters choose, or nothing while they fit more than one. Letters that
// fit none ring the bell and are taken back; so do keys that are no letters to type. A
// cancel key chooses the first item, which is "Quit" in every menu.
const MenuItem* read_choice(std::span<const MenuItem> items) {
    std::array<char, longest_choice> letters{};
    std::size_t n = 0;
    for (;;) {
        std::int16_t key = read_key();
        if (is_cancel_key(key, editor.command.function_key)) {
            blank_echoed_letters();
            return &items.front();
        }
        if (editor.command.function_key || editor.command.prefixed) {
            ring_bell();
            continue;
        }
        key = ascii_capital(key);
        if (key == del_key) {
            if (n > 0) echo_letter(n--, ' ');
            continue;
        }
        if (key <= ' ' || key > '~') {
            ring_bell();
            continue;
        }
        if (n == letters.size()) {
            ring_bell();
            continue;
        }
        letters[n++] = static_cast<char>(key);
        const std::string_view typed(letters.data(), n);
        const MenuItem* chosen = nullptr;
        bool several = false;
        for (const MenuItem& item : items) {
            if (!label_begins_with(item.label, typed)) continue;
            if (chosen != nullptr) {
                several = true;
                break;
            }
            chosen = &item;
        }
        if (chosen == nullptr) {
            ring_bell();
            --n;
        } else if (several) {
            echo_letter(n, static_cast<std::uint8_t>(key));
        } else {
            if (n > 1) blank_echoed_letters();
            return chosen;
        }
    }
}

// After a resize: the menu line of the menu being shown, for the new width.
void show_menu_line_again(const void* context) {
    show_menu_line(*static_cast<const std::span<const MenuItem>*>(context));
}

}  // namespace

void show_menu_again() { editor.menu.menu_again = true; }

void run_menu(std::span<const MenuItem> items) {
    const OverlayShown shown({show_menu_line_again, &items});
    editor.menu.menu_again = true;
    while (editor.menu.menu_again) {
        editor.menu.menu_again = false;
        // An error in the menu shown before, or in a sub-menu, ends only that menu.
        editor.aborted = false;
        show_menu_line(items);
        read_choice(items)->handler();
    }
}

void read_menu_count() {
    const DrawingPlace saved;
    set_cursor(message_row(), 1);
    set_rendition(bold_rendition);
    clear_to_eol();
    editor.count_argument = 1;
    for (;;) {
        const std::int16_t key = read_key();
        if (take_count_key(key, 1)) continue;
        if (editor.command.function_key || (key != cancel_key && key != return_key)) {
            ring_bell();
        } else if (key == cancel_key) {
            set_cursor(message_row(), 1);
            clear_to_eol();
            editor.count_argument = 1;
            return saved.restore();
        } else {
            // The digits stay on row 24 until the key after this one has been read.
            saved.restore();
            editor.message_pending = true;
            return;
        }
    }
}

}  // namespace vorn
