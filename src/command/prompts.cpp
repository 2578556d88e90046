// The prompts of a definition, filled in after the definition is gathered into COM and
// before it runs: key prompts ("!" d text d) become the key reference of the key pressed,
// text prompts ("?" d text d) the text typed. All key prompts are answered before the
// first text prompt, and an answer is never searched for prompts again. "!!" and "??"
// stand for the characters themselves.
#include <string>

#include "buffer/buffer.h"
#include "buffer/characters.h"
#include "command/command.h"
#include "command/command_internal.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/keyboard.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::string_view missing_delimiter = "Missing delimiter";

enum class PromptKind : std::int8_t { shown, literal, broken };
struct Prompt {
    PromptKind kind;
    MessageInput input;
};

// COM stands just after a prompt character c that the search found. A doubled c keeps one
// c as text, COM after it. Otherwise c, its delimiter, the prompt text and the closing
// delimiter leave COM, the text going to the message line in bold, and COM stands at the
// prompt's place.
Prompt open_prompt(std::uint8_t c) {
    if (command_text_ended()) return show_error(missing_delimiter, Prompt{PromptKind::broken, {}});
    const std::uint8_t delimiter = delete_next_char(com_buffer);
    if (delimiter == c) return {PromptKind::literal, {}};
    seek(com_buffer, com_buffer.position - 1);
    delete_next_char(com_buffer);
    const MessageInput input = begin_message_input();
    std::string text;
    for (;;) {
        if (command_text_ended()) {
            restore_place(input);
            return show_error(missing_delimiter, Prompt{PromptKind::broken, input});
        }
        const std::uint8_t ch = delete_next_char(com_buffer);
        if (ch == delimiter) break;
        text.push_back(static_cast<char>(ch));
    }
    // Drawn as characters: a definition may hold UTF-8 text.
    put_string(text);
    return {PromptKind::shown, input};
}

bool find_in_com(std::uint8_t c) { return find_forward(com_buffer, c, com_buffer.length + 1); }

// The reference of the key read_key returned: "G" after the prefix key, "F" and the
// number of a function key, or "A" and the code of a character key, letters in upper case.
std::string key_reference_text(std::int16_t key) {
    std::string text;
    if (editor.command.prefixed) text.push_back('G');
    text.push_back(editor.command.function_key ? 'F' : 'A');
    const std::int16_t number = editor.command.function_key ? key : ascii_capital(key);
    text.push_back(static_cast<char>('0' + number / 100));
    text.push_back(static_cast<char>('0' + number / 10 % 10));
    text.push_back(static_cast<char>('0' + number % 10));
    return text;
}

bool answer_key_prompts() {
    seek(com_buffer, 1);
    while (find_in_com('!')) {
        const Prompt prompt = open_prompt('!');
        if (prompt.kind == PromptKind::broken) return false;
        if (prompt.kind == PromptKind::literal) continue;
        clear_to_eol();
        const std::int64_t place = com_buffer.position;
        const std::int16_t key = read_key();
        seek(com_buffer, place);
        insert_text(com_buffer, key_reference_text(key));
        end_message_input(prompt.input);
    }
    return true;
}

void type_answer_char(std::string_view bytes) {
    insert_text(com_buffer, bytes);
    echo_input_text(bytes);
}

// Keys typed at a text prompt go into COM at its position until Return or function key 16
// or 48; a function key or a prefixed character key brings in its definition. ^U, ^C, ^G
// and Esc Esc cancel; ^V types the key after it as it is.
bool type_answer(const MessageInput& input) {
    const std::int64_t start = com_buffer.position;
    for (;;) {
        const std::int16_t key = read_key();
        if (editor.command.function_key) {
            if (key == 16 || key == 48) return true;
            const KeyReference entry = key_reference_of(key);
            type_key_definition(entry.table, entry.number);
        } else if (key == return_key) {
            return true;
        } else if (key == del_key) {
            if (com_buffer.position != start) {
                const Character c = prev_character(com_buffer);
                delete_chars(com_buffer, c.length);
                unecho_input_char(c);
            }
        } else if (is_cancel_key(key, false)) {
            cancel_message_input(input);
            return false;
        } else if (editor.command.prefixed) {
            const KeyReference entry = key_reference_of(key);
            type_key_definition(entry.table, entry.number);
        } else if (key == quote_key) {
            if (const std::optional<std::uint8_t> quoted = read_quoted_key())
                type_answer_char(std::string(1, static_cast<char>(*quoted)));
        } else {
            type_answer_char(key_text(key));
        }
    }
}

void answer_text_prompts() {
    seek(com_buffer, 1);
    while (find_in_com('?')) {
        Prompt prompt = open_prompt('?');
        if (prompt.kind == PromptKind::broken) return;
        if (prompt.kind == PromptKind::literal) continue;
        begin_typing(prompt.input);
        if (!type_answer(prompt.input)) return;
        end_message_input(prompt.input);
    }
}

}  // namespace

void expand_prompts() {
    if (answer_key_prompts()) answer_text_prompts();
}

void type_key_definition(KeyTable table, std::int16_t index) {
    const StoredText entry = key_entry(table, index);
    if (entry.position == 0) return;
    seek(pad_buffer, entry.position);
    const std::int64_t end = entry.position + entry.length;
    while (pad_buffer.position < end) {
        const Character c = next_character(pad_buffer);
        CharacterBytes bytes;
        insert_text(com_buffer, character_bytes(c, editor.text_mode, bytes));
        echo_input_char(c);
    }
}

}  // namespace vorn
