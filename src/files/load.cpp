// Loading a file into the current buffer, and opening a buffer's file with its journal.
//
// Line ends: a file in which every line feed follows a CR, and which has at least one, is
// a CR LF file. It is loaded with each CR LF as one line feed, and a Ctrl-Z that is its
// last byte (the old end-of-file mark) is dropped. Any other file is loaded byte for
// byte. The buffer remembers the kind so that saving writes the same line ends again.
// Nothing else is converted: NUL, tabs and bytes 128 to 255 are kept.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"
#include "files/file_io.h"
#include "files/files.h"
#include "movement/movement.h"

namespace vorn {
namespace {

constexpr char carriage_return = 13;
constexpr char line_feed = 10;
constexpr char ctrl_z = 26;
constexpr std::size_t chunk_size = 64 * 1024;

std::array<char, chunk_size> chunk;

// What the first reading of a file found out.
struct FileShape {
    std::int64_t size = 0;
    bool crlf = false;           // a CR LF file
    bool ends_with_ctrl_z = false;
};

// Reads the whole file once to tell its line ends; nothing on a read error.
std::optional<FileShape> inspect(int fd) {
    FileShape shape;
    bool seen_line_feed = false;
    bool every_line_feed_after_cr = true;
    char previous = 0;
    for (;;) {
        const ssize_t got = file_io::read_some(fd, chunk.data(), chunk.size());
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        // Once a bare line feed is seen the kind is settled; only the size is still wanted.
        const char* const end = chunk.data() + got;
        for (const char* at = chunk.data(); every_line_feed_after_cr && at < end; ++at) {
            at = static_cast<const char*>(std::memchr(at, line_feed, static_cast<std::size_t>(end - at)));
            if (at == nullptr) break;
            seen_line_feed = true;
            const char before = at == chunk.data() ? previous : at[-1];
            if (before != carriage_return) every_line_feed_after_cr = false;
        }
        previous = end[-1];
        shape.size += got;
    }
    shape.crlf = seen_line_feed && every_line_feed_after_cr;
    shape.ends_with_ctrl_z = shape.size > 0 && previous == ctrl_z;
    if (::lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
    return shape;
}

// Turns each CR LF of text into a line feed in place and returns the new length. A CR at
// the end of the piece is held back in cr_pending until the next piece tells what follows.
std::size_t join_line_ends(char* text, std::size_t length, bool& cr_pending) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (cr_pending && c != line_feed) text[out++] = carriage_return;
        cr_pending = c == carriage_return;
        if (!cr_pending) text[out++] = c;
    }
    return out;
}

// Inserts the file's text at the current buffer's position and returns how much was
// inserted, or nothing when a read failed part-way.
std::optional<std::int64_t> insert_file_text(int fd, const FileShape& shape, TextBuffer& text) {
    std::int64_t remaining = shape.size - (shape.crlf && shape.ends_with_ctrl_z ? 1 : 0);
    std::int64_t inserted = 0;
    bool cr_pending = false;
    while (remaining > 0) {
        const std::size_t wanted =
            remaining < static_cast<std::int64_t>(chunk.size()) ? static_cast<std::size_t>(remaining)
                                                                : chunk.size();
        const ssize_t got = file_io::read_some(fd, chunk.data(), wanted);
        if (got <= 0) return std::nullopt;  // an error, or the file shrank meanwhile
        remaining -= got;
        std::size_t length = static_cast<std::size_t>(got);
        if (shape.crlf) length = join_line_ends(chunk.data(), length, cr_pending);
        insert_text(text, std::string_view(chunk.data(), length));
        inserted += static_cast<std::int64_t>(length);
    }
    if (cr_pending) {
        insert_char(text, static_cast<std::uint8_t>(carriage_return));
        ++inserted;
    }
    return inserted;
}

constexpr std::string_view unopened_message = "Could not open input file";

// A name that no file has yet, in a folder that exists: what a new file looks like.
bool names_new_file(const std::string& path, int open_error) {
    struct stat folder_state {};
    const std::string folder = file_io::folder_of(path);
    return open_error == ENOENT && ::stat(folder.empty() ? "." : folder.c_str(), &folder_state) == 0 &&
           S_ISDIR(folder_state.st_mode);
}

struct LoadedText {
    OpenedFile opened;
    bool crlf;
};

// Loads name at the cursor and tells whether it is a CR LF file. A missing file whose
// folder exists is a new file, with missing_message; any other file that cannot be opened
// (a directory, an unreadable file) gives "Could not open input file".
LoadedText load_text(std::string_view name, std::string_view missing_message) {
    show_message("Loading...");
    const std::string path(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const int open_error = errno;
    struct stat st {};
    std::optional<FileShape> shape;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) shape = inspect(fd);
    if (!shape) {
        if (fd >= 0) ::close(fd);
        const bool new_file = fd < 0 && names_new_file(path, open_error);
        show_message(new_file ? missing_message : unopened_message);
        return {new_file ? OpenedFile::new_file : OpenedFile::unopened, false};
    }

    TextBuffer& text = main_buffers[editor.current_buffer];
    seek(text, editor.position);
    const std::int64_t before = text.length;
    const std::optional<std::int64_t> inserted = insert_file_text(fd, *shape, text);
    ::close(fd);
    // The marks after the cursor follow the inserted text, also a part of it.
    adjust_marks(text.length - before);
    show_message(inserted ? "" : "Error reading input file");
    return {OpenedFile::loaded, shape->crlf};
}

}  // namespace

void load_file(std::string_view name) { load_text(name, unopened_message); }

OpenedFile open_file(std::string_view name) {
    // What a save of a session that died there left behind.
    remove_abandoned_temporaries(file_io::folder_of(std::string(name)));
    close_journal();
    MainBufferState& state = editor.buffers[editor.current_buffer];
    state.journal_name = journal_name(name);
    state.journal_file = name;
    const std::string journal_problem = open_journal();
    const LoadedText loaded = load_text(name, new_file_message);
    // The loaded text is where the buffer's history begins, not a change to take back.
    start_history_afresh();
    state.crlf_lines = loaded.crlf;
    // Said after loading, which writes over the message line: this buffer's work is
    // unprotected. A file that could not be opened says so instead.
    if (loaded.opened == OpenedFile::loaded && !journal_problem.empty()) show_message(journal_problem);
    return loaded.opened;
}

}  // namespace vorn
