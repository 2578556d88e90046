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

#include <algorithm>
#include <array>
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
#include "editing/editing.h"
#include "files/file_io.h"
#include "files/files.h"
#include "files/recovery.h"
#include "files/xxhash_wide.h"
#include "movement/movement.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

// Large reads: a file goes in at the disk's pace, and whole blocks of each piece go
// straight into pages (insert_text at the end of the text does that).
constexpr std::size_t chunk_size = 256 * 1024;

std::array<char, chunk_size> chunk;
LoadReadHook read_hook = nullptr;

// What the first reading learns of the file's bytes, piece by piece as they are read:
// its kind of line ends (at memchr speed: the first bare line feed settles that it is not
// a CR LF file), its line feeds and its hash.
struct ByteSurvey {
    bool seen_line_feed = false;
    bool bare_line_feed = false;
    char previous = 0;  // the byte before the piece looked at next
    std::int64_t line_feeds = 0;
    XXH3_state_t* hash = XXH3_createState();

    ByteSurvey() { XXH3_64bits_reset(hash); }
    ~ByteSurvey() { XXH3_freeState(hash); }
    ByteSurvey(const ByteSurvey&) = delete;
    ByteSurvey& operator=(const ByteSurvey&) = delete;

    // The kind of line ends alone: settled at the first bare line feed.
    void look_at_line_ends(const char* text, std::size_t length) {
        if (length == 0) return;
        const char* const end = text + length;
        for (const char* at = text; !bare_line_feed && at < end; ++at) {
            at = static_cast<const char*>(std::memchr(at, newline, static_cast<std::size_t>(end - at)));
            if (at == nullptr) break;
            seen_line_feed = true;
            if ((at == text ? previous : at[-1]) != carriage_return) bare_line_feed = true;
        }
        previous = end[-1];
    }
    void look_at(const char* text, std::size_t length) {
        look_at_line_ends(text, length);
        line_feeds += count_bytes(reinterpret_cast<const std::uint8_t*>(text), length, newline);
        XXH3_64bits_update(hash, text, length);
    }
    bool crlf() const { return seen_line_feed && !bare_line_feed; }
};

// Turns each CR LF of text into a line feed in place and returns the new length. A CR at
// the end of the piece is held back in cr_pending until the next piece tells what follows.
std::size_t join_line_ends(char* text, std::size_t length, bool& cr_pending) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (cr_pending && c != newline) text[out++] = carriage_return;
        cr_pending = c == carriage_return;
        if (!cr_pending) text[out++] = c;
    }
    return out;
}

// The first window of a file being opened into an empty buffer, shown once its first
// piece is in: the rest is read while the user looks at it (keys wait until the loading
// has ended). The pass ends so that the window can be read from the start; the next piece
// streams that much once more.
void show_first_window(TextBuffer& text) {
    rewind(text);
    // At start-up the banner stays above the cursor row, as the first drawing leaves it.
    redisplay(editor.running ? editor.display.window_top_offset : 0, editor.display.window_bottom_offset);
    flush_output();
    seek(text, text.length + 1);
}

// Reads the file from its current offset to its end, or `limit` bytes of it, into the
// buffer at its position: as it is or, for a CR LF file, with each CR LF joined and a
// last Ctrl-Z (the limit's last byte) dropped. Returns the bytes read, or nothing when a
// read failed or the file ended before the limit (it shrank meanwhile). With
// first_window, the window is shown after the first piece, once the kind of line ends
// the reading takes is sure to be the file's.
std::optional<std::int64_t> insert_file_text(int fd, std::optional<std::int64_t> limit, bool crlf, TextBuffer& text,
                                             ByteSurvey& survey, bool first_window) {
    std::int64_t taken = 0;
    bool cr_pending = false;
    for (;;) {
        const std::int64_t left = limit ? *limit - taken : static_cast<std::int64_t>(chunk.size());
        if (left == 0) break;
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(left, chunk.size()));
        const ssize_t got = file_io::read_some(fd, chunk.data(), wanted);
        if (got < 0 || (got == 0 && limit)) return std::nullopt;
        if (got == 0) break;
        taken += got;
        if (read_hook != nullptr) read_hook(taken);
        std::size_t length = static_cast<std::size_t>(got);
        if (!crlf) survey.look_at(chunk.data(), length);
        if (crlf) {
            if (taken == *limit && chunk[length - 1] == end_of_file_mark) --length;
            length = join_line_ends(chunk.data(), length, cr_pending);
        }
        insert_text(text, std::string_view(chunk.data(), length));
        // A file longer than a piece.
        const bool first_of_more = taken == got && static_cast<std::size_t>(got) == chunk.size();
        if (first_window && first_of_more && (crlf || survey.bare_line_feed)) {
            show_first_window(text);
        }
    }
    if (cr_pending) insert_char(text, static_cast<std::uint8_t>(carriage_return));
    return taken;
}

// Whether the file read is still the one the name stands for, as it was when the reading
// began: same inode, size and modification time, through the open file and by its name.
// A program that wrote to it meanwhile may have mixed two versions into what was read;
// one that replaced it by a rename has left the name to another file.
bool unchanged_since(int fd, const std::string& path, const struct stat& before) {
    struct stat by_fd {};
    struct stat by_name {};
    const FileVersion version = file_io::version_of(before);
    return ::fstat(fd, &by_fd) == 0 && file_io::version_of(by_fd) == version && ::stat(path.c_str(), &by_name) == 0 &&
           file_io::version_of(by_name) == version;
}

// Reads the file once, as it is. Only a file that turns out to be a CR LF file is read
// a second time, with its line ends joined, in place of the first reading. Returns the
// bytes of the file read; survey tells what the first reading saw. The pages of a file
// of `size` bytes are made ready ahead.
std::optional<std::int64_t> read_into(int fd, std::int64_t size, TextBuffer& text, ByteSurvey& survey, bool& crlf,
                                      bool first_window) {
    const std::int64_t start = text.position;
    prepare_pages(size);
    std::optional<std::int64_t> read = insert_file_text(fd, std::nullopt, false, text, survey, first_window);
    crlf = read && survey.crlf();
    if (crlf) {
        seek(text, start);
        delete_chars(text, *read);
        read = ::lseek(fd, 0, SEEK_SET) == 0 ? insert_file_text(fd, read, true, text, survey, first_window)
                                             : std::nullopt;
    }
    return read;
}

// A text that is the whole file, as it was when its reading began: what going to its end
// and the journal need not read again. A CR LF line keeps its one line feed.
void remember_whole_file(TextBuffer& text, const std::string& path, const struct stat& st, const ByteSurvey& survey,
                         bool crlf) {
    rewind(text);
    know_line_breaks(text, survey.line_feeds);
    if (!crlf) remember_hashed_file(text, path, file_io::version_of(st), XXH3_64bits_digest(survey.hash));
}

// The file becomes the empty buffer's text where it lies (map_input_file); nothing of it is
// read but what tells the kind of its line ends (mostly its first line): its hash and its
// line feeds are taken when first needed. That suits only a file whose line ends stay as
// they are, and only while the file is still the one its name stood for when it was
// opened: the lease holds it as it is from the mapping on.
bool map_whole_file(int fd, const std::string& path, const struct stat& st, TextBuffer& text) {
    if (!map_input_file(text, fd, st.st_size)) return false;
    ByteSurvey survey;
    seek(text, 1);
    while (!survey.bare_line_feed && text.position <= text.length) {
        const TextRun run = next_run(text, chunk_size);
        survey.look_at_line_ends(reinterpret_cast<const char*>(run.at), static_cast<std::size_t>(run.size));
    }
    if (survey.crlf() || !unchanged_since(fd, path, st)) {
        empty_buffer(text);
        return false;
    }
    rewind(text);
    remember_hashed_file(text, path, file_io::version_of(st), std::nullopt);
    return true;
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

// Loads name at the cursor and tells whether it is a CR LF file. A file opened (opening)
// into an empty buffer may be mapped rather than read, or else shows its first window
// before the reading ends. A missing file whose folder exists is a new
// file, with missing_message; any other file that cannot be opened (a directory, an
// unreadable file) gives "Could not open input file".
LoadedText load_text(std::string_view name, std::string_view missing_message, bool opening) {
    show_message("Loading...");
    const std::string path(name);
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int open_error = errno;
    struct stat st {};
    if (!fd.is_open() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool new_file = !fd.is_open() && names_new_file(path, open_error);
        if (new_file) {
            show_message(missing_message);
        } else if (!fd.is_open() && open_error == ENOENT) {
            show_message(std::string(unopened_message) + ": its folder does not exist");
        } else {
            const int error = !fd.is_open() ? open_error : S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
            show_message(std::string(unopened_message) + file_io::reason(error));
        }
        return {new_file ? OpenedFile::new_file : OpenedFile::unopened, false};
    }

    TextBuffer& text = main_buffers[editor.current_buffer];
    seek(text, editor.position);
    const std::int64_t before = text.length;
    if (opening && before == 0 && map_whole_file(fd.get(), path, st, text)) {
        show_message("");
        return {OpenedFile::loaded, false};
    }
    bool crlf = false;
    ByteSurvey survey;
    const std::optional<std::int64_t> read = read_into(fd.get(), st.st_size, text, survey, crlf, opening && before == 0);
    const bool unchanged = read && unchanged_since(fd.get(), path, st);
    if (unchanged && before == 0) remember_whole_file(text, path, st, survey, crlf);
    // The marks after the cursor follow the inserted text, also a part of it.
    adjust_marks(text.length - before);
    if (!read) {
        show_message("Error reading input file");
    } else if (!unchanged) {
        show_message("Input file changed while loading");
    } else {
        show_message("");
    }
    return {OpenedFile::loaded, crlf};
}

}  // namespace

void set_load_read_hook(LoadReadHook hook) { read_hook = hook; }

void report_input_file_change() {
    if (take_input_change_notice()) show_message(input_changed_message);
}

void load_file(std::string_view name) {
    const std::string missing = std::string(unopened_message) + file_io::reason(ENOENT);
    // The text goes in as a change that undo takes back, so it is read, not mapped.
    load_text(name, missing, false);
    journal_restart_due();
}

bool insert_file_into(TextBuffer& text, const std::string& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.is_open()) return false;
    struct stat st {};
    bool crlf = false;
    ByteSurvey survey;
    return ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && read_into(fd.get(), st.st_size, text, survey, crlf, false);
}

OpenedFile open_file(std::string_view name) {
    // What a save of a session that died there left behind.
    remove_abandoned_temporaries(file_io::folder_of(std::string(name)));
    MainBufferState& state = editor.buffers[editor.current_buffer];
    release_file_lock(state);  // the buffer lets its file go
    state.files.read_only = false;
    // A folder is no file to edit: the buffer is tied to none.
    struct stat st {};
    if (::stat(std::string(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        show_message(std::string(unopened_message) + file_io::reason(EISDIR));
        return OpenedFile::folder;
    }
    remember_disk_version(std::string(name));
    // The session's one journal is the first file's: the keys of every buffer go to it.
    // A later file has no journal of its own, but another editor may have it as its first.
    JournalOpening journal;
    const bool later_file = session_journal_open();
    if (!later_file) {
        MainBufferState& session = editor.buffers[0];
        session.files.journal_file = name;
        journal = open_journal();
    } else {
        journal = journal_of_another_editor(std::string(name));
    }
    // A replay offers what the live session offered, whether the other editor is still
    // there or not.
    const std::string holder = journal.holder > 0 ? " (process " + std::to_string(journal.holder) + ")" : "";
    const std::string question =
        "File in use by another session" + holder + ". Open read-only?" + std::string(YesNoQuestion::answer_form);
    const Asked read_only = ask_journalled(journal.in_use, YesNoQuestion::naming(question));
    if (read_only == Asked::no) return OpenedFile::declined;
    if (read_only == Asked::yes) state.files.read_only = true;
    if (later_file && !state.files.read_only) hold_file_lock(state, std::string(name));
    const LoadedText loaded = load_text(name, new_file_message, true);
    journal_restart_due();
    // The loaded text is where the buffer's history begins, not a change to take back.
    start_history_afresh();
    state.files.crlf_lines = loaded.crlf;
    // Said after loading, which writes over the message line: this buffer's work is
    // unprotected. A file that could not be opened says so instead.
    if (loaded.opened == OpenedFile::loaded && state.files.read_only) {
        show_message("Read-only: this session cannot save the file");
    } else if (loaded.opened == OpenedFile::loaded && !journal.problem.empty()) {
        show_message(journal.problem);
    }
    return loaded.opened;
}

}  // namespace vorn
