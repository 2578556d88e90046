// Start-up in its fixed order, the main loop, the orderly end and the fatal end's work.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/ruler_file.h"
#include "buffer/buffer.h"
#include "command/command.h"
#include "core/characters.h"
#include "core/core.h"
#include "core/regular_file.h"
#include "dispatch/dispatch.h"
#include "display/display.h"
#include "editing/editing.h"
#include "files/files.h"
#include "movement/movement.h"
#include "platform/platform.h"
#include "terminal/keyboard.h"
#include "terminal/terminal.h"

namespace vorn {

namespace {

constexpr std::string_view startup_keys = "F2 shows help, ^S saves, ^X saves and leaves, ^Q leaves.";

void draw_frame_and_banner() {
    show_status();
    show_ruler();
    show_separator();
    set_rendition(0);
    set_cursor(editor.display.cursor_line_row, 1);
    put_string("Vorn Version ");
    put_string(version_text);
    set_cursor_column(1);
}

// What became of MAIN1's file (nothing when it has none): a new one is said with the
// start-up notice; one the user declined to open ends the run at once.
std::optional<OpenedFile> load_main1_input() {
    editor.current_text = &main_buffers[0];
    editor.current_buffer = 0;
    if (editor.buffers[0].input_name.empty()) {
        set_cursor(editor.display.cursor_line_row, 1);
        return std::nullopt;
    }
    const OpenedFile opened = open_file(editor.buffers[0].input_name);
    // A folder is no file to edit: MAIN1 starts without one.
    if (opened == OpenedFile::folder) {
        editor.buffers[0].input_name.clear();
        editor.buffers[0].output_name.clear();
    }
    return opened;
}

void go_to_start_line() {
    if (editor.start_line == 1) return;
    reset_range();
    editor.entity_count = editor.start_line - 1;
    editor.entity_direction = +1;
    line_entity();
    if (!editor.aborted) apply_movement();
}

// Each line of the start-up command file (at most 79 characters a piece) runs as command
// text. The abort flag is not cleared between lines: the first error ends the file.
void run_startup_command_file() {
    // Never one from the current folder unless named: opening a file in a folder someone
    // else filled must not run their commands.
    const char* named = std::getenv("VORNCOMMAND");
    const std::string config = user_config_folder();
    const FileStream file = named             ? open_regular_file(named)
                            : !config.empty() ? open_fixed_name(config + "vorncom.txt")
                                              : nullptr;
    if (!file) return;
    std::string line;
    while (!editor.aborted && editor.running && read_command_line_piece(file.get(), line)) {
        insert_text(com_buffer, line);
        run_commands(1);
        empty_buffer(com_buffer);
    }
}

// Once the editor has switched the terminal over, the message goes to the shell's own
// screen after switching back, where the shell's cursor stood, so that it is still there
// after the end; before, it stands at the top left. Either way after the bell, on a line
// of its own. Where input or output is not a terminal (a pipe, a file, a script) it is the
// plain text and a newline, without escape sequences. The terminal's modes come back
// first, so the newline ends the line as it does for every other program.
void write_fatal_message(std::string_view text) {
    flush_output();
    const bool switched_over = editor.terminal.terminal_modes_set;
    if (switched_over) terminal_end();
    platform::restore_terminal_modes();
    if (platform::standard_streams_are_terminals()) {
        if (!switched_over) address_cursor(1, 1);
        out_char(static_cast<char>(bell));
    }
    out_string("Fatal Vorn error: ");
    out_string(text);
    out_string(": Session aborted\n");
    flush_output();
}

// The fatal end's work above the bottom layer: the message, the spill files deleted, the
// journals kept for recovery.
void end_fatally(std::string_view text) {
    write_fatal_message(text);
    remove_all_spill_files();
    keep_journals();
}

// Leaves running clear when the user chose to leave at once.
void start_up(std::span<const char* const> arguments) {
    connect_program_hooks();
    read_command_line(arguments);
    if (!platform::standard_streams_are_terminals()) fatal_error("Not a terminal");
    platform::install_signal_handlers();
    platform::enter_raw_mode();
    terminal_start();
    // The text is UTF-8 when the user's character set is; a recovery may set it again.
    set_text_mode(editor.terminal.terminal_utf8 ? TextMode::utf8 : TextMode::latin1);
    remove_abandoned_spill_files();
    take_terminal_size();
    open_all_buffers();
    init_screen();
    draw_frame_and_banner();
    const std::optional<OpenedFile> opened = load_main1_input();
    if (opened == OpenedFile::declined) return;
    const bool new_file = opened == OpenedFile::new_file;
    redisplay(0, editor.display.window_bottom_offset);
    read_ruler_file_zero();
    load_key_definitions(key_definition_file_name());
    go_to_start_line();
    editor.running = true;
    run_startup_command_file();
    // A message of the start-up itself (a file that could not be read, an error of the
    // key file or the start-up command file) says more than the notice would; a new file
    // is said together with the notice.
    if (!editor.message_pending) show_message("Vorn is ready: " + std::string(startup_keys));
    else if (new_file) show_message(std::string(new_file_message) + ". " + std::string(startup_keys));
}

// The screen erased and the terminal given back as it was found.
void restore_screen() {
    erase_screen();
    address_cursor(1, 1);
    set_scroll_region(1, editor.terminal.screen_height);
    terminal_end();
    select_numeric_keypad();
    flush_output();
    platform::restore_terminal_modes();
}

}  // namespace

void connect_program_hooks() {
    set_fatal_end_hook(end_fatally);
    set_key_byte_source(read_raw_key);
    connect_journalled_file_reads();
    // The store pulls blocks and changes text without knowing the screen or the history.
    set_working_hook(show_working);
    set_change_hooks(edit_history_hooks());
    set_ruler_file_replacer(replace_whole_file);
    set_keyboard_questions(
        {journal_interruption_point, journal_key_waiting, journal_key_waiting_at_point, journal_keys_read_ahead});
}

int run_editor(std::span<const char* const> arguments) {
    start_up(arguments);
    // The first screen is shown before the journal's snapshot is written, which may read a
    // large file whole to take its hash.
    flush_output();
    while (editor.running) {
        restart_journal_if_due();
        report_input_file_change();
        handle_key();
    }
    restore_screen();
    remove_all_spill_files();
    delete_journals();
    return 0;
}

}  // namespace vorn
