// The key decoder: any bytes decode to keys, and every sequence ends.
#include <cstddef>
#include <cstdint>

#include "fuzz_session.h"
#include "terminal/keyboard.h"

namespace {

const std::uint8_t* next_byte = nullptr;
const std::uint8_t* end_byte = nullptr;

// The fuzz input, then Return for ever, so that a sequence cut off at the end ends.
std::uint8_t input_byte() { return next_byte < end_byte ? *next_byte++ : 13; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorn::fuzzing::fresh_editor();
    next_byte = data;
    end_byte = data + size;
    vorn::set_key_byte_source(input_byte);
    while (next_byte < end_byte) {
        const vorn::KeyCode key = vorn::decode_key_bytes();
        if (key != vorn::undefined_key && (key < 0 || key >= vorn::function_key(vorn::function_key_count))) __builtin_trap();
    }
    return 0;
}
