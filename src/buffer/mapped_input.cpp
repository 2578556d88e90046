// A file as the input side of a buffer's first pass: its text is mapped, not copied, and
// blocks are read from the mapping as the pass reaches them. A writing pass takes the
// blocks it leaves unchanged as references to the mapping rather than copies, so the
// mapping stays while any block refers to it. The mapping is only taken under a read
// lease: no other program can then write to the file or truncate it without first
// telling this one, which copies the mapping into its own memory (as the file is at that
// moment) before it lets the lease go. The text of the buffer therefore never changes
// under it. Where no lease can be had (see take_read_lease), the file is read into pages.
//
// The lease-break handler runs in a signal: it reads the table below, which the rest of
// the store changes only while lease breaks are held.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "buffer/store_internal.h"
#include "platform/platform.h"

namespace vorn {
namespace {

struct MappedFile {
    const TextBuffer* buffer = nullptr;  // none: the entry is free
    int fd = -1;                         // opened read-only; holds the lease
    std::uint8_t* text = nullptr;        // the mapping
    std::size_t size = 0;                // bytes mapped: the file's size
    std::size_t resident_from = 0;       // the pages before this offset are let go
    bool leased = false;                 // the lease is still held (the mapping still shows the file)
};

std::array<MappedFile, 6> mapped_files;  // one per buffer at most
volatile std::sig_atomic_t input_changed = 0;
std::size_t memory_page = 4096;

// The entry of b's mapping; with nullptr, an entry not in use.
MappedFile* entry_of(const TextBuffer* b) {
    for (MappedFile& f : mapped_files) {
        if (f.buffer == b) return &f;
    }
    return nullptr;
}

// The mapping is copied into memory of this process's own, put in its place, where the
// blocks that refer to it still find it: a private mapping of the file would not do,
// since a truncation takes even its copied pages away. Nothing when no memory can be
// had: the lease is then kept, and the other program waits until the system breaks it.
bool keep_own_copy(MappedFile& f) {
    const std::size_t room = (f.size + memory_page - 1) / memory_page * memory_page;
    void* copy = ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED) return false;
    std::memcpy(copy, f.text, f.size);
    return ::mremap(copy, room, room, MREMAP_MAYMOVE | MREMAP_FIXED, f.text) != MAP_FAILED;
}

// The mapping becomes the editor's own copy and the lease goes; false, and the lease
// kept, when no memory can be had for the copy.
bool let_go_with_own_copy(MappedFile& f) {
    if (!keep_own_copy(f)) return false;
    platform::let_lease_go(f.fd);
    f.leased = false;
    return true;
}

// In the signal: another program is about to write to or truncate a mapped file.
void on_lease_break() {
    for (MappedFile& f : mapped_files) {
        if (f.buffer != nullptr && f.leased && platform::lease_breaking(f.fd) && let_go_with_own_copy(f))
            input_changed = 1;
    }
}

// Changes of the table, safe from the handler.
struct LeaseBreaksHeld {
    LeaseBreaksHeld() { platform::hold_lease_breaks(true); }
    ~LeaseBreaksHeld() { platform::hold_lease_breaks(false); }
    LeaseBreaksHeld(const LeaseBreaksHeld&) = delete;
    LeaseBreaksHeld& operator=(const LeaseBreaksHeld&) = delete;
};

void free_entry(MappedFile& f) {
    if (f.leased) platform::let_lease_go(f.fd);
    ::munmap(f.text, f.size);
    ::close(f.fd);
    f = MappedFile{};
}

}  // namespace

bool map_input_file(TextBuffer& b, int fd, std::int64_t size) {
    if (b.length != 0 || size <= 0 || !store::pages_would_hold(size) || entry_of(&b) != nullptr) return false;
    MappedFile* f = entry_of(nullptr);
    if (f == nullptr) return false;
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return false;
    const auto bytes = static_cast<std::size_t>(size);
    void* text = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, own, 0);
    if (text == MAP_FAILED) {
        ::close(own);
        return false;
    }
    memory_page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const LeaseBreaksHeld held;
    *f = MappedFile{&b, own, static_cast<std::uint8_t*>(text), bytes, 0, false};
    f->leased = platform::take_read_lease(own, on_lease_break);
    if (!f->leased) {
        free_entry(*f);
        return false;
    }
    rewind(b);  // an empty text may be in a writing pass, which leaves nothing behind
    store::take_mapped_input(b, f->text, size);
    return true;
}

bool let_go_of_file(TextBuffer& b, std::uint64_t device, std::uint64_t inode) {
    MappedFile* f = entry_of(&b);
    struct stat st {};
    if (f == nullptr || !f->leased || ::fstat(f->fd, &st) != 0 || st.st_dev != device || st.st_ino != inode)
        return true;
    const LeaseBreaksHeld held;
    return let_go_with_own_copy(*f);
}

bool take_input_change_notice() {
    if (input_changed == 0) return false;
    input_changed = 0;
    return true;
}

namespace store {

void end_mapped_input(TextBuffer& b) {
    b.input_mapping = nullptr;
    if (b.mapping == nullptr || b.mapped_references > 0) return;
    b.mapping = nullptr;
    b.mapping_size = 0;
    MappedFile* f = entry_of(&b);
    if (f == nullptr) return;
    const LeaseBreaksHeld held;
    free_entry(*f);
}

// The pages some way behind the block a pass reads next are let go a run_step at a time,
// so that a pass over a large file keeps little of it resident: they come back from the
// file when read again (by a later pass, or through a block that refers to them), which
// the lease keeps as it was. Once the lease is gone they are the editor's own copy, which
// stays.
void let_go_of_pulled_mapping(TextBuffer& b) {
    MappedFile* f = entry_of(&b);
    if (f == nullptr) return;
    constexpr auto step = static_cast<std::size_t>(run_step);
    // Runs handed out lately may still be read where they lie (a save gathers a few).
    constexpr std::size_t lag = 4 * step;
    const std::size_t reached = static_cast<std::size_t>(b.next_input_block) * block_size;
    const std::size_t pulled =
        std::min(reached > lag ? (reached - lag) / step * step : 0, f->size / memory_page * memory_page);
    if (pulled < f->resident_from) f->resident_from = pulled;  // a new pass reads from the start again
    if (pulled - f->resident_from < step) return;
    const LeaseBreaksHeld held;
    if (!f->leased) return;
    ::madvise(f->text + f->resident_from, pulled - f->resident_from, MADV_DONTNEED);
    f->resident_from = pulled;
}

}  // namespace store
}  // namespace vorn
