#include "files/file_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "buffer/buffer.h"

namespace vorn::file_io {

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

std::optional<std::string> real_path(const std::string& name) {
    char* real = ::realpath(name.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    std::string path(real);
    std::free(real);
    return path;
}

}  // namespace

std::string full_path(const std::string& name) {
    if (const std::optional<std::string> path = real_path(name)) return *path;
    const std::string folder = folder_of(name);
    const std::string own = name.substr(folder.size());
    if (const std::optional<std::string> path = real_path(folder.empty() ? "." : folder))
        return *path + (path->back() == '/' ? "" : "/") + own;
    if (name.starts_with('/')) return name;
    const std::optional<std::string> here = real_path(".");
    return here.value_or("") + '/' + name;
}

int create_temporary(const std::string& folder, std::string& name, int extra_flags) {
    name = folder + std::string(temporary_prefix) + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC | extra_flags);
    if (fd >= 0) hold_session_file(fd);
    return fd;
}

ssize_t read_some(int fd, void* into, std::size_t count) {
    ssize_t got = 0;
    do {
        got = ::read(fd, into, count);
    } while (got < 0 && errno == EINTR);
    return got;
}

bool write_fully(int fd, const void* bytes, std::size_t count) {
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t put = ::write(fd, at, count);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        at += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace vorn::file_io
