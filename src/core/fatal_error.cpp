// The editor's one global record and the fatal end.
#include "core/core.h"
#include "platform/platform.h"

namespace vorn {

EditorState editor;

namespace {

FatalEndHook fatal_end_hook = nullptr;

}  // namespace

FatalEndHook set_fatal_end_hook(FatalEndHook hook) {
    const FatalEndHook previous = fatal_end_hook;
    fatal_end_hook = hook;
    return previous;
}

void fatal_error(std::string_view text) {
    // A fault met while the fatal end empties the buffers must not start it again.
    if (!editor.ending_fatally) {
        editor.ending_fatally = true;
        if (fatal_end_hook != nullptr) fatal_end_hook(text);
    }
    platform::restore_terminal_modes();
    platform::exit_program(1);
}

}  // namespace vorn
