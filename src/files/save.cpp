// Saving a buffer. Saving holds people's work, so the file on disk is only ever replaced
// by a complete, flushed copy of the new text:
//
// 1. The text goes to a new file in the target's folder and is fsynced. A full disk or
//    a file size limit fails here, before anything the user had is touched.
// 2. The previous version becomes the backup (a second name for it, or a copy).
// 3. The new file is renamed over the old name in one step. A file with several hard
//    links is instead written in place, since a rename would leave the other names with
//    the old text; the trial copy of step 1 is deleted first, which gives back the room
//    the rewrite needs.
//
// When no new file can be made beside the file (a folder the user may not write, holding a
// file the user may), the file is saved in place instead: its old text is first kept, in
// the backup or, when that cannot be made beside it either, in a copy under TMPDIR; then
// the file is rewritten, synced and its size checked. Every message of such a save says
// where the old text is.
//
// A name that is a symbolic link saves to the file it points at, and the link stays. The
// saved file keeps its permission bits, and its owner and group where the system allows.
// A file the user may not write is not replaced. The journal records the hash of the new
// text before the file is replaced and the message of a save that fails; it starts afresh
// only at the next key, after the new text is safe, so at no moment is the work in
// neither place (files/recovery.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "core/open_file.h"
#include "display/display.h"
#include "files/file_io.h"
#include "files/files.h"
#include "files/recovery.h"
#include "files/xxhash_wide.h"

namespace vorn {
namespace {

constexpr int link_hops_limit = 40;
constexpr std::size_t chunk_size = 256 * 1024;
constexpr std::size_t runs_per_write = 256;

// Where runs of the text are copied that cannot be written from where they lie, and the
// copies of files go through.
std::array<std::uint8_t, chunk_size> chunk;
SaveWriteHook write_hook = nullptr;

// Which symbolic links a write may go through: any, as saves of the user's own files do;
// or only the user's own and those of the folder's owner (who may replace them anyway),
// for the files the editor writes at a prompt, where another user's link in a shared
// folder could point at any file of the user's.
enum class LinksFollowed : std::int8_t { any, trusted };

bool link_is_trusted(const std::string& path, const struct stat& link) {
    const std::string folder = file_io::folder_of(path);
    struct stat st {};
    return link.st_uid == ::geteuid() ||
           (::stat(folder.empty() ? "." : folder.c_str(), &st) == 0 && link.st_uid == st.st_uid);
}

// The file a name finally denotes, following symbolic links (a dangling link gives the
// name it points at, which the save then creates); nothing for a loop of links or a link
// not to be followed, why saying which (": ...").
std::optional<std::string> resolve_links(std::string path, LinksFollowed links, std::string& why) {
    for (int hop = 0; hop < link_hops_limit; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (links == LinksFollowed::trusted && !link_is_trusted(path, st)) {
            why = ": " + path + " is another user's link";
            return std::nullopt;
        }
        std::array<char, 4096> target{};
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) break;
        const std::string to(target.data(), static_cast<std::size_t>(length));
        path = to.front() == '/' ? to : file_io::folder_of(path) + to;
    }
    why = file_io::reason(ELOOP);
    return std::nullopt;
}

// Why target may not be replaced: its name refused (stat_error, the error of the stat that
// described it as old, or 0), a folder, not a plain file, or not the user's to write; ""
// when it may. A name that is merely not there yet is made by the save (or its folder's
// absence is told when the save makes it).
std::string refusal_of(const std::string& target, const struct stat& old, int stat_error) {
    if (stat_error == ENOENT) return "";
    if (stat_error != 0) return file_io::reason(stat_error);
    if (S_ISDIR(old.st_mode)) return file_io::reason(EISDIR);
    if (!S_ISREG(old.st_mode)) return ": not a plain file";
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return file_io::reason(errno);
    return "";
}

// Every byte; written counts what this file has received so far.
bool write_all(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t& written) {
    if (write_hook != nullptr && !write_hook(written)) {
        errno = ENOSPC;
        return false;
    }
    if (!file_io::write_fully(fd, bytes, count)) return false;
    written += static_cast<std::int64_t>(count);
    return true;
}

// Each line feed of text as CR LF, into `into` (room for twice the text); the size made.
std::size_t split_line_ends(const std::uint8_t* text, std::size_t length, std::uint8_t* into) {
    std::size_t out = 0;
    const std::uint8_t* const end = text + length;
    while (text < end) {
        const auto* hit = static_cast<const std::uint8_t*>(std::memchr(text, newline, static_cast<std::size_t>(end - text)));
        const std::uint8_t* const stop = hit == nullptr ? end : hit;
        std::memcpy(into + out, text, static_cast<std::size_t>(stop - text));
        out += static_cast<std::size_t>(stop - text);
        if (hit == nullptr) break;
        into[out++] = carriage_return;
        into[out++] = newline;
        text = hit + 1;
    }
    return out;
}

// The pieces of one write: runs of the text where they lie in pages, and what had to be
// copied into chunk (runs in the window, CR LF line ends).
struct GatheredWrite {
    std::array<iovec, runs_per_write> pieces{};
    std::size_t count = 0;
    std::size_t copied = 0;  // bytes of chunk in use

    std::size_t bytes = 0;   // in all pieces
    // A mapped file's runs are long: a few of them make a write, read while they are still
    // resident (the store lets a mapping's pages go some way behind its pass).
    static constexpr std::size_t most_bytes = 2 << 20;

    bool has_room_for(std::int64_t bytes_to_copy) const {
        return count < pieces.size() && bytes < most_bytes &&
               copied + static_cast<std::size_t>(bytes_to_copy) <= chunk.size();
    }
    void add(const std::uint8_t* at, std::size_t size) {
        pieces[count++] = {const_cast<std::uint8_t*>(at), size};
        bytes += size;
    }
    std::uint8_t* room() { return chunk.data() + copied; }
};

// Every piece gathered, in order, in as few system calls as the system allows.
bool write_gathered(int fd, GatheredWrite& gathered, std::int64_t& written) {
    if (write_hook != nullptr && !write_hook(written)) {
        errno = ENOSPC;
        return false;
    }
    iovec* next = gathered.pieces.data();
    std::size_t left = gathered.count;
    while (left > 0) {
        const ssize_t put = ::writev(fd, next, static_cast<int>(left));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        written += put;
        // Past the pieces written whole, into the one written in part.
        for (auto done = static_cast<std::size_t>(put); done > 0;) {
            const std::size_t step = std::min(done, next->iov_len);
            next->iov_base = static_cast<std::uint8_t*>(next->iov_base) + step;
            next->iov_len -= step;
            done -= step;
            if (next->iov_len == 0) {
                ++next;
                --left;
            }
        }
    }
    gathered.count = gathered.copied = gathered.bytes = 0;
    return true;
}

// Walks the text as a save writes it, straight from the pages where it lies there, each
// line feed as CR LF for a CR LF file, and hands the gathered pieces to flush whenever
// they fill. lines receives the lines; a last line without a line feed counts too.
template <typename Flush>
bool gather_text(TextBuffer& text, bool crlf, std::int64_t& lines, Flush flush) {
    seek(text, 1);
    // Where the store knows the line feeds, a plain text is written without counting them.
    const std::int64_t known = known_line_breaks(text);
    const bool counting = crlf || known < 0;
    lines = counting ? 0 : known;
    GatheredWrite gathered;
    std::int64_t line_feeds = 0;
    while (text.position <= text.length) {
        // A run is at most a window or a block; its CR LF form at most twice that.
        if (!gathered.has_room_for(2 * window_size) && !flush(gathered)) return false;
        const TextRun run = next_run(text, text.length + 1 - text.position);
        const auto size = static_cast<std::size_t>(run.size);
        const std::int64_t newlines = counting ? count_bytes(run.at, size, newline) : 0;
        if (counting) lines += newlines;
        line_feeds += newlines;
        if (text.position > text.length && run.at[size - 1] != newline) ++lines;
        if (crlf && newlines > 0) {
            const std::size_t made = split_line_ends(run.at, size, gathered.room());
            gathered.add(gathered.room(), made);
            gathered.copied += made;
        } else if (!run.lasting) {
            std::memcpy(gathered.room(), run.at, size);
            gathered.add(gathered.room(), size);
            gathered.copied += size;
        } else {
            gathered.add(run.at, size);
        }
    }
    // Counted once, the line feeds serve every later count (going to the end).
    if (counting) know_line_breaks(text, line_feeds);
    return flush(gathered);
}

void hash_pieces(XXH3_state_t* state, const GatheredWrite& gathered) {
    for (std::size_t i = 0; i < gathered.count; ++i)
        XXH3_64bits_update(state, gathered.pieces[i].iov_base, gathered.pieces[i].iov_len);
}

// The disk starts on the bytes written since `from` once there are enough of them, so that
// it works while the rest is being written and the fsync that ends the save finds little
// left to do. Only a hint: the fsync still makes the file whole on the disk.
void start_writeback(int fd, std::int64_t& from, std::int64_t written) {
    constexpr std::int64_t writeback_step = 8 << 20;
    if (written - from < writeback_step) return;
    ::sync_file_range(fd, from, written - from, SYNC_FILE_RANGE_WRITE);
    from = written;
}

// The buffer's whole text into fd; hash receives the hash of what was written, written
// its size.
bool write_text(TextBuffer& text, int fd, bool crlf, std::int64_t& lines, std::uint64_t& hash,
                std::int64_t& written) {
    written = 0;
    std::int64_t unsynced_from = 0;
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    const bool done = gather_text(text, crlf, lines, [&](GatheredWrite& gathered) {
        hash_pieces(state, gathered);
        if (!write_gathered(fd, gathered, written)) return false;
        start_writeback(fd, unsynced_from, written);
        return true;
    });
    hash = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return done;
}

// The contents of the file named source, appended to to.
bool copy_contents(const std::string& source, int to) {
    const FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!from.is_open()) return false;
    std::int64_t written = 0;
    ssize_t got = 0;
    while ((got = file_io::read_some(from.get(), chunk.data(), chunk.size())) > 0) {
        if (!write_all(to, chunk.data(), static_cast<std::size_t>(got), written)) break;
    }
    return got == 0;
}

// Makes the folder's new entries survive a crash. Some file systems cannot sync a
// folder; the data itself is synced already, so that is not an error.
void sync_folder(const std::string& folder) {
    const FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.is_open()) ::fsync(fd.get());
}

// The bits a new file gets: what the umask leaves of 0666.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Gives fd the owner, group and permission bits of the file described by old (where the
// system allows the owner and group), or those of a new file.
void take_attributes(int fd, const struct stat* old) {
    if (old == nullptr) {
        ::fchmod(fd, new_file_mode());
        return;
    }
    // The owner first: changing it may clear the set-user and set-group bits.
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
        // Not permitted for another owner; the bits still come across.
    }
    ::fchmod(fd, old->st_mode & 07777);
}

// Everything of a file written through fd reaches the disk, and fd is closed.
bool sync_and_close(FileDescriptor& fd) {
    const bool synced = ::fsync(fd.get()) == 0;
    return fd.close() && synced;
}

// A copy of source's contents and attributes under name, replacing what name held only
// once the copy is complete.
bool copy_file(const std::string& source, const struct stat& attributes, const std::string& name) {
    std::string temporary;
    FileDescriptor to = file_io::create_temporary(file_io::folder_of(name), temporary);
    if (!to.is_open()) return false;
    bool done = copy_contents(source, to.get());
    take_attributes(to.get(), &attributes);
    done = ::fsync(to.get()) == 0 && done;
    done = done && ::rename(temporary.c_str(), name.c_str()) == 0;
    if (!done) ::unlink(temporary.c_str());
    return to.close() && done;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A backup found in place is replaced only when it is the user's or the file's owner's
// (who the backups made get), and others may write it only where they may write the file:
// anything else another user may have put there, or may change.
bool may_replace_backup(const struct stat& backup, const struct stat& file) {
    const bool owned = backup.st_uid == ::geteuid() || backup.st_uid == file.st_uid;
    const bool more_open = (backup.st_mode & ~file.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return owned && !more_open && (S_ISREG(backup.st_mode) || S_ISLNK(backup.st_mode));
}

// The previous version of target (described by old) under backup. A second name for the
// same file is enough when the file itself is going to be replaced by a rename; a file
// that will be rewritten in place needs a real copy.
bool make_backup(const std::string& target, const struct stat& old, const std::string& backup,
                 bool in_place) {
    // The backup name may be another name of the file being saved. With several names
    // the copy below takes that name over; with one, the name being saved is the backup
    // name itself (reached through a link), and deleting it would delete the file.
    struct stat existing {};
    const bool backup_exists = ::lstat(backup.c_str(), &existing) == 0;
    const bool backup_is_target = backup_exists && same_file(existing, old);
    if (backup_is_target && !in_place) return true;
    if (backup_exists && !backup_is_target && !may_replace_backup(existing, old)) {
        errno = S_ISDIR(existing.st_mode) ? EISDIR : EPERM;
        return false;
    }
    if (!in_place) {
        ::unlink(backup.c_str());
        if (::link(target.c_str(), backup.c_str()) == 0) {
            sync_folder(file_io::folder_of(backup));
            return true;
        }
    }
    if (!copy_file(target, old, backup)) return false;
    sync_folder(file_io::folder_of(backup));
    return true;
}

// A copy of target's old text under TMPDIR, private to the user ("/tmp/notes.txt.Xa81Qz",
// short, since a message names it), for a save in place that can make no backup beside
// the file. Its path; nothing when it cannot be made, errno saying why.
std::optional<std::string> copy_to_temporary_folder(const std::string& target) {
    constexpr std::size_t longest_kept_name = 200;  // the made name stays within NAME_MAX
    const std::string own = target.substr(file_io::folder_of(target).size()).substr(0, longest_kept_name);
    std::string name = temporary_folder() + own + ".XXXXXX";
    FileDescriptor to(::mkostemp(name.data(), O_CLOEXEC));
    if (!to.is_open()) return std::nullopt;
    const bool copied = copy_contents(target, to.get());
    const int error = errno;
    if (sync_and_close(to) && copied) return name;
    ::unlink(name.c_str());
    errno = error;
    return std::nullopt;
}

// Rewrites target in place with the buffer's text, synced; the file must then hold as
// many bytes as were written. lines receives the lines written.
bool rewrite_in_place(const std::string& target, TextBuffer& text, bool crlf, std::int64_t& lines) {
    // The text may still be read from the file itself: it takes its own copy first.
    struct stat before {};
    if (::stat(target.c_str(), &before) == 0 && !let_go_of_file(text, before.st_dev, before.st_ino)) {
        errno = ENOMEM;
        return false;
    }
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.is_open()) return false;
    std::uint64_t hash = 0;
    std::int64_t written = 0;
    bool done = write_text(text, fd.get(), crlf, lines, hash, written) && ::ftruncate(fd.get(), written) == 0 &&
                ::fsync(fd.get()) == 0;
    struct stat st {};
    if (done && (::fstat(fd.get(), &st) != 0 || st.st_size != written)) {
        errno = EIO;
        done = false;
    }
    return done && fd.close();
}

// The last of a new file's contents written (written: whether all went well): its
// attributes taken from old (or a new file's) and everything synced to the disk.
bool finish_contents(int fd, const struct stat* old, bool written) {
    take_attributes(fd, old);
    return ::fsync(fd) == 0 && written;
}

// The complete temporary file, open as fd, renamed over target and closed; on a failure
// it is deleted, errno saying why.
bool put_in_place(FileDescriptor& fd, const std::string& temporary, const std::string& target) {
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fd.reset();
        errno = error;
        return false;
    }
    return fd.close();
}

// "Saved 120 lines".
std::string saved_message(std::int64_t lines) {
    return "Saved " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

// A failed save is journalled, so that a replay fails it the same way whatever the disk
// then allows.
bool fail(std::string_view message) {
    write_journal_record(JournalRecord::save_failed, message);
    editor.running = true;  // a failed save must not end the editor
    return show_error(message, false);
}

// While replaying: the outcome the live session journalled for this save. Failed: the
// save fails again with its message. Done: the target holds the text already, since the
// live save got as far as its rename; writing it again would replace the backup it made.
enum class ReplayedSave : std::int8_t { not_journalled, failed, done };

// The answers to the save's questions stand before its outcome in the journal: a save
// that failed or is done already takes them with it; one done again asks them again.
ReplayedSave replayed_save(const std::string& target) {
    const std::optional<std::string> saved = take_journal_record_past(JournalRecord::answered, JournalRecord::saved);
    const std::optional<std::string> failed =
        take_journal_record_past(JournalRecord::answered, JournalRecord::save_failed);
    const std::optional<std::uint64_t> on_disk = saved && !failed ? file_hash(target) : std::nullopt;
    const bool done = on_disk && hash_text(*on_disk) == *saved;
    if (!failed && !done) return ReplayedSave::not_journalled;
    while (take_journal_record(JournalRecord::answered)) {
    }
    if (!failed) return ReplayedSave::done;
    fail(*failed);
    return ReplayedSave::failed;
}

// The buffer's own file was replaced or changed by another program since it was loaded or
// saved, and the user chose not to overwrite it.
bool changed_on_disk_and_kept(const std::string& target) {
    const MainBufferState& state = editor.buffers[editor.current_buffer];
    const bool changed = !state.files.disk_path.empty() && file_io::full_path(target) == state.files.disk_path &&
                         version_on_disk(target) != state.files.disk_version;
    return ask_journalled(changed, "File changed on disk. Overwrite? <Y/N>: ") == Asked::no;
}

// Whether target is the current buffer's own file.
bool is_own_file(const std::string& target) {
    return file_io::full_path(target) == editor.buffers[editor.current_buffer].files.disk_path;
}

// The end of a save that reached the disk: the folder's entries synced, the buffer's own
// file remembered as holding this text, and the message, with a note (where the old text
// went) when there is one.
bool saved(const std::string& target, std::int64_t lines, const std::string& note = "") {
    sync_folder(file_io::folder_of(target));
    if (is_own_file(target)) remember_disk_version(target);
    show_message(saved_message(lines) + note);
    return true;
}

// The folder cannot take a new file but target itself may be written: its old text is
// kept first, in the backup beside it or else under TMPDIR, then target is rewritten.
// Every message names where the old text is.
bool save_in_place(TextBuffer& text, std::string_view name, const std::string& target, const struct stat& old,
                   bool crlf) {
    std::string kept = backup_name(name);
    std::string note;
    if (!make_backup(target, old, kept, true)) {
        const std::optional<std::string> copy = copy_to_temporary_folder(target);
        if (!copy) return fail("Could not create backup file" + file_io::reason(errno));
        kept = *copy;
        note = "; old text in " + kept;
    }
    write_journal_record(JournalRecord::saved, hash_text(text_hash(text, crlf)));
    std::int64_t lines = 0;
    if (!rewrite_in_place(target, text, crlf, lines)) {
        const int error = errno;
        // The file holds part of this text now: a later save need not ask about it.
        if (is_own_file(target)) remember_disk_version(target);
        return fail("Error writing file" + file_io::reason(error) + "; old text in " + kept);
    }
    return saved(target, lines, note);
}

// Writes text to name, after making the backup when backup is set. Reports every failure.
bool replace_file(TextBuffer& text, std::string_view name, bool backup, bool crlf) {
    show_message("Saving...");
    std::string why;
    const std::optional<std::string> resolved = resolve_links(std::string(name), LinksFollowed::any, why);
    if (!resolved) return fail("Could not create output file" + why);
    const std::string& target = *resolved;
    switch (replayed_save(target)) {
        case ReplayedSave::failed:
            return false;
        case ReplayedSave::done:
            show_message("");
            return true;
        case ReplayedSave::not_journalled:
            break;
    }
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (const std::string refused = refusal_of(target, old, exists ? 0 : errno); !refused.empty())
        return fail("Could not create output file" + refused);
    if (changed_on_disk_and_kept(target)) return fail("Not saved: the file changed on disk");

    std::string temporary;
    FileDescriptor fd = file_io::create_temporary(file_io::folder_of(target), temporary);
    if (!fd.is_open() && exists) return save_in_place(text, name, target, old, crlf);
    if (!fd.is_open()) return fail("Could not create output file" + file_io::reason(errno));
    // The temporary file stays open, and so held by this session, until it has its name.
    const auto drop_temporary = [&] {
        ::unlink(temporary.c_str());
        fd.reset();
    };
    std::int64_t lines = 0;
    std::uint64_t hash = 0;
    std::int64_t size = 0;
    const bool contents_written = write_text(text, fd.get(), crlf, lines, hash, size);
    file_io::crash_point("save-written");
    bool written = finish_contents(fd.get(), exists ? &old : nullptr, contents_written);
    struct stat made {};
    written = written && ::fstat(fd.get(), &made) == 0;
    if (!written) {
        const int error = errno;
        drop_temporary();
        return fail("Error writing file" + file_io::reason(error));
    }
    file_io::crash_point("save-synced");
    const bool in_place = exists && old.st_nlink > 1;
    if (backup && exists && !make_backup(target, old, backup_name(name), in_place)) {
        const int error = errno;
        if (ask_journalled(true, "Could not create backup file. Save without a backup? <Y/N>: ") != Asked::yes) {
            drop_temporary();
            return fail("Could not create backup file" + file_io::reason(error));
        }
    }
    // Before the file is replaced: a crash from here on finds the new text on disk, and
    // the replay that this record guides does not write it a second time.
    write_journal_record(JournalRecord::saved, hash_text(hash));
    if (!in_place) journal_file_replaced(target, made);
    file_io::crash_point("save-journalled");

    if (in_place) {
        drop_temporary();
        if (!rewrite_in_place(target, text, crlf, lines)) return fail("Error writing file" + file_io::reason(errno));
    } else if (!put_in_place(fd, temporary, target)) {
        return fail("Error writing file" + file_io::reason(errno));
    } else {
        remember_hashed_file(text, target, file_io::version_of(made), hash);
    }
    file_io::crash_point("save-renamed");
    return saved(target, lines);
}

void save_text(TextBuffer& text, std::string_view name, bool backup) {
    const MainBufferState& state = editor.buffers[editor.current_buffer];
    if (state.files.read_only) {
        fail("Read-only: this session cannot save");
        return;
    }
    if (replace_file(text, name, backup, state.files.crlf_lines)) journal_restart_due();
}

}  // namespace

std::optional<std::uint64_t> file_hash(const std::string& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.is_open()) return std::nullopt;
    struct stat st {};
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    ssize_t got = -1;
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) {
        while ((got = file_io::read_some(fd.get(), chunk.data(), chunk.size())) > 0)
            XXH3_64bits_update(state, chunk.data(), static_cast<std::size_t>(got));
    }
    const std::uint64_t hash = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    if (got != 0) return std::nullopt;
    return hash;
}

std::uint64_t text_hash(TextBuffer& text, bool crlf) {
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    std::int64_t lines = 0;
    gather_text(text, crlf, lines, [&](GatheredWrite& gathered) {
        hash_pieces(state, gathered);
        gathered.count = gathered.copied = gathered.bytes = 0;
        return true;
    });
    const std::uint64_t hash = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return hash;
}

std::string hash_text(std::uint64_t hash) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = digits[hash & 15];
    return text;
}

void set_save_write_hook(SaveWriteHook hook) { write_hook = hook; }

FileReplacement replace_whole_file(const std::string& name, const FileContents& write) {
    std::string why;
    const std::optional<std::string> target = resolve_links(name, LinksFollowed::trusted, why);
    if (!target) return {FileReplaced::not_created, why};
    struct stat old {};
    const bool exists = ::stat(target->c_str(), &old) == 0;
    if (std::string refused = refusal_of(*target, old, exists ? 0 : errno); !refused.empty())
        return {FileReplaced::not_created, std::move(refused)};
    std::string temporary;
    FileDescriptor fd = file_io::create_temporary(file_io::folder_of(*target), temporary);
    if (!fd.is_open()) return {FileReplaced::not_created, file_io::reason(errno)};
    if (!finish_contents(fd.get(), exists ? &old : nullptr, write(fd.get()))) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fd.reset();
        return {FileReplaced::not_written, file_io::reason(error)};
    }
    if (!put_in_place(fd, temporary, *target)) return {FileReplaced::not_written, file_io::reason(errno)};
    sync_folder(file_io::folder_of(*target));
    return {};
}

FileVersion version_on_disk(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return file_io::version_of(st);
}

void remember_disk_version(const std::string& path) {
    MainBufferState& state = editor.buffers[editor.current_buffer];
    state.files.disk_path = file_io::full_path(path);
    state.files.disk_version = version_on_disk(path);
}

void save_file(std::string_view name) {
    if (name.empty()) return;
    save_text(main_buffers[editor.current_buffer], name, true);
}

void write_file(TextBuffer& buffer, std::string_view name) { save_text(buffer, name, false); }

}  // namespace vorn
