// The base of the tests that need a running editor's buffers: the editor as the program
// found it, the fake platform reset, the six buffers open and MAIN1 current; the buffers
// are emptied again afterwards.
#pragma once

#include <gtest/gtest.h>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "editor_reset.h"
#include "fake_platform.h"

namespace vorn::testing {

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        vorn::testing::reset_editor();
        open_all_buffers();
        editor.current_text = &main_buffers[0];
    }
    void TearDown() override { empty_all_buffers(); }
};

}  // namespace vorn::testing
