#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vorn {
namespace {

SessionFileOpener session_file_opener = nullptr;

}  // namespace

std::FILE* open_regular_file(const std::string& name) {
    // O_NONBLOCK: opening a pipe with no writer would otherwise wait for one.
    int fd = -1;
    do {
        fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) ::close(fd);
    return file;
}

std::FILE* open_session_file(const std::string& name, std::string& contents) {
    return session_file_opener != nullptr ? session_file_opener(name, contents) : open_regular_file(name);
}

void set_session_file_opener(SessionFileOpener opener) { session_file_opener = opener; }

}  // namespace vorn
