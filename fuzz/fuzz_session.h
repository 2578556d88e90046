// What every fuzz target shares: a fresh editor against the fake operating system layer,
// in a private working folder (so that file commands write only there), with every
// command text bounded, and the program's end caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::fuzzing {

// The editor as at start-up, its buffers open, MAIN1 current and holding text.
void fresh_editor(std::string_view text = "one two\nthree four\n");
// Runs body; the editor's fatal end and reading past the typed keys end it quietly.
template <typename Body>
void guarded(Body body);
// The input as a string.
inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vorn::fuzzing

#include "fuzz_session_inline.h"
