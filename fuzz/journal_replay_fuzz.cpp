// Journal replay: a journal of any content after a valid header is replayed, or refused,
// and the keys in it are handled with the bundled layout.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/editor_state.h"
#include "dispatch/dispatch.h"
#include "files/files.h"
#include "fuzz_session.h"
#include "journal_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorn::fuzzing::fresh_editor("");
    std::ofstream("doc.txt", std::ios::binary) << "one two\nthree\n";
    std::ofstream("doc.txt.JOU", std::ios::binary)
        << vorn::testing::journal_header("doc.txt") << vorn::fuzzing::as_text(data, size);
    vorn::fuzzing::guarded([] {
        vorn::load_key_definitions(VORN_SOURCE_HOME "/vornkeys.txt");
        vorn::editor.buffers[0].input_name = vorn::editor.buffers[0].output_name = "doc.txt";
        vorn::open_file("doc.txt");
        vorn::editor.running = true;
        // Until the journal is used up; a key read beyond it ends the run (no keys typed).
        while (vorn::journal_replaying() && vorn::editor.running) vorn::handle_key();
    });
    vorn::keep_journals();
    return 0;
}
