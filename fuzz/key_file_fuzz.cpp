// The key definition file loader: any file loads or ends the editor with its message.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "files/files.h"
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorn::fuzzing::fresh_editor();
    std::ofstream("keys.txt", std::ios::binary) << vorn::fuzzing::as_text(data, size);
    vorn::fuzzing::guarded([] { vorn::load_key_definitions("keys.txt"); });
    return 0;
}
