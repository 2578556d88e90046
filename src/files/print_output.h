// Inside the files module: the bytes that printing and paste files send out, gathered in
// chunks and written whole. Not for other modules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "files/file_io.h"

namespace vorn {

struct OutputChunks {
    int fd = -1;
    bool failed = false;  // a write failed; nothing more is written
    std::size_t fill = 0;
    std::array<std::uint8_t, 64 * 1024> bytes{};

    void put(std::uint8_t byte) {
        bytes[fill++] = byte;
        if (fill == bytes.size()) flush();
    }
    // False once any write has failed.
    bool flush() {
        if (!failed && fill > 0) failed = !file_io::write_fully(fd, bytes.data(), fill);
        fill = 0;
        return !failed;
    }
};

}  // namespace vorn
