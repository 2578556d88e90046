// The command table: every name that may follow ":" in command text, with its handler.
// The interpreter compares a name with the rows in this order and takes the first equal
// one; "PR" stands twice with the same handler.
#include <algorithm>
#include <array>
#include <string_view>

#include "command/command.h"
#include "command/command_internal.h"
#include "core/core.h"
#include "dispatch/dispatch.h"
#include "dispatch/dispatch_internal.h"
#include "display/display.h"
#include "editing/editing.h"
#include "files/files.h"
#include "menu/menu.h"
#include "movement/movement.h"

namespace vorn {
namespace {

// Handlers take no arguments: each reads its count, direction and text from the editor state and
// COM. Because execute_command looks a name up again after each letter and runs the first match, a
// new row must not begin another name: a row "S" would run before "SEL", "SK" or "SUB" could be
// read to its end.
constexpr auto command_table = std::to_array<CommandEntry>({
    {"A", set_direction_forward},
    {"B", set_direction_reverse},
    {"CC", toggle_case_command},
    {"CD", lower_case_command},
    {"CE", change_case_command},
    {"CH", insert_character_code},
    {"CL", centre_line_command},
    {"CM", command_menu},
    {"CU", upper_case_command},
    {"D", delete_command},
    {"EAP", delete_append_command},
    {"FE", file_edit_command},
    {"FG", file_get_command},
    {"FS", file_save_command},
    {"FX", execute_file_command},
    {"GE", copy_command},
    {"H", help_command},
    {"I", insert_text_argument},
    {"K", define_key},
    {"LD", indent_left},
    {"LI", indent_right},
    {"LK", load_key},
    {"LS", indent_at_cursor},
    {"M", set_mark},
    {"NL", new_line_command},
    {"NS", next_substitution_command},
    {"PR", print_command},
    {"OL", open_line_command},
    {"PL", paste_load_command},
    {"PR", print_command},     // the row above wins
    {"PS", paste_save_command},
    {"REP", replace_found_command},
    {"RF", refresh_command},
    {"RL", ruler_command},
    {"RS", remove_select_point},
    {"SEL", set_select_point},
    {"SK", show_key},
    {"SUB", substitute_command},
    {"TAB", tab_command},
    {"TF", fill_command},
    {"TI", stop_if_key_waiting},
    {"UC", undelete_characters},
    {"UL", undelete_lines},
    {"UM", undo_command},
    {"UPAG", undelete_pages},
    {"UPAR", undelete_paragraphs},
    {"USEN", undelete_sentences},
    {"USR", undelete_select_range},
    {"UU", undelete_other},
    {"UW", undelete_words},
    {"Q", quit_command},
    {"WC", window_split_command},
    {"WD", screen_width_command},
    {"WI", window_switch_command},
    {"X", exit_command},
    {"Z", zap_command},
    {"UNDO", undo_step_command},
    {"REDO", redo_step_command},
    {"LCUT", line_cut_command},
    {"WW", word_wrap_command},
});

constexpr bool is_command_name(std::string_view name) {
    // Capitals only, since execute_command turns each letter into a capital before the lookup, so
    // a row in lower case could not be reached. An empty name is refused because it would begin
    // every other one.
    return !name.empty() && name.size() <= 4 &&
           std::ranges::all_of(name, [](char ch) { return ch >= 'A' && ch <= 'Z'; });
}

// Checked at compile time, so a malformed row stops the build instead of leaving a command that
// cannot be typed.
static_assert(std::ranges::all_of(command_table, is_command_name, &CommandEntry::name));
// Equal rows ("PR") are allowed: the first of them wins.
static_assert(no_name_begins_another(command_table, &CommandEntry::name, {.repeats_allowed = true}));

}  // namespace

// The span views a table of static storage, so it stays valid for the whole run.
std::span<const CommandEntry> command_entries() { return command_table; }

// For execute_command nullptr means "read one more letter", not yet an error: "UPAR" gives nullptr
// for "U", "UP" and "UPA", then its row.
const CommandEntry* find_command(std::string_view name) {
    const auto row = std::ranges::find(command_table, name, &CommandEntry::name);
    // The end iterator must not be dereferenced, so it is tested first; a found row is returned by
    // its address in the table, which the caller does not own.
    return row == command_table.end() ? nullptr : &*row;
}

}  // namespace vorn
