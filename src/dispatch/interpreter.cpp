// The interpreter of command text: reads COM character by character from a given
// position and performs its elements (signs, counts, ":" commands, "@" movements, ".",
// counted and endless repetitions, ")"). Commands read their own arguments from the same
// text, so interpretation goes on wherever a command leaves COM's position.
//
// repeat_count, command_direction and command_char are shared by every active level: an
// element sets them afresh, and a command takes what it needs before it runs further text.
#include <array>
#include <string_view>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "dispatch/dispatch.h"
#include "display/display.h"
#include "terminal/keyboard.h"
#include "movement/movement.h"

namespace vorn {
namespace {

// The movement of "@": the entity's range is recorded for "UM" before the cursor moves.
void perform_movement() {
    editor.entity_count = editor.repeat_count;
    editor.entity_direction = editor.command_direction;
    evaluate_entity();
    const MovementState& range = editor.movement;
    const std::int64_t distance = range.range_end - range.range_start;
    const std::int64_t lines = range.range_end_line - range.range_start_line;
    if (editor.entity_direction == 1) {
        record_movement(distance, lines);
    } else {
        record_movement(-distance, -lines);
    }
    apply_movement();
    if (editor.aborted) forget_last_command();
}

// Runs the body that starts at `body` count times, or until the abort flag for count 0.
// Each run ends at the ")" that closes the body, so COM is left just after it.
void repeat_body(std::int64_t body, std::int32_t count) {
    // An empty body, or one cut off by the end of the text, performs no element: every run
    // of the body is a check point of its own, so ^C stops nested repetitions of nothing too.
    if (count == 0) {
        while (!editor.aborted && !interruption_point()) run_commands(body);
        return;
    }
    for (std::int32_t run = 0; run < count && !editor.aborted && !interruption_point(); ++run) run_commands(body);
}

enum class ElementEnd : std::int8_t { next, leave_level };

// "#" in place of digits counts the rows of text the screen shows, a page: 20 on 24 rows.
constexpr std::uint8_t page_count = '#';

// The count of "#", with command_char then the character after it. A "#" that ends the
// text is a syntax error, as digits that end it are.
void take_page_count() {
    editor.repeat_count = page_rows();
    if (command_text_ended()) return show_error(syntax_error);
    take_command_char();
}

// A sign in command_char sets the element's direction and is replaced by the character
// after it. A sign that ends the text is a syntax error.
void take_sign() {
    if (!is_sign(editor.command.command_char)) return;
    editor.command_direction = sign_direction(editor.command.command_char);
    if (command_text_ended()) return show_error(syntax_error);
    take_command_char();
}

// A sign or count followed by "@" (as in 2-3@L): a second sign sets the direction again and
// a second number multiplies the count. Anything else there is a syntax error.
ElementEnd perform_signed_movement() {
    take_sign();
    if (editor.aborted) return ElementEnd::leave_level;
    if (is_digit(editor.command.command_char)) {
        editor.repeat_count = limited_count(std::int64_t{editor.repeat_count} * read_number());
    }
    if (editor.aborted) return ElementEnd::next;
    if (editor.command.command_char != '@') return show_error(syntax_error, ElementEnd::next);
    perform_movement();
    return ElementEnd::next;
}

ElementEnd perform_element() {
    if (interruption_point()) return ElementEnd::next;
    editor.command_direction = editor.direction;
    editor.repeat_count = 1;
    take_command_char();
    take_sign();
    if (editor.aborted) return ElementEnd::leave_level;
    if (is_digit(editor.command.command_char)) {
        editor.repeat_count = read_number();
    } else if (editor.command.command_char == page_count) {
        take_page_count();
    }
    if (editor.aborted) return ElementEnd::next;

    switch (editor.command.command_char) {
        case ':':
            execute_command();
            return ElementEnd::next;
        case '@':
        case '+':
        case '-':
            return perform_signed_movement();
        case '.':
            return ElementEnd::next;
        case '(':
            repeat_body(com_buffer.position, editor.repeat_count);
            return ElementEnd::next;
        case ')':
            return ElementEnd::leave_level;
        default:
            return show_error(syntax_error, ElementEnd::next);
    }
}

}  // namespace

void run_commands(std::int64_t start) {
    seek(com_buffer, start);
    while (!command_text_ended() && !editor.aborted) {
        if (perform_element() == ElementEnd::leave_level) return;
    }
}

void execute_command() {
    NameBuffer name;
    const CommandEntry* command = nullptr;
    while (command == nullptr) {
        if (command_text_ended() || name.size == longest_name) return show_error("Unknown command");
        const std::uint8_t ch = ascii_capital(next_command_char());
        if (ch < 'A' || ch > 'Z') return show_error("Unknown command");
        name.letters[name.size++] = static_cast<char>(ch);
        command = find_command(name.text());
    }
    begin_command_record();
    command->handler();
    if (editor.aborted) forget_last_command();
}

}  // namespace vorn
