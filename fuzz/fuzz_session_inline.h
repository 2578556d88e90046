#pragma once

#include "fake_platform.h"

namespace vorn::fuzzing {

template <typename Body>
void guarded(Body body) {
    try {
        body();
    } catch (const fake_platform::ProgramExit&) {
        // A fatal end, or the keys ran out: both are ends the editor may come to.
    }
}

}  // namespace vorn::fuzzing
