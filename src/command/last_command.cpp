// The last command record: what the last command was, for "UM" to undo.
#include "command/command.h"

#include "core/editor_state.h"

namespace vorn {

void begin_command_record() {
    editor.command.previous_command_kind = editor.command.last_command_kind;
    editor.command.last_command_kind = CommandKind::none;
}

void record_movement(std::int64_t distance, std::int64_t lines) {
    editor.command.last_command_kind = CommandKind::movement;
    editor.command.last_move_distance = distance;
    editor.command.last_move_lines = lines;
}

void record_substitution() { editor.command.last_command_kind = CommandKind::substitution; }

void forget_last_command() { editor.command.last_command_kind = CommandKind::none; }

}  // namespace vorn
