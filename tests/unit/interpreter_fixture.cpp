/*
 * Brings the editor to a known start and drives it through its buffers. SetUp prepares the store
 * once, then fresh_editor resets editor, buffers and screen, and a table test calls it again for
 * each row. Command text goes through COM, which run fills and executes.
 */
#include "interpreter_fixture.h"

#include "command/command.h"
#include "dispatch/dispatch.h"
#include "display/display.h"
#include "editor_reset.h"
#include "terminal/terminal.h"

namespace vorn::command_test {

void CommandTest::SetUp() {
    StoreTest::SetUp();
    fresh_editor();
}

void CommandTest::fresh_editor() {
    vorn::testing::reset_editor();
    set_working_hook(nullptr);  // as the store's tests have it: no "Working..." on row 24
    open_all_buffers();
    editor.current_text = &main_buffers[0];
    set_key_source(read_key);
    init_screen();
    flush_output();
    // Output of the first drawing is dropped, so bell_rang sees only what the test causes.
    fake_platform::take_output();
}

void CommandTest::set_text(std::string_view text, std::int64_t position, std::int64_t line) {
    TextBuffer& b = *editor.current_text;
    empty_buffer(b);
    insert_text(b, text);
    seek(b, position);
    editor.position = position;
    // The line is taken as given, so it must match position.
    editor.line_number = line;
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
}

void CommandTest::set_com(std::string_view text) {
    empty_buffer(com_buffer);
    insert_text(com_buffer, text);
    seek(com_buffer, 1);
}

void CommandTest::run(std::string_view commands) {
    editor.aborted = false;
    set_com(commands);
    run_commands(1);
}

bool CommandTest::bell_rang() {
    flush_output();
    return fake_platform::take_output().find('\a') != std::string::npos;
}

}  // namespace vorn::command_test
