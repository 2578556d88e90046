// "H": the help file, page by page, over the text window. A page ends at a form feed or
// when rows 3 to 22 are full; the user answers each page with Return for the next one or
// Space to go back to the text, which is then drawn again as it was.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "command/command.h"
#include "core/editor_state.h"
#include "core/regular_file.h"
#include "display/display.h"
#include "files/files.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::int16_t first_page_row = ruler_row + 1;
std::int16_t last_page_row() { return static_cast<std::int16_t>(separator_row() - 1); }
constexpr int form_feed = 12;
constexpr std::int16_t space_key = 32;
constexpr std::int16_t return_key = 13;
constexpr char bell = 7;
constexpr std::string_view page_question = "Press Space to return, Return to continue";

// VORNHELP names the help file exactly; otherwise it is the editor's own, in its home
// directory or else in the current one.
std::FILE* open_help_file() {
    if (const char* named = std::getenv("VORNHELP")) return open_regular_file(named);
    for (const std::string& name : {editor_home_directory() + "/VORNHELP.TXT", std::string("VORNHELP.TXT")}) {
        if (const std::optional<std::string> found = find_fixed_name(name)) {
            if (std::FILE* file = open_regular_file(*found)) return file;
        }
    }
    return nullptr;
}

// Blanks what the page before left below the last line written, asks on row 24 and
// returns the answer, Space or Return; every other key rings the bell.
std::int16_t page_prompt() {
    while (editor.cursor_row <= last_page_row()) {
        clear_to_eol();
        set_cursor(static_cast<std::int16_t>(editor.cursor_row + 1), 1);
    }
    set_cursor(message_row(), 1);
    const std::int8_t rendition = editor.rendition;
    set_rendition(bold_rendition);
    put_string(page_question);
    clear_to_eol();
    editor.message_pending = false;  // read_key must not blank the question
    std::int16_t key = read_answer_key();
    while (editor.function_key || (key != space_key && key != return_key)) {
        out_char(bell);
        key = read_answer_key();
    }
    set_rendition(rendition);
    return key;
}

// Asks; for Return, the next page starts at the top, written over the one before.
bool next_page_wanted() {
    if (page_prompt() == space_key) return false;
    set_cursor(first_page_row, 1);
    return true;
}

// A page that a form feed or the end of the file would leave empty is not shown: the
// page before it was full, and the user has seen all there is.
void show_pages(std::FILE* file) {
    bool page_empty = false;  // a new page on which nothing has been read yet
    for (;;) {
        const int ch = read_text_char(file);
        if (ch == EOF) {
            if (!page_empty) page_prompt();
            return;
        }
        if (ch == form_feed) {
            if (page_empty) continue;
            if (!next_page_wanted()) return;
            page_empty = true;
            continue;
        }
        page_empty = false;
        if (ch == '\n') {
            if (editor.cursor_row < last_page_row()) {
                clear_to_eol();
                set_cursor(static_cast<std::int16_t>(editor.cursor_row + 1), 1);
            } else if (next_page_wanted()) {
                page_empty = true;
            } else {
                return;
            }
        } else if (draws_as_itself(static_cast<std::uint8_t>(ch))) {
            put_char(static_cast<std::uint8_t>(ch));
        } else {
            DisplayFormText form;
            const std::int16_t width = display_form(static_cast<std::uint8_t>(ch), form);
            put_string(std::string_view(form.data(), static_cast<std::size_t>(width)));
        }
    }
}

}  // namespace

void help_command() {
    const std::int16_t row = editor.cursor_row;
    const std::int64_t column = editor.cursor_col;
    std::FILE* file = open_help_file();
    if (file == nullptr) return show_error("Could not open help file");
    set_scroll_region(first_page_row, last_page_row());
    set_cursor(first_page_row, 1);
    show_pages(file);
    std::fclose(file);
    redisplay(editor.window_top_offset, editor.window_bottom_offset);
    if (editor.window_mode == 2) {
        show_other_status();
        show_other_window();
    }
    set_cursor(row, column);
    show_message("");
}

}  // namespace vorn
