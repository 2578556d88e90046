#include "fuzz_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/app.h"
#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "fake_platform.h"
#include "terminal/keyboard.h"

namespace vorn::fuzzing {
namespace {

// A command text that runs this many check points is stopped, as ^C would stop it: the
// language has loops without end.
constexpr std::int64_t check_point_limit = 20000;
std::int64_t check_points = 0;

// Stops the command text as an interruption does: through the abort flag.
bool bounded_check_point() {
    if (++check_points <= check_point_limit) return false;
    editor.aborted = true;
    return true;
}

void enter_private_folder() {
    static const bool entered = [] {
        char folder[] = "/tmp/vorn-fuzz-XXXXXX";
        // The printer is a command that reads nothing and fails, never a real one.
        ::setenv("VORNPRINT", "false", 1);
        ::unsetenv("VORNKEYS");
        return ::mkdtemp(folder) != nullptr && ::chdir(folder) == 0;
    }();
    static_cast<void>(entered);
}

}  // namespace

void fresh_editor(std::string_view text) {
    enter_private_folder();
    empty_all_buffers();
    editor = {};
    fake_platform::reset();
    connect_program_hooks();
    check_points = 0;
    set_keyboard_questions({bounded_check_point, nullptr, nullptr});
    open_all_buffers();
    editor.current_text = &main_buffers[0];
    insert_text(main_buffers[0], text);
    seek(main_buffers[0], 1);
}

}  // namespace vorn::fuzzing
