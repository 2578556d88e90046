// "H": the help file, page by page, over the text window. A page ends at a form feed or
// when the window rows are full; the user answers each page with Return for the next one or
// Space (or a cancel key) to go back to the text, which is then drawn again as it was. The
// last page says it is the last, and the key that answers it ends the help.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "core/regular_file.h"
#include "core/text_mode.h"
#include "display/display.h"
#include "files/files.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::int16_t first_page_row = ruler_row + 1;
std::int16_t last_page_row() { return static_cast<std::int16_t>(separator_row() - 1); }
constexpr int form_feed = 12;
constexpr std::int16_t space_key = 32;
constexpr std::string_view page_question = "Return shows the next page; Space, Esc Esc or ^C ends help";
constexpr std::string_view last_page_question = "End of help: Return, Space, Esc Esc or ^C goes back to the text";

enum class PageAnswer : std::int8_t { next_page, end_help };

// VORNHELP names the help file exactly; otherwise it is the editor's own, in its home
// directory or else in the current one.
FileStream open_help_file() {
    if (const char* named = std::getenv("VORNHELP")) return open_regular_file(named);
    for (const std::string& name : {editor_home_directory() + "/VORNHELP.TXT", std::string("VORNHELP.TXT")}) {
        if (const std::optional<std::string> found = find_fixed_name(name)) {
            if (FileStream file = open_regular_file(*found)) return file;
        }
    }
    return nullptr;
}

// How a page ended: at a form feed, with the line that filled its last row, or at the end
// of the file.
enum class PageEnd { form_feed, full, end_of_file };

// The page being shown: where it starts in the file and how it ended, so that a resize
// can draw it again for the new size.
struct ShownPage {
    std::FILE* file = nullptr;
    long start = 0;
    PageEnd end = PageEnd::end_of_file;
    bool drew_something = false;
    bool last = false;  // nothing follows it in the file
};

// Whether nothing but the end of the file follows (the end-of-file mark included).
bool nothing_follows(std::FILE* file) {
    const int ch = std::fgetc(file);
    if (ch != EOF) std::ungetc(ch, file);
    return ch == EOF || ch == end_of_file_mark;
}

// The character of UTF-8 help text that lead starts; the file is left after it, so a byte
// that starts no whole character is a character of its own.
Character read_utf8_character(std::FILE* file, std::uint8_t lead) {
    std::array<std::uint8_t, longest_character> bytes{lead};
    const long after_lead = std::ftell(file);
    std::size_t got = 1;
    for (int ch = 0; got < static_cast<std::size_t>(utf8_sequence_length(lead)) && (ch = std::fgetc(file)) != EOF;)
        bytes[got++] = static_cast<std::uint8_t>(ch);
    const Character c = decode_character(bytes.data(), got, TextMode::utf8);
    std::fseek(file, after_lead + c.length - 1, SEEK_SET);
    return c;
}

// Draws one page from the file's position over the window rows, written over the page
// before it.
void draw_page(ShownPage& page) {
    page.start = std::ftell(page.file);
    page.drew_something = false;
    set_cursor(first_page_row, 1);
    page.end = PageEnd::end_of_file;
    for (int ch = 0; (ch = read_text_char(page.file)) != EOF;) {
        if (ch == form_feed) {
            page.end = PageEnd::form_feed;
            break;
        }
        page.drew_something = true;
        if (ch == '\n') {
            if (editor.terminal.cursor_row == last_page_row()) {
                page.end = PageEnd::full;
                break;
            }
            clear_to_eol();
            set_cursor(static_cast<std::int16_t>(editor.terminal.cursor_row + 1), 1);
        } else if (utf8_text() && ch >= 128) {
            put_text_character(read_utf8_character(page.file, static_cast<std::uint8_t>(ch)));
        } else if (draws_as_itself(static_cast<std::uint8_t>(ch))) {
            put_char(static_cast<std::uint8_t>(ch));
        } else {
            DisplayFormText form;
            const std::int16_t width = display_form(static_cast<std::uint8_t>(ch), form);
            put_string(std::string_view(form.data(), static_cast<std::size_t>(width)));
        }
    }
    page.last = page.end == PageEnd::end_of_file || nothing_follows(page.file);
}

// What the page before left below the last line written.
void blank_rest_of_page() {
    while (editor.terminal.cursor_row <= last_page_row()) {
        clear_to_eol();
        set_cursor(static_cast<std::int16_t>(editor.terminal.cursor_row + 1), 1);
    }
}

void show_page_question(const ShownPage& page) {
    const std::int8_t rendition = editor.terminal.rendition;
    set_cursor(message_row(), 1);
    set_rendition(bold_rendition);
    put_string(page.last ? last_page_question : page_question);
    clear_to_eol();
    set_rendition(rendition);
}

// After a resize: the page from its start again, as much as the new size holds.
void draw_page_again(const void* context) {
    ShownPage& page = *static_cast<ShownPage*>(const_cast<void*>(context));
    std::fseek(page.file, page.start, SEEK_SET);
    set_scroll_region(first_page_row, last_page_row());
    draw_page(page);
    blank_rest_of_page();
    show_page_question(page);
}

// Asks and returns the answer: Return for the next page; Space or a cancel key to end the
// help. Every other key rings the bell. The key is taken here, never passed on to the text.
PageAnswer page_prompt(const ShownPage& page) {
    blank_rest_of_page();
    show_page_question(page);
    editor.message_pending = false;  // read_key must not blank the question
    for (;;) {
        const std::int16_t key = read_answer_key();
        const bool is_function_key = editor.command.function_key;
        if (!is_function_key && key == return_key) return PageAnswer::next_page;
        if (is_cancel_key(key, is_function_key) || (!is_function_key && key == space_key))
            return PageAnswer::end_help;
        out_char(bell);
    }
}

// A page that a form feed or the end of the file would leave empty is not shown (but for
// the first): the page before it was full, and the user has seen all there is.
void show_pages(std::FILE* file) {
    ShownPage page{file};
    const OverlayShown shown({draw_page_again, &page});
    for (bool first = true;; first = false) {
        draw_page(page);
        if (!first && !page.drew_something && page.end != PageEnd::full) {
            if (page.end == PageEnd::end_of_file) return;
            continue;
        }
        if (page_prompt(page) == PageAnswer::end_help || page.last) return;
    }
}

}  // namespace

void help_command() {
    const DrawingPlace text_place;
    FileStream file = open_help_file();
    if (!file) return show_error("Could not open help file");
    set_scroll_region(first_page_row, last_page_row());
    show_pages(file.get());
    file.reset();
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    if (editor.display.window_mode == WindowMode::split) {
        show_other_status();
        show_other_window();
    }
    text_place.restore();
    show_message("");
}

}  // namespace vorn
