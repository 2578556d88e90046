// The file commands: "FG" inserts a file, "FE" edits another file in the current buffer,
// "FS" saves, "Z" empties the buffer and forgets its file.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"
#include "files/files.h"
#include "files/recovery.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

MainBufferState& current_state() { return editor.buffers[editor.current_buffer]; }

// An emptied buffer holds no text for a mark to stand on, so every mark goes: one left
// behind would point past the end of the text.
void empty_current_buffer() {
    empty_buffer(main_buffers[editor.current_buffer]);
    editor.position = 1;
    set_cursor_column(1);
    editor.line_number = 1;
    current_state().marks.fill(0);
}

// The buffer holds no file any more. The session's journal goes on: it holds the keys of
// every buffer.
void forget_file() {
    MainBufferState& state = current_state();
    release_file_lock(state);
    state.output_name.clear();
    state.input_name.clear();
    mark_buffer_saved();
    state.files.crlf_lines = false;
    state.files.read_only = false;
}

// The file name argument of a command; nothing when get_argument failed (the abort flag).
std::optional<std::string> file_argument() {
    get_argument("File: ");
    if (editor.aborted) return std::nullopt;
    return editor.command.argument_text;
}

}  // namespace

void file_get_named(std::string_view name) {
    load_file(name);
    redisplay(0, editor.display.window_bottom_offset);
    current_state().modified = true;
    show_status();
}

void file_edit_named(std::string_view name) {
    // No name is no file: the buffer would be tied to "" and journal to ".JOU".
    if (name.empty()) return show_error("No file name");
    MainBufferState& state = current_state();
    if (ask_journalled(state.modified, "Save changes to current file? <Y/N>: ") == Asked::yes) {
        // The changes the user chose to keep must not be thrown away when they could
        // not be saved: the command stops with the buffer as it is.
        if (state.output_name.empty()) return show_error("No output file");
        save_file(state.output_name);
        if (editor.aborted) return;
    }
    state.file_name_slot = name;
    empty_current_buffer();
    state.input_name = state.output_name = state.file_name_slot;
    const OpenedFile opened = open_file(state.file_name_slot);
    if (opened == OpenedFile::declined || opened == OpenedFile::folder) forget_file();
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    if (!editor.aborted) mark_buffer_saved();
    show_status();
}

// Whether name is the buffer's own file (under any spelling), which a save makes hold
// the buffer's text.
bool is_own_file(std::string_view name) {
    const MainBufferState& state = current_state();
    if (name == state.output_name) return true;
    struct stat named {};
    struct stat own {};
    return ::stat(std::string(name).c_str(), &named) == 0 && ::stat(state.output_name.c_str(), &own) == 0 &&
           named.st_dev == own.st_dev && named.st_ino == own.st_ino;
}

void file_save_named(std::string_view name) {
    MainBufferState& state = current_state();
    if (name.empty() && state.output_name.empty()) return show_error("No output file");
    const std::string target(name.empty() ? std::string_view(state.output_name) : name);
    const bool own = is_own_file(target);
    struct stat existing {};
    const bool other_exists = !own && ::lstat(target.c_str(), &existing) == 0;
    if (ask_journalled(other_exists, "File exists. Overwrite? <Y/N>: ") == Asked::no) return;
    save_file(target);
    // A copy elsewhere leaves the buffer's own file as it was: the changes stay unsaved.
    if (!editor.aborted && own) mark_buffer_saved();
}

void file_get_command() {
    if (const std::optional<std::string> name = file_argument()) file_get_named(*name);
}

void file_edit_command() {
    if (const std::optional<std::string> name = file_argument()) file_edit_named(*name);
}

void file_save_command() {
    if (const std::optional<std::string> name = file_argument()) file_save_named(*name);
}

void zap_command() {
    MainBufferState& state = current_state();
    if (ask_journalled(state.modified, "Unsaved changes to this buffer. Are you sure? <Y/N>: ") == Asked::no) return;
    empty_current_buffer();
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    forget_file();
    show_status();
}

}  // namespace vorn
