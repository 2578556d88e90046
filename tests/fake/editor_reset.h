// The one reset that every test starts from: the buffers emptied, the editor as the program
// found it, the fake platform reset, every hook as start-up connects it (the test hooks
// unset) and the page budget the program starts with.
#pragma once

#include "app/app.h"
#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "fake_platform.h"
#include "files/files.h"

namespace vorn::testing {

inline void reset_editor() {
    empty_all_buffers();
    editor = {};
    fake_platform::reset();
    connect_program_hooks();
    set_key_source(nullptr);
    set_save_write_hook(nullptr);
    set_load_read_hook(nullptr);
    set_page_budget(default_page_budget());
}

}  // namespace vorn::testing
