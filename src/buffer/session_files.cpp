// The files a session makes for itself: spill files and the temporary files of saves.
// Each carries a lock on its open file while its session holds it, so a file of this
// user that no process holds locked was left by a session that died, and is removed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "core/open_file.h"

namespace vorn {
namespace {

// The spill file names of the six buffers (store.cpp gives each buffer its base name) and
// of the main buffers' history logs (".$$3").
constexpr std::string_view buffer_names[] = {"MAIN1", "MAIN2", "MAIN3", "MAIN4", "PAD", "COM"};
constexpr std::string_view spill_extensions[] = {".$$1", ".$$2", ".$$3"};
// The private folders of spill_file.cpp: "vorn-" and six characters, made by mkdtemp.
constexpr std::string_view private_folder_prefix = "vorn-";
// The characters mkstemp and mkdtemp put after a prefix.
constexpr std::size_t made_name_suffix = 6;

int open_no_follow(const std::string& path, int flags) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool owned_by_this_user(const struct stat& st) { return st.st_uid == ::geteuid(); }

// Every entry of folder named as mkstemp names them from prefix, handed to act with its
// path.
template <typename Act>
void for_each_made_name(const std::string& folder, std::string_view prefix, Act act) {
    const OpenFolder directory(::opendir(folder.empty() ? "." : folder.c_str()));
    if (directory == nullptr) return;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(prefix) && name.size() == prefix.size() + made_name_suffix)
            act(folder + std::string(name));
    }
}

}  // namespace

std::string temporary_folder() {
    const char* tmpdir = std::getenv("TMPDIR");
    return std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") + "/";
}

bool hold_session_file(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool remove_if_abandoned(const std::string& path) {
    const FileDescriptor fd(open_no_follow(path, O_RDWR));
    if (!fd.is_open()) return false;
    struct stat st {};
    // Deleted while this lock is held, so its owner cannot be mistaken in between.
    const bool abandoned =
        ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && owned_by_this_user(st) && hold_session_file(fd.get());
    if (abandoned) ::unlink(path.c_str());
    return abandoned;
}

void remove_abandoned_temporaries(const std::string& folder) {
    for_each_made_name(folder, temporary_prefix, remove_if_abandoned);
}

void remove_abandoned_spill_files() {
    // The number of spill files of dead sessions removed from folder.
    const auto remove_spill_files_in = [](const std::string& folder) {
        int removed = 0;
        for (const std::string_view name : buffer_names) {
            for (const std::string_view extension : spill_extensions)
                removed += remove_if_abandoned(folder + std::string(name) + std::string(extension)) ? 1 : 0;
        }
        return removed;
    };
    remove_spill_files_in("");
    // A private folder of a dead session goes with its spill files; one that held none of
    // them may be another program's, or a live session's that is about to fill it.
    for_each_made_name(temporary_folder(), private_folder_prefix, [&](const std::string& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !owned_by_this_user(st)) return;
        if (remove_spill_files_in(path + "/") > 0) ::rmdir(path.c_str());
    });
}

}  // namespace vorn
