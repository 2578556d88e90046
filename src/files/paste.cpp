// Paste files: "PL" loads a file into the select and paste register, "PS" writes that
// register to a file. Both keep every byte as it is, line ends included, so a register
// saved and loaded again is the very text it held.
#include <array>
#include <cstdio>
#include <memory>
#include <string_view>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "core/regular_file.h"
#include "display/display.h"
#include "files/files.h"
#include "files/print_output.h"

namespace vorn {
namespace {

constexpr std::size_t read_chunk = 4096;

StoredText& paste_register() { return text_register(select_register); }

}  // namespace

void paste_load_command() {
    get_argument("File: ");
    if (editor.aborted) return;
    std::string contents;
    const FileStream file = open_session_file(editor.command.argument_text, contents);
    if (!file) return show_error("Could not open paste file");
    std::array<char, read_chunk> chunk{};
    std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
    append_stored_text(paste_register(), std::string_view(chunk.data(), got));
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0)
        extend_stored_text(paste_register(), std::string_view(chunk.data(), got));
}

void paste_save_command() {
    get_argument("File: ");
    if (editor.aborted) return;
    const FileReplacement replaced = replace_whole_file(editor.command.argument_text, [](int fd) {
        const auto output = std::make_unique<OutputChunks>();
        output->fd = fd;
        const StoredText& text = paste_register();
        if (text.length > 0) {
            seek(pad_buffer, text.position);
            for (std::int64_t i = 0; i < text.length && !output->failed; ++i) output->put(next_char(pad_buffer));
        }
        return output->flush();
    });
    switch (replaced.outcome) {
        case FileReplaced::done: return;
        case FileReplaced::not_created: return show_error("Could not create paste file" + replaced.reason);
        case FileReplaced::not_written: return show_error("Error writing file" + replaced.reason);
    }
}

}  // namespace vorn
