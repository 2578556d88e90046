/*
 * Thin layer between the files module and the system: it resolves paths, judges who controls a
 * file, finds the private folder, makes temporary files and moves bytes. Failure comes back as a
 * value (an empty optional, false, -1 or a descriptor that is not open), and the caller decides
 * what to do about it. Only crash_point keeps state between calls.
 */
#include "files/file_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <optional>

#include "buffer/buffer.h"

namespace vorn::file_io {

FileVersion version_of(const struct stat& st) {
    // A rename into place changes the inode; a write in place shows in the size or the time, kept
    // in nanoseconds so that two writes within one second can differ.
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

std::optional<std::string> real_path(const std::string& name) {
    char* real = ::realpath(name.c_str(), nullptr);
    // Given a null buffer, realpath allocates the result, so it is copied and freed here.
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
    // For a missing notes.txt in /home/u the folder part is empty, "." resolves to /home/u and the
    // result is /home/u/notes.txt. A folder that resolves to "/" already ends in the slash.
    if (const std::optional<std::string> path = real_path(folder.empty() ? "." : folder))
        return *path + (path->back() == '/' ? "" : "/") + own;
    if (name.starts_with('/')) return name;
    const std::optional<std::string> here = real_path(".");
    return here.value_or("") + '/' + name;
}

std::string_view distrust_of(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return "is not a plain file";
    if (st.st_uid != ::geteuid()) return "is another user's";
    // Mode 0644 passes, 0664 does not.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "may be written by others";
    return "";
}

namespace {

// The folder, made when missing (its parents too); only the last one must be the
// user's alone, the ones above are the user's home or its standard folders.
bool make_folder(const std::string& path, mode_t mode) {
    // EEXIST does not prove a folder is there; private_folder checks that with lstat afterwards.
    if (::mkdir(path.c_str(), mode) == 0 || errno == EEXIST) return true;
    if (errno != ENOENT) return false;
    // The search starts before the last character, so a closing "/" is not taken for the parent's
    // end; path needs at least two characters.
    const std::size_t slash = path.find_last_of('/', path.size() - 2);
    if (slash == std::string::npos || slash == 0) return false;
    // The second mkdir may meet a folder that another process made in the meantime.
    return make_folder(path.substr(0, slash), 0700) && (::mkdir(path.c_str(), mode) == 0 || errno == EEXIST);
}

std::string state_home() {
    // A relative value is passed over: the folder would change with the current directory.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return state;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state";
    return "";
}

}  // namespace

std::optional<std::string> private_folder(bool make) {
    const std::string base = state_home();
    if (base.empty()) return std::nullopt;
    const std::string folder = base + "/vorn";
    if (make && !make_folder(folder, 0700)) return std::nullopt;
    struct stat st {};
    // A link could point anywhere; a folder of another user is not private.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return std::nullopt;
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return std::nullopt;
    return folder + '/';
}

std::string reason(int error) { return std::string(": ") + std::strerror(error); }

void crash_point(std::string_view step) {
    static const char* const asked = std::getenv("VORN_TEST_CRASH_AT");
    static std::int64_t reached = 0;
    if (asked == nullptr) return;
    const std::string_view wanted = asked;
    const std::size_t colon = wanted.find(':');
    // Other steps return before the count: with "save-synced:2" only arrivals at save-synced add
    // to reached, and the second one kills.
    if (wanted.substr(0, colon) != step) return;
    const std::int64_t times = colon == std::string_view::npos ? 1 : std::atoll(asked + colon + 1);
    if (++reached == times) ::kill(::getpid(), SIGKILL);
}

FileDescriptor create_temporary(const std::string& folder, std::string& name, int extra_flags) {
    name = folder + std::string(temporary_prefix) + "XXXXXX";
    // mkostemp writes the name it chose over the X's, in name itself.
    FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC | extra_flags));
    if (fd.is_open()) hold_session_file(fd.get());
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
        // A write of 0 bytes counts as failure, else the loop might never end; part of the bytes
        // may already be written.
        if (put <= 0) return false;
        at += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace vorn::file_io
