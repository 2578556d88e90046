// The ruler editor "RL": the cursor walks the ruler line on row 2 and each letter typed
// puts a margin, the indent column or a tab stop at its column, until Return. A digit
// loads ruler file n, the prefix key and a digit save it. Errors are shown and editing
// goes on; only Return and the cancel keys leave.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "core/open_file.h"
#include "core/regular_file.h"
#include "display/display.h"
#include "editing/editing.h"
#include "editing/ruler_internal.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::string_view ruler_hint = "LWRIT- here, 0-9 load, F1 0-9 save; Return or ^C leaves";
constexpr std::int16_t cursor_left_key = 28;
constexpr std::int16_t cursor_right_key = 30;

constexpr bool is_digit(std::int16_t k) { return k >= '0' && k <= '9'; }

constexpr char upper(std::int16_t k) {
    return static_cast<char>(k >= 'a' && k <= 'z' ? k - 'a' + 'A' : k);
}

// The file of a slot, where start-up and loading find it: a file that its name already
// denotes case-insensitively ("Ruler0.Txt"), else the name itself.
std::string ruler_file_name(std::int16_t digit) {
    std::string name = "rulern.txt";
    name[5] = static_cast<char>(digit);
    return find_fixed_name(name).value_or(name);
}

std::int16_t column() { return static_cast<std::int16_t>(editor.terminal.cursor_col); }

FileReplacer ruler_file_replacer = nullptr;

// The ruler's entries into fd, which stays open.
bool write_entries_into(int fd) {
    FileDescriptor own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    FileStream file(own.is_open() ? ::fdopen(own.get(), "w") : nullptr);
    if (!file) return false;
    own.release();  // the stream closes it now
    // A failed write shows at the latest when the buffered entries go out at the close.
    const bool written = write_ruler_entries(file.get()) && std::fflush(file.get()) == 0;
    return std::fclose(file.release()) == 0 && written;
}

// A file that the slot's name already denotes case-insensitively is replaced, not joined
// by a second.
void save_ruler_file(std::int16_t digit) {
    const std::string target = ruler_file_name(digit);
    if (ruler_file_replacer == nullptr) return show_error("Could not open ruler file");
    const FileReplacement replaced = ruler_file_replacer(target, write_entries_into);
    switch (replaced.outcome) {
        case FileReplaced::done: return;
        case FileReplaced::not_created: return show_error("Could not open ruler file" + replaced.reason);
        case FileReplaced::not_written: return show_error("Error closing ruler file" + replaced.reason);
    }
}

void load_ruler_file(std::int16_t digit) {
    std::string contents;
    FileStream file = open_session_file(ruler_file_name(digit), contents);
    if (!file) return show_error("Could not open ruler file");
    const bool complete = read_ruler_entries(file.get(), RulerEntryForm::spaced);
    file.reset();
    if (!complete) show_error("Illegal contents of ruler file");
}

void ruler_function_key(std::int16_t key) {
    if (editor.command.prefixed) return show_error("Illegal character");
    if (key == cursor_right_key) {
        set_cursor_column(std::min<std::int64_t>(editor.terminal.cursor_col + 1, ruler_columns));
    } else if (key == cursor_left_key) {
        set_cursor_column(std::max<std::int64_t>(editor.terminal.cursor_col - 1, 1));
    } else {
        show_error("Illegal character");
    }
}

void ruler_character_key(std::int16_t key) {
    if (editor.command.prefixed) {
        if (is_digit(key)) return save_ruler_file(key);
        return show_error("Illegal character");
    }
    if (is_digit(key)) return load_ruler_file(key);
    switch (upper(key)) {
    case 'L':
        if (column() >= editor.editing.right_margin)
            return show_error("Left margin must be left of right margin");
        editor.editing.left_margin = column();
        return;
    case 'W':
        if (column() >= editor.editing.right_margin)
            return show_error("Word wrap column must be left of right margin");
        editor.editing.wrap_column = column();
        return;
    case 'R':
        if (column() <= editor.editing.left_margin || column() <= editor.editing.wrap_column)
            return show_error("Right margin must be right of left margin and word wrap column");
        editor.editing.right_margin = column();
        return;
    case 'I': editor.editing.indent_column = column(); return;
    case 'T': editor.editing.tab_stops[static_cast<std::size_t>(column())] = true; return;
    case '-': editor.editing.tab_stops[static_cast<std::size_t>(column())] = false; return;
    default: show_error("Illegal character");
    }
}

}  // namespace

void set_ruler_file_replacer(FileReplacer replacer) { ruler_file_replacer = replacer; }

void ruler_command() {
    const DrawingPlace text_place;
    // The ruler's own columns from 1 while the cursor walks them, whatever the window shows.
    show_ruler_from_start(true);
    set_cursor(ruler_row, 1);
    for (;;) {
        show_leave_hint(ruler_hint);
        const std::int16_t key = read_key();
        if (is_cancel_key(key, editor.command.function_key)) break;
        if (editor.command.function_key) {
            ruler_function_key(key);
            continue;
        }
        if (!editor.command.prefixed && key == return_key) break;
        ruler_character_key(key);
        show_ruler();
    }
    show_ruler_from_start(false);
    text_place.restore();
    show_message("");
}

}  // namespace vorn
