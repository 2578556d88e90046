// Evaluating an entity named in command text: "@" and its name, and the entity argument a
// command reads for itself.
#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "movement/movement.h"

namespace vorn {

void evaluate_entity() {
    begin_entity_evaluation();
    NameBuffer name;
    const EntityEntry* entity = nullptr;
    while (entity == nullptr) {
        if (command_text_ended() || name.size == longest_name) return show_error("Unknown entity");
        // Latin-1 letters fold like ASCII ones.
        const std::uint8_t ch = capital(next_command_char());
        if ((ch < 'A' || ch > 'Z') && (ch < 192 || ch > 254)) return show_error("Unknown entity");
        name.letters[name.size++] = static_cast<char>(ch);
        entity = find_entity(name.text());
    }
    entity->handler();
}

void read_entity_argument() {
    for (;;) {
        // The argument's direction is the editor's, whatever sign the command was given.
        editor.entity_direction = editor.direction;
        editor.entity_count = 1;
        if (command_text_ended()) return show_error(syntax_error);
        take_command_char();
        if (is_sign(editor.command.command_char)) {
            editor.entity_direction = sign_direction(editor.command.command_char);
            if (command_text_ended()) return show_error(syntax_error);
            take_command_char();
        }
        if (is_digit(editor.command.command_char)) editor.entity_count = read_number();
        if (editor.aborted) return show_error(syntax_error);
        if (editor.command.command_char == '@') return evaluate_entity();
        // Any other character is passed over, and the sign and count before it forgotten.
    }
}

void reset_range() {
    editor.entity_count = 1;
    editor.entity_direction = 1;
    range_at_cursor();
}

}  // namespace vorn
