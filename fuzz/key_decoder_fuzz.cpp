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

// Every value the decoder may give: a byte, a function key, a typed UTF-8 character, a
// paste marker, or a sequence no table defines.
bool is_decoded_key(vorn::KeyCode key) {
    return (key >= 0 && key < vorn::function_key_base) || vorn::is_function_key(key) ||
           key == vorn::typed_character_key || key == vorn::paste_start_key ||
           key == vorn::paste_end_key || key == vorn::undefined_key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorn::fuzzing::fresh_editor();
    next_byte = data;
    end_byte = data + size;
    vorn::set_key_byte_source(input_byte);
    while (next_byte < end_byte) {
        const vorn::KeyCode key = vorn::decode_key_bytes();
        if (!is_decoded_key(key)) __builtin_trap();
    }
    return 0;
}
