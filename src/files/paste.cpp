// Paste files: "PL" loads a file into the select and paste register, "PS" writes that
// register to a file. Both keep every byte as it is, line ends included, so a register
// saved and loaded again is the very text it held.
#include <fcntl.h>
#include <unistd.h>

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

StoredText& paste_register() { return editor.text_registers[select_register]; }

}  // namespace

void paste_load_command() {
    if (!get_argument("File: ")) return;
    std::FILE* file = open_regular_file(editor.argument_text);
    if (file == nullptr) return show_error("Could not open paste file");
    std::array<char, read_chunk> chunk{};
    std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
    append_stored_text(paste_register(), std::string_view(chunk.data(), got));
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0)
        extend_stored_text(paste_register(), std::string_view(chunk.data(), got));
    std::fclose(file);
}

void paste_save_command() {
    if (!get_argument("File: ")) return;
    const int fd = ::open(editor.argument_text.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return show_error("Could not create paste file");
    const auto output = std::make_unique<OutputChunks>();
    output->fd = fd;
    const StoredText& text = paste_register();
    if (text.length > 0) {
        seek(pad_buffer, text.position);
        for (std::int64_t i = 0; i < text.length && !output->failed; ++i) output->put(next_char(pad_buffer));
    }
    const bool written = output->flush();
    // A file system may tell of a failed write only when the file is closed.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) show_error("Error writing file");
}

}  // namespace vorn
