// Owners of an open file: a descriptor, a stream or a folder is closed when its owner
// goes, on every way out of the code that opened it, and leaves errno as it was (the
// failure being reported is the one that made the code give up). A close that must be
// checked (the last error of a write can show only there) is made with close().
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

namespace vorn {

// Runs close, which closes an open file, errno unchanged.
template <typename Close>
void close_quietly(Close close) {
    const int error = errno;
    close();
    errno = error;
}

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    // The descriptor, which the caller now closes.
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) close_quietly([fd = fd_] { ::close(fd); });
        fd_ = fd;
    }
    // Closes it now; false when the close reported an error.
    bool close() {
        const int fd = release();
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_ = -1;
};

struct StreamCloser {
    void operator()(std::FILE* file) const {
        close_quietly([file] { std::fclose(file); });
    }
};
// An open stream; nullptr: none. A checked close: std::fclose(stream.release()).
using FileStream = std::unique_ptr<std::FILE, StreamCloser>;

struct FolderCloser {
    void operator()(DIR* folder) const {
        close_quietly([folder] { ::closedir(folder); });
    }
};
// A folder open for reading its entries; nullptr: none.
using OpenFolder = std::unique_ptr<DIR, FolderCloser>;

}  // namespace vorn
