// Inside the files module: the system calls its parts share, each retrying what the
// system may interrupt. Not for other modules.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/editor_state.h"
#include "core/open_file.h"

namespace vorn::file_io {

// What tells this version of the file from another.
FileVersion version_of(const struct stat& st);

// The folder part of a path, with its closing "/"; empty for a bare name.
std::string folder_of(const std::string& path);

// The path of a file from the root, its folders' symbolic links and "." and ".." resolved
// (the file's own name too when it is a link). A file that does not exist yet gets its
// folder's path and its name; a folder that does not exist either, the name taken from the
// current folder as it is.
std::string full_path(const std::string& name);

// Why a file the editor keeps for the user (a journal, a backup) may not be trusted: it
// is not a plain file, another user owns it, or others may write it, so another user may
// have put it there or may change it. "" when it may be trusted.
std::string_view distrust_of(const struct stat& st);

// The user's private folder for the journals that cannot go beside their files
// ($XDG_STATE_HOME/vorn/, else ~/.local/state/vorn/), with its closing "/", made with
// mode 0700 when missing and make is set; nothing when there is none that is the user's
// alone.
std::optional<std::string> private_folder(bool make);

// The reason of the last failed system call, for a message: ": No such file or directory".
std::string reason(int error);

// A new, empty file with a name of its own in folder, open for reading and writing
// (mode 0600, close-on-exec, plus extra_flags); none open when none can be made there.
// name receives its path. It is held as a file of this session (buffer.h) while it stays
// open, so it is closed only once it has been renamed into place or deleted.
FileDescriptor create_temporary(const std::string& folder, std::string& name, int extra_flags = 0);

// read(2), retrying interrupted calls; -1 on an error, 0 at the end.
ssize_t read_some(int fd, void* into, std::size_t count);

// Every byte, retrying interrupted and short writes.
bool write_fully(int fd, const void* bytes, std::size_t count);

// For tests of recovery: with VORN_TEST_CRASH_AT=step:n in the environment the editor
// kills itself (SIGKILL) the n-th time it reaches the named step (the first when ":n" is
// left out), as a crash at that instant would. The steps of a save are "save-written",
// "save-synced", "save-journalled" and "save-renamed"; those of a journal's restart
// "journal-written" and "journal-renamed".
void crash_point(std::string_view step);

}  // namespace vorn::file_io
