// Owners of an open file: a descriptor or a stream is closed when its owner goes, on
// every way out of the code that opened it. A close that must be checked (the last
// error of a write can show only there) is made by hand with close().
#pragma once

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace vorn {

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
        if (fd_ >= 0) ::close(fd_);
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
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open stream; nullptr: none. A checked close: std::fclose(stream.release()).
using FileStream = std::unique_ptr<std::FILE, StreamCloser>;

}  // namespace vorn
