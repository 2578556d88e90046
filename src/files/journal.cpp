// The keystroke journal of each main buffer, and the key byte source of the editor.
//
// A journal holds the raw keyboard bytes, escape sequences included, in the order they
// were read: a byte 10 as the pair CR LF, every other byte as itself. Reading it back
// turns CR LF into 10 again; a CR before anything else stays a CR. A Ctrl-Z is a byte
// like any other, so a typed Ctrl-Z cannot cut a recovery short.
//
// A journal started afresh by a save begins with a resume record: the saved text is
// edited from where the cursor then stood, not from the start of the file, so a replay
// must begin there too. The record is a bare line feed, the cursor's position, the
// direction and the thirteen marks in decimal, and a bare line feed again. Typed bytes
// can never look like it: a typed 10 is always stored as CR LF.
//
// Every byte reaches the operating system before the next key is waited for, so a
// process that is killed loses nothing typed before it died. A journal is locked while
// its editor runs; a second editor on the same file (or a second buffer of this one)
// finds it locked and neither replays, writes nor deletes it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <array>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/core.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "movement/movement.h"
#include "files/file_io.h"
#include "files/files.h"
#include "platform/platform.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::uint8_t carriage_return = 13;
constexpr std::uint8_t line_feed = 10;

MainBufferState& current_state() { return editor.buffers[editor.current_buffer]; }

// An open file description lock: unlike a process lock it also keeps a second buffer of
// this editor away, and closing another descriptor of the file does not release it.
bool lock_journal(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The journal of an interrupted run, or a new one; -1 when neither can be had. A journal
// name that is a symbolic link is refused: replaying some other file as keystrokes, and
// appending keystrokes to it, would both be wrong.
int open_or_create(const std::string& name, bool& existed) {
    constexpr int flags = O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(name.c_str(), flags);
    existed = fd >= 0;
    if (fd < 0 && errno == ENOENT) fd = ::open(name.c_str(), flags | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !lock_journal(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The next stored byte of the journal being replayed, through the read-ahead.
std::optional<std::uint8_t> take_stored_byte(MainBufferState& state) {
    if (state.replay_ahead_next >= state.replay_ahead_fill) {
        const ssize_t got =
            file_io::read_some(state.journal_stream, state.replay_ahead.data(), state.replay_ahead.size());
        if (got <= 0) return std::nullopt;
        state.replay_ahead_fill = static_cast<std::int16_t>(got);
        state.replay_ahead_next = 0;
    }
    return state.replay_ahead[state.replay_ahead_next++];
}

// The next key byte of the journal: a stored CR LF is the one byte 10.
std::optional<std::uint8_t> next_replayed_byte(MainBufferState& state) {
    const std::optional<std::uint8_t> byte = take_stored_byte(state);
    if (byte != carriage_return) return byte;
    const std::optional<std::uint8_t> after = take_stored_byte(state);
    if (after == line_feed) return line_feed;
    // The byte after the CR was just taken from the read-ahead, so it can be given back.
    if (after) --state.replay_ahead_next;
    return carriage_return;
}

// One key byte onto the end of the journal, in one write so that a 10 is never half
// stored. A failed write is ignored: the key still counts.
void record(MainBufferState& state, std::uint8_t byte) {
    if (state.journal_stream < 0) return;
    const std::uint8_t pair[2] = {carriage_return, line_feed};
    const std::uint8_t* bytes = byte == line_feed ? pair : &byte;
    file_io::write_fully(state.journal_stream, bytes, byte == line_feed ? 2 : 1);
}

std::string resume_record() {
    std::string record = "\n" + std::to_string(editor.position) + ' ' + std::to_string(editor.direction);
    for (const std::int64_t mark : current_state().marks) record += ' ' + std::to_string(mark);
    return record + '\n';
}

// Reads the resume record at the start of a journal of an interrupted run, if it has
// one; a record that does not read whole is ignored and the replay starts at the start.
void read_resume_record(MainBufferState& state) {
    const std::optional<std::uint8_t> first = take_stored_byte(state);
    if (!first) return;
    if (*first != line_feed) {
        --state.replay_ahead_next;
        return;
    }
    std::string text;
    for (std::optional<std::uint8_t> byte; (byte = take_stored_byte(state)) && *byte != line_feed;)
        text.push_back(static_cast<char>(*byte));
    std::istringstream fields(text);
    fields >> state.resume_position >> state.resume_direction;
    for (std::int64_t& mark : state.resume_marks) fields >> mark;
    state.resume_pending = !fields.fail() && (state.resume_direction == 1 || state.resume_direction == -1);
}

// The line of a position, counted from the start of the current buffer.
std::int64_t line_of(std::int64_t position) {
    TextBuffer& text = *editor.current_text;
    seek(text, 1);
    std::int64_t line = 1;
    while (find_forward(text, line_feed, position)) ++line;
    return line;
}

// Before the first replayed key: the cursor, the direction and the marks as they were
// when the journal began. A record that does not fit the text is ignored.
void resume_where_journal_began(MainBufferState& state) {
    state.resume_pending = false;
    const std::int64_t end = editor.current_text->length + 1;
    if (state.resume_position < 1 || state.resume_position > end) return;
    for (std::int64_t& mark : state.resume_marks) {
        if (mark < 0 || mark > end) mark = 0;
    }
    state.marks = state.resume_marks;
    editor.direction = state.resume_direction;
    reset_range();
    editor.range_end = state.resume_position;
    editor.range_end_line = line_of(state.resume_position);
    move_to_range_end();
}

void release(MainBufferState& state, bool delete_file) {
    if (state.journal_stream >= 0) {
        // Deleted while still locked, so no other editor can take it over in between.
        if (delete_file) ::unlink(state.journal_name.c_str());
        ::close(state.journal_stream);
    }
    state.journal_stream = -1;
    state.replaying = 0;
    state.resume_pending = false;
    state.replay_ahead_next = state.replay_ahead_fill = 0;
}

}  // namespace

void open_journal() {
    MainBufferState& state = current_state();
    release(state, false);
    bool existed = false;
    const int fd = state.journal_name.empty() ? -1 : open_or_create(state.journal_name, existed);
    if (fd < 0) return show_message("Could not open journal file");
    state.journal_stream = fd;
    state.replaying = existed ? 1 : 0;
    if (existed) read_resume_record(state);
}

void close_journal() { release(current_state(), true); }

void restart_journal() {
    MainBufferState& state = current_state();
    if (state.journal_stream < 0) return;
    if (state.replaying == 0) {
        close_journal();
        open_journal();
        const std::string record = resume_record();
        if (state.journal_stream >= 0) file_io::write_fully(state.journal_stream, record.data(), record.size());
        return;
    }
    // A replayed save: what the journal holds beyond this point was typed after the text
    // now saved. It becomes the whole journal, put in place in one rename so that a crash
    // at any moment leaves one journal or the other.
    const std::string record = resume_record();
    std::string rest = record;
    rest.append(state.replay_ahead.begin() + state.replay_ahead_next,
                     state.replay_ahead.begin() + state.replay_ahead_fill);
    const off_t resume_at = ::lseek(state.journal_stream, 0, SEEK_CUR);
    std::array<char, 4096> piece;
    ssize_t got = 0;
    while ((got = file_io::read_some(state.journal_stream, piece.data(), piece.size())) > 0)
        rest.append(piece.data(), static_cast<std::size_t>(got));
    std::string temporary;
    const int fd = file_io::create_temporary(file_io::folder_of(state.journal_name), temporary, O_APPEND);
    // The replay goes on in the new journal just after its resume record.
    const off_t replay_from = static_cast<off_t>(record.size());
    const bool moved = fd >= 0 && got == 0 && lock_journal(fd) &&
                       file_io::write_fully(fd, rest.data(), rest.size()) && ::fsync(fd) == 0 &&
                       ::lseek(fd, replay_from, SEEK_SET) == replay_from &&
                       ::rename(temporary.c_str(), state.journal_name.c_str()) == 0;
    if (!moved) {
        // The old journal stays as it is: the replay goes on from it.
        if (fd >= 0) {
            ::unlink(temporary.c_str());
            ::close(fd);
        }
        ::lseek(state.journal_stream, resume_at, SEEK_SET);
        return;
    }
    ::close(state.journal_stream);
    state.journal_stream = fd;
    state.replay_ahead_next = state.replay_ahead_fill = 0;
}

void delete_journals() {
    for (MainBufferState& state : editor.buffers) release(state, true);
}

void keep_journals() {
    for (MainBufferState& state : editor.buffers) release(state, false);
}

std::uint8_t read_raw_key() {
    flush_output();
    MainBufferState& state = current_state();
    if (state.replaying != 0) {
        if (state.resume_pending) resume_where_journal_began(state);
        if (const std::optional<std::uint8_t> byte = next_replayed_byte(state)) {
            if (state.replaying == 1) show_message("Recovering");
            ++state.replaying;
            return *byte;
        }
        if (state.replaying > 1) show_message("Recovery completed");
        state.replaying = 0;
    }
    const std::uint8_t byte = platform::read_keyboard_byte();
    // A hang-up or terminate signal ends the run as a fatal error does: the journals
    // stay for recovery. The byte that came with it was never typed.
    if (platform::termination_requested()) fatal_error("Terminated by signal");
    record(state, byte);
    return byte;
}

}  // namespace vorn
