// The one step of the main loop (handle_key). A printable key inserts itself; every other
// key has no meaning of its own and runs the definition its key table entry holds.
#include <string>

#include "buffer/buffer.h"
#include "command/command.h"
#include "command/command_internal.h"
#include "core/editor_state.h"
#include "dispatch/dispatch.h"
#include "editing/editing.h"
#include "terminal/keyboard.h"

namespace vorn {
namespace {

constexpr bool is_printable(std::int16_t k) { return (k >= 32 && k <= 126) || (k >= 161 && k <= 255); }

}  // namespace

void run_key(std::int16_t key) {
    for (;;) {
        // A continuation key is always looked up, whatever it is: a printable key is not
        // inserted and a prefixed digit does not start a count.
        const KeyReference entry = key_reference_of(key);
        if (append_key_definition(entry.table, entry.number) || editor.aborted) break;
        key = read_key();
    }
    if (!editor.aborted) {
        expand_prompts();
        run_commands(1);
    }
    empty_buffer(com_buffer);
}

void handle_key() {
    editor.aborted = false;
    count_handled_key();
    editor.paste_as_text = true;
    std::int16_t k = read_key();
    editor.paste_as_text = false;
    if (k == paste_start_key) {
        // The pasted text as it is, whatever key came before: one step of the history.
        begin_key_step(false);
        insert_pasted_text();
        mark_buffer_modified();
        return;
    }
    editor.repeat_count = 1;
    bool counted = false;
    while (!editor.command.function_key && editor.command.prefixed && is_digit(k)) {
        k = read_count(k);
        counted = true;
    }
    if (counted) editor.repeat_count = editor.count_argument;
    // A character typed in UTF-8 types itself even after the prefix key: no byte of it
    // names a key definition.
    const bool is_function_key = editor.command.function_key;
    const bool typed_character = !is_function_key && k == typed_character_key;
    const bool typed = typed_character || (!is_function_key && !editor.command.prefixed && is_printable(k));
    begin_key_step(typed);
    if (typed) {
        const std::string bytes = typed_character ? editor.terminal.typed_character : std::string(1, static_cast<char>(k));
        for (int i = 0; i < editor.repeat_count; ++i) type_character(bytes);
        mark_buffer_modified();
        return;
    }
    if (editor.repeat_count > 1) write_count(editor.repeat_count);
    run_key(k);
}

}  // namespace vorn
