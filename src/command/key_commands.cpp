// Key references in command text ("G" optional, "A" or "F", three digits) and the
// commands that move a key's definition: "K" (from the command text), "LK" (from the
// whole current buffer) and "SK" (into the current buffer at the cursor).
#include "buffer/buffer.h"
#include "command/command.h"
#include "command/command_internal.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"

namespace vorn {
namespace {

constexpr std::string_view incomplete = "Incomplete command";
constexpr std::string_view syntax_error = "Command syntax error";

}  // namespace

std::optional<KeyReference> read_key_reference() {
    if (command_text_ended()) {
        show_error(incomplete);
        return std::nullopt;
    }
    std::uint8_t ch = next_command_char();
    const bool prefixed = ch == 'G';
    if (prefixed) {
        if (command_text_ended()) {
            show_error(incomplete);
            return std::nullopt;
        }
        ch = next_command_char();
    }
    if (ch != 'A' && ch != 'F') {
        show_error(syntax_error);
        return std::nullopt;
    }
    const KeyTable table = key_table(prefixed, ch == 'F');
    std::int16_t number = 0;
    for (int digit = 0; digit < 3; ++digit) {
        if (command_text_ended()) {
            show_error(incomplete);
            return std::nullopt;
        }
        ch = next_command_char();
        if (ch < '0' || ch > '9') {
            show_error(syntax_error);
            return std::nullopt;
        }
        number = static_cast<std::int16_t>(number * 10 + (ch - '0'));
    }
    // Three digits reach 999; only the entries that can hold a definition may be named.
    if (number >= definable_entries(table)) {
        show_error("Bad key number");
        return std::nullopt;
    }
    return KeyReference{table, number};
}

void define_key() {
    const std::optional<KeyReference> key = read_key_reference();
    if (!key) return;
    if (command_text_ended()) return show_error(incomplete);
    if (!get_argument("Definition: ")) return;
    append_stored_text(key_entry(key->table, key->number), editor.argument_text);
}

void load_key() {
    const std::optional<KeyReference> key = read_key_reference();
    if (!key) return;
    TextBuffer& text = *editor.current_text;
    append_stored_text(key_entry(key->table, key->number), text, 1, text.length);
}

void show_key() {
    const std::optional<KeyReference> key = read_key_reference();
    if (!key) return;
    if (insert_stored_text(key_entry(key->table, key->number)))
        mark_buffer_modified();
}

}  // namespace vorn
