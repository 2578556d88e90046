/*
 * Checks a file's type on the open descriptor, not by name, so the file tested is the file read;
 * session files may go through a replaceable opener.
 */
#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vorn {
namespace {

SessionFileOpener session_file_opener = nullptr;

}  // namespace

FileStream open_regular_file(const std::string& name) {
    // O_NONBLOCK: opening a pipe with no writer would otherwise wait for one.
    FileDescriptor fd;
    // A failed try puts -1 over -1, so reset() closes nothing and errno is still that of open().
    do {
        fd.reset(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    } while (!fd.is_open() && errno == EINTR);
    if (!fd.is_open()) return nullptr;
    struct stat st {};
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return nullptr;
    FileStream file(::fdopen(fd.get(), "rb"));
    // Released only on success: after a failed fdopen, fd still closes the descriptor.
    if (file) fd.release();  // the stream closes it now
    return file;
}

FileStream open_session_file(const std::string& name, std::string& contents) {
    // Without an opener, contents stays untouched.
    return session_file_opener != nullptr ? session_file_opener(name, contents) : open_regular_file(name);
}

void set_session_file_opener(SessionFileOpener opener) { session_file_opener = opener; }

}  // namespace vorn
