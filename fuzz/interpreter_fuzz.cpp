// The command interpreter: any command text runs, with the bundled keys loaded, to its end,
// its first error or the check point limit.
#include <cstddef>
#include <cstdint>

#include "buffer/buffer.h"
#include "dispatch/dispatch.h"
#include "files/files.h"
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorn::fuzzing::fresh_editor();
    vorn::fuzzing::guarded([&] {
        vorn::load_key_definitions(VORN_SOURCE_HOME "/vornkeys.txt");
        vorn::insert_text(vorn::com_buffer, vorn::fuzzing::as_text(data, size));
        vorn::run_commands(1);
    });
    return 0;
}
