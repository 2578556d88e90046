// Spill files: where a buffer's output side goes when no page can be had. A spill file
// is created exclusively and only ever deleted by the path this run created it at, so a
// file that happens to carry the name (a user's, or another editor's spill file) is
// never truncated or removed. When the name is taken or the current directory cannot be
// written, the file goes to a private directory made under TMPDIR (or /tmp).
#include <cerrno>
#include <cstdlib>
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
        const char* tmpdir = std::getenv("TMPDIR");
        std::string pattern = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
        pattern += "/vorn-XXXXXX";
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

// Brings the file position to block k unless it stands there already.
bool position_at(SpillFile& f, std::int64_t k) {
    if (f.next_block == k) return true;
    if (::lseek(f.stream, static_cast<off_t>(k) * block_size, SEEK_SET) < 0) return false;
    f.next_block = k;
    return true;
}

// Moves block k between the file and memory, `transfer` doing one read or write of the
// bytes after the first `done`; retried until the whole block has gone.
template <typename Transfer>
void transfer_block(SpillFile& f, std::int64_t k, std::string_view failure, Transfer transfer) {
    if (f.stream < 0 || !position_at(f, k)) fatal_error(failure);
    std::int64_t done = 0;
    while (done < block_size) {
        const ssize_t n = transfer(done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fatal_error(failure);
        done += n;
    }
    f.next_block = k + 1;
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
    f.stream = fd;
    f.path = path;
    f.next_block = 0;
}

// A short read is as fatal as none, and a short write as a failed one: half a block
// would silently change the text.
void read_spill_block(SpillFile& f, std::uint8_t* destination, std::int64_t k) {
    transfer_block(f, k, "Error reading data from buffer", [&](std::int64_t done) {
        return ::read(f.stream, destination + done, static_cast<size_t>(block_size - done));
    });
}

void write_spill_block(SpillFile& f, const std::uint8_t* source, std::int64_t k) {
    transfer_block(f, k, "Error writing data from buffer", [&](std::int64_t done) {
        return ::write(f.stream, source + done, static_cast<size_t>(block_size - done));
    });
}

void discard_spill_file(SpillFile& f) {
    if (f.stream >= 0) ::close(f.stream);
    f.stream = -1;
    if (!f.path.empty()) ::unlink(f.path.c_str());
    f.path.clear();
    f.next_block = 0;
}

void remove_private_directory() {
    if (private_directory.empty()) return;
    ::rmdir(private_directory.c_str());
    private_directory.clear();
}

}  // namespace store
}  // namespace vorn
