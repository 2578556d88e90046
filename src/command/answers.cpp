// Questions on the message line that wait for one answer key: the yes/no question and the
// key source that it and the other one-key prompts read from.
#include "buffer/buffer.h"
#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

KeySource key_source = read_key;

bool is_yes_or_no(std::int16_t key) {
    return key == 'Y' || key == 'y' || key == 'N' || key == 'n';
}

// The question in bold on row 24, where its answer is to go.
void show_question(YesNoQuestion question) {
    set_cursor(message_row(), 1);
    set_rendition(bold_rendition);
    put_string(question.text);
    clear_to_eol();
    editor.message_pending = false;  // read_key must not blank the question
}

// The answer after the question; both stay until the next key.
void show_answer(const DrawingPlace& saved, char answer) {
    put_char(static_cast<std::uint8_t>(answer));
    saved.restore();
    flush_output();
    editor.message_pending = true;
}

}  // namespace

void set_key_source(KeySource source) { key_source = source != nullptr ? source : read_key; }

std::int16_t read_answer_key() { return key_source(); }

char answer_yes_no(YesNoQuestion question) {
    // What the question is about stands at the cursor, which must show.
    follow_cursor_column();
    const DrawingPlace saved;
    show_question(question);
    std::int16_t key = key_source();
    while (editor.command.function_key || !is_yes_or_no(key)) {
        out_char(bell);
        key = key_source();
    }
    show_answer(saved, static_cast<char>(key));
    return static_cast<char>(key);
}

bool answer_is_yes(char answer) { return answer == 'Y' || answer == 'y'; }

bool ask_yes_no(YesNoQuestion question) { return answer_is_yes(answer_yes_no(question)); }

void show_answered(YesNoQuestion question, char answer) {
    follow_cursor_column();
    const DrawingPlace saved;
    show_question(question);
    show_answer(saved, answer);
    // As the answer key would have left them.
    editor.aborted = false;
    editor.command.prefixed = false;
    editor.command.function_key = false;
    restart_working_count();
}

}  // namespace vorn
