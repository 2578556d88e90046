// The commands that move a key's definition: "K" (from the command text), "LK" (from the
// whole current buffer) and "SK" (into the current buffer at the cursor).
#include "buffer/buffer.h"
#include "command/command.h"
#include "command/command_internal.h"
#include "core/editor_state.h"
#include "dispatch/dispatch_internal.h"
#include "display/display.h"
#include "editing/editing.h"

namespace vorn {
namespace {

constexpr std::string_view incomplete = "Incomplete command";

}  // namespace

void define_key() {
    const std::optional<KeyReference> key = read_key_reference();
    if (!key) return;
    if (command_text_ended()) return show_error(incomplete);
    get_argument("Definition: ");
    if (editor.aborted) return;
    append_stored_text(key_entry(key->table, key->number), editor.command.argument_text);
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
