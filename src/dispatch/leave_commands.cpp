// "X" and "Q": the two ways to leave, both asking first when a main buffer holds unsaved
// changes.
#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "dispatch/dispatch.h"
#include "display/display.h"
#include "editing/editing.h"
#include "files/files.h"

namespace vorn {
namespace {

bool any_buffer_modified() {
    for (const MainBufferState& buffer : editor.buffers)
        if (buffer.modified) return true;
    return false;
}

// Leaves unless a main buffer has unsaved changes and the user says no. A replay asks as
// the live session did, but never leaves: the editor was started again to give the work
// back.
void leave_unless_declined() {
    editor.running = ask_journalled(any_buffer_modified(), "Unsaved data in buffers. Quit? <Y/N>: ") == Asked::no;
    if (journal_replaying()) editor.running = true;
}

}  // namespace

void exit_command() {
    MainBufferState& buffer = editor.buffers[static_cast<std::size_t>(editor.current_buffer)];
    if (buffer.output_name.empty() || editor.current_text->length == 0)
        return show_error("No file to save");
    save_file(buffer.output_name);
    if (editor.aborted) return;
    mark_buffer_saved();
    leave_unless_declined();
}

void quit_command() { leave_unless_declined(); }

}  // namespace vorn
