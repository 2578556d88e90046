// The one reset that every test starts from: the editor as the program found it, the fake
// platform reset and the hooks that start-up connects.
#pragma once

#include "app/app.h"
#include "core/editor_state.h"
#include "fake_platform.h"

namespace vorn::testing {

inline void reset_editor() {
    editor = {};
    fake_platform::reset();
    connect_program_hooks();
}

}  // namespace vorn::testing
