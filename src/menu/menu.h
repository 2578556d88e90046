// Menus on the separator line (row 23): an item is chosen by typing the first letters of
// its label. The menus themselves, tables that name handlers of every folder, are the
// dispatcher's.
#pragma once

#include <span>
#include <string_view>

namespace vorn {

using MenuHandler = void (*)();
struct MenuItem {
    std::string_view label;  // its first letters choose it; no two labels of a menu share three
    MenuHandler handler;
};

// Shows the menu on row 23, with the letters that choose each item in bold and the hint
// below at the right end of row 24, reads a choice and calls its handler, again and again
// while the handler asks for it with show_menu_again. The abort flag is cleared each time the menu
// is shown. A cancel key (^C, ^G, ^U, Esc Esc) chooses "Quit", the first item of every menu.
inline constexpr std::string_view menu_hint = "Bold letters choose; Esc Esc or ^C goes back";
void run_menu(std::span<const MenuItem> items);
// Called by a handler: the menu it was chosen from comes back when it returns.
void show_menu_again();

// A decimal number typed on the message line (Return ends it, DEL takes back a digit, ^U
// abandons it) into editor.count_argument; 1 when no digit is given.
void read_menu_count();

}  // namespace vorn
