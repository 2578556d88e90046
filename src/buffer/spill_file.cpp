// Spill files: where a buffer's output side goes when no page can be had. A spill file
// is created exclusively and only ever deleted by the path this run created it at, so a
// file that happens to carry the name (a user's, or another editor's spill file) is
// never truncated or removed. When the name is taken or the current directory cannot be
// written, the file goes to a private directory made under TMPDIR (or /tmp).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "buffer/store_internal.h"
#include "core/core.h"

namespace vorn {
namespace {

std::string private_directory;  // empty until first needed

const std::string& ensure_private_directory() {
    if (private_directory.empty()) {
        std::string pattern = temporary_folder() + "vorn-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) private_directory = pattern;
    }
    return private_directory;
}

// An absolute path, so that the file is deleted where it was made whatever the
// current directory is by then.
std::string in_current_directory(const std::string& name) {
    std::string cwd(4096, '\0');
    if (::getcwd(cwd.data(), cwd.size()) == nullptr) return name;
    cwd.resize(cwd.find('\0'));
    return cwd + "/" + name;
}

int create_exclusive(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Blocks per run: 256 KB per system call, and as much memory per spill file in use.
constexpr std::int64_t run_capacity = 256;

// Moves `count` blocks between the file, from block k on, and memory, `transfer` doing one
// pread or pwrite of the bytes after the first `done`; retried until all have gone. Any
// shortfall is fatal: half a block would silently change the text.
template <typename Transfer>
void transfer_blocks(const SpillFile& f, std::int64_t count, std::string_view failure, Transfer transfer) {
    if (!f.stream.is_open()) fatal_error(failure);
    const std::int64_t bytes = count * block_size;
    std::int64_t done = 0;
    while (done < bytes) {
        const ssize_t n = transfer(done, static_cast<size_t>(bytes - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fatal_error(failure);
        done += n;
    }
}

constexpr std::string_view read_failure = "Error reading data from buffer";
constexpr std::string_view write_failure = "Error writing data from buffer";

// The run's blocks, if they are not on disk yet, go to the file in one write.
void write_run(SpillFile& f) {
    if (!f.run_unwritten) return;
    const off_t at = static_cast<off_t>(f.run_first) * block_size;
    transfer_blocks(f, f.run_blocks, write_failure, [&](std::int64_t done, size_t left) {
        return ::pwrite(f.stream.get(), f.run.data() + done, left, at + done);
    });
    f.run_unwritten = false;
}

// Reads the run that holds block k. A pass mostly goes forward, so the run starts at k;
// a step back to the block before the run (stepping backward over the text) reads the
// run that ends at k instead.
void read_run(SpillFile& f, std::int64_t k) {
    write_run(f);
    std::int64_t first = k;
    if (f.run_blocks > 0 && k == f.run_first - 1) first = std::max<std::int64_t>(0, k - run_capacity + 1);
    const std::int64_t count = std::min(run_capacity, f.blocks - first);
    f.run_blocks = 0;
    if (k >= f.blocks) fatal_error(read_failure);
    const off_t at = static_cast<off_t>(first) * block_size;
    transfer_blocks(f, count, read_failure, [&](std::int64_t done, size_t left) {
        return ::pread(f.stream.get(), f.run.data() + done, left, at + done);
    });
    f.run_first = first;
    f.run_blocks = count;
}

bool run_holds(const SpillFile& f, std::int64_t k) {
    return k >= f.run_first && k < f.run_first + f.run_blocks;
}

std::uint8_t* run_block(SpillFile& f, std::int64_t k) {
    return f.run.data() + (k - f.run_first) * block_size;
}

}  // namespace

namespace store {

void create_spill_file(SpillFile& f) {
    std::string path = in_current_directory(f.name);
    int fd = create_exclusive(path);
    if (fd < 0 && !ensure_private_directory().empty()) {
        path = private_directory + "/" + f.name;
        fd = create_exclusive(path);
    }
    if (fd < 0) fatal_error("Error creating buffer file");
    hold_session_file(fd);
    f.stream.reset(fd);
    f.path = path;
    f.blocks = 0;
    f.run.resize(static_cast<std::size_t>(run_capacity * block_size));
    f.run_first = f.run_blocks = 0;
    f.run_unwritten = false;
}

void read_spill_block(SpillFile& f, std::uint8_t* destination, std::int64_t k) {
    if (!run_holds(f, k)) read_run(f, k);
    std::memcpy(destination, run_block(f, k), block_size);
}

// Blocks are written in order, so they gather in the run until it is full or the next
// block does not follow it.
void write_spill_block(SpillFile& f, const std::uint8_t* source, std::int64_t k) {
    if (!f.stream.is_open()) fatal_error(write_failure);
    if (run_holds(f, k)) {
        std::memcpy(run_block(f, k), source, block_size);
        f.run_unwritten = true;
        return;
    }
    if (!f.run_unwritten || k != f.run_first + f.run_blocks || f.run_blocks == run_capacity) {
        write_run(f);
        f.run_first = k;
        f.run_blocks = 0;
    }
    f.run_unwritten = true;
    std::memcpy(run_block(f, k), source, block_size);
    ++f.run_blocks;
    f.blocks = std::max(f.blocks, k + 1);
}

// The run is forgotten too: the pass that reads the file reads what is on disk.
void finish_spill_writes(SpillFile& f) {
    if (f.stream.is_open()) write_run(f);
    f.run_blocks = 0;
}

void discard_spill_file(SpillFile& f) {
    f.stream.reset();
    if (!f.path.empty()) ::unlink(f.path.c_str());
    f.path.clear();
    f.blocks = f.run_first = f.run_blocks = 0;
    f.run_unwritten = false;
    std::vector<std::uint8_t>().swap(f.run);  // the run's memory goes back at once
}

void remove_private_directory() {
    if (private_directory.empty()) return;
    ::rmdir(private_directory.c_str());
    private_directory.clear();
}

}  // namespace store
}  // namespace vorn
