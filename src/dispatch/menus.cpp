// The five menus as tables of label and handler, and "CM", which opens the main menu.
// Sub-menus nest by plain calls: "Del", "Get", "Move", "File" and "Undel" run theirs and
// then ask for the main menu again, as "Back" (undo) and "Again" (redo) do, so the menus are left
// only through the main menu's "Quit", "Forward" or "Reverse".
#include <array>
#include <span>

#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "dispatch/dispatch.h"
#include "display/display.h"
#include "editing/editing.h"
#include "files/files.h"
#include "menu/menu.h"
#include "movement/movement.h"

namespace vorn {
namespace {

// "Quit" in every menu: the menu closes, and the abort flag tells the item that opened it
// (or, for the main menu, the command text that ran "CM") to do nothing more.
void quit_item() { editor.aborted = true; }

// --- Find ----------------------------------------------------------------------------------

constexpr auto find_menu = std::to_array<MenuItem>({
    {"Quit", quit_item},
    {"Same String", next_occurrence_entity},
    {"New String", find_string_entity},
});

// --- Entity --------------------------------------------------------------------------------
// The range is at the cursor when the menu opens; "Repeat", "Begin" and "End" set the count
// and direction for the entity chosen after them.

void repeat_item() {
    read_menu_count();
    editor.entity_count = editor.count_argument;
    show_menu_again();
}
void begin_item() {
    editor.entity_direction = -1;
    show_menu_again();
}
void end_item() {
    editor.entity_direction = +1;
    show_menu_again();
}
void document_item() {
    if (editor.entity_direction == 1) return end_of_buffer_entity();
    beginning_of_buffer_entity();
}
void find_item() { run_menu(find_menu); }
void line_item() {
    if (editor.entity_direction == 1) return end_of_line_entity();
    line_entity();
}
// The count typed is the mark's number.
void mark_item() {
    read_menu_count();
    editor.entity_count = editor.count_argument;
    mark_entity();
}

constexpr auto entity_menu = std::to_array<MenuItem>({
    {"Quit", quit_item},
    {"Repeat", repeat_item},
    {"Begin", begin_item},
    {"End", end_item},
    {"Char", character_entity},
    {"Doc", document_item},
    {"Find", find_item},
    {"Line", line_item},
    {"Mark", mark_item},
    {"Page", page_entity},
    {"Par", paragraph_entity},
    {"Reg", select_range_entity},
    {"Sen", sentence_entity},
    {"Word", word_entity},
});

// --- Undelete ------------------------------------------------------------------------------

void undelete_once(int r) {
    insert_register(r);
    mark_buffer_modified();
}
void undelete_character_item() { undelete_once(character_register); }
void undelete_line_item() { undelete_once(line_register); }
void undelete_other_item() { undelete_once(other_register); }
void undelete_page_item() { undelete_once(page_register); }
void undelete_paragraph_item() { undelete_once(paragraph_register); }
void undelete_paste_item() { undelete_once(select_register); }
void undelete_sentence_item() { undelete_once(sentence_register); }
void undelete_word_item() { undelete_once(word_register); }

constexpr auto undelete_menu = std::to_array<MenuItem>({
    {"Quit", quit_item},
    {"Char", undelete_character_item},
    {"Line", undelete_line_item},
    {"Other", undelete_other_item},
    {"Page", undelete_page_item},
    {"Par", undelete_paragraph_item},
    {"Paste", undelete_paste_item},
    {"Sen", undelete_sentence_item},
    {"Word", undelete_word_item},
});

// --- File ----------------------------------------------------------------------------------
// The commands ask for their file names on the message line: "CM" sets prompt_arguments.

constexpr auto file_menu = std::to_array<MenuItem>({
    {"Quit", quit_item},
    {"Edit", file_edit_command},
    {"Execute", execute_file_command},
    {"Get", file_get_command},
    {"Save", file_save_command},
});

// --- Main ----------------------------------------------------------------------------------

// The entity menu from a fresh evaluation context at the cursor, as "@" starts one: count 1,
// the editor's direction, and the kind of "BB", "EB" and "M", which set none of their own.
// False when no entity was evaluated (the menu's "Quit", or an entity that failed).
bool choose_entity() {
    begin_entity_evaluation();
    editor.entity_count = 1;
    editor.entity_direction = editor.direction;
    run_menu(entity_menu);
    return !editor.aborted;
}

// "Del" and "Get" use the register the delete commands choose for the entity's kind but,
// unlike them, leave the select point set after acting on the select range.
void delete_item() {
    if (choose_entity()) {
        delete_range_to_register(register_for_entity_kind(editor.movement.entity_index));
        mark_buffer_modified();
    }
    show_menu_again();
}
void get_item() {
    if (choose_entity()) copy_range_to_register(register_for_entity_kind(editor.movement.entity_index));
    show_menu_again();
}
void move_item() {
    if (choose_entity()) apply_movement();
    show_menu_again();
}
void file_item() {
    run_menu(file_menu);
    show_menu_again();
}
void undelete_item() {
    run_menu(undelete_menu);
    show_menu_again();
}
// Undoing and redoing come back to the main menu, so that several steps can be taken.
void take_back_item() {
    undo_step_command();
    show_menu_again();
}
void redo_item() {
    redo_step_command();
    show_menu_again();
}
void forward_item() { editor.direction = +1; }
void reverse_item() { editor.direction = -1; }

constexpr auto main_menu = std::to_array<MenuItem>({
    {"Quit", quit_item},
    {"Again", redo_item},
    {"Back", take_back_item},
    {"Del", delete_item},
    {"File", file_item},
    {"Forward", forward_item},
    {"Get", get_item},
    {"Move", move_item},
    {"Reverse", reverse_item},
    {"Undel", undelete_item},
});

// A choice is made by typing letters until they fit one label, at most three of them: no
// label may begin another, nor share its first three letters with one.
constexpr NameRule menu_labels{.choosing_letters = 3, .fold_case = true};
template <std::size_t n>
constexpr bool chosen_within_three_letters(const std::array<MenuItem, n>& items) {
    for (const MenuItem& item : items)
        if (item.label.empty() || !is_ascii_capital(ascii_capital(item.label.front())))
            return false;
    return no_name_begins_another(items, &MenuItem::label, menu_labels);
}
// The keys that leave a menu choose its first item: "Quit".
template <std::size_t n>
constexpr bool well_formed(const std::array<MenuItem, n>& items) {
    return chosen_within_three_letters(items) && items.front().label == "Quit";
}
static_assert(well_formed(main_menu));
static_assert(well_formed(entity_menu));
static_assert(well_formed(find_menu));
static_assert(well_formed(undelete_menu));
static_assert(well_formed(file_menu));

}  // namespace

void command_menu() {
    // A command file run from the file menu may open the menus again: the inner "CM" must
    // not end the prompting of the outer one.
    const bool prompting = editor.prompt_arguments;
    editor.prompt_arguments = true;
    run_menu(main_menu);
    show_separator();
    editor.prompt_arguments = prompting;
}

}  // namespace vorn
