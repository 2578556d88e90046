// The keystroke journal of each main buffer, and the key byte source of the editor.
//
// The journal's format, the one place it is defined. A journal is a sequence of entries:
//
//   any byte b but 10          the key byte b, typed
//   LF LF                      the key byte 10 (LF), typed
//   LF kind payload LF         a record: kind is one byte, the value of a JournalRecord
//                              (files.h), never LF; payload is its text, in which '%', LF
//                              and every other byte below 32 or 127 is '%' and two
//                              hexadecimal digits ("%0A"), so the first LF ends it
//
// A typed key never stores a lone LF, so nothing typed can read as a record, and a record
// is never taken for keys. Each entry goes to the file in one write; one cut off at the
// end of the journal (the machine stopped while writing it) is dropped from the file
// when the replay meets it, before new keys are added.
//
// The first entry is always the header record, naming the file the journal belongs to:
// "device inode path", the device and inode numbers in decimal and the file's full path
// (its folders' symbolic links resolved), or "- - path" for a file that did not exist yet.
// A journal is replayed only into the file its header names (the same path, and the same
// device and inode when both are known): one that belongs to another file, or that has no
// header, is neither replayed, written nor deleted. A save that replaces the file by a new
// one writes the new file's header among the keys just before its rename; the file may
// be the one any header names.
//
// The header is followed by a snapshot record ("S", files/recovery.h): the whole state of
// the editor when the journal began, which the keys after it are replayed onto. A journal
// starts afresh (header and a new snapshot, put in place by one rename) at the first key
// after a save, a file read into a buffer, or the end of a replay. Saves leave records
// of their outcome where they happen: "V" with the hash of the text written, just before
// the file is replaced, and "X" with the message of a save that failed; a replayed save
// fails again, or finds its text on disk already and does not write it twice.
//
// One journal serves the whole session, named after its first file: the keys typed in
// every buffer go to it in the order they were typed.
//
// Two records mark where a running command text met something from outside, each with its
// point (the check points passed since the last key byte, see interruption_point): "I"
// where ^C or a termination signal stopped it, "W" where "TI" found a key waiting. A
// replay, doing the same work for the same keys, stops at the same points.
//
// Two more stand where the live session took something from outside, and the replay takes
// it from them: "A", the answer to a question (the answer key, then the question; the keys
// that answered are not journalled, so an answer never becomes typed text), and "R", a
// command, paste or ruler file read ("+" and its contents; for a file over kept_file_limit
// "#" and its hash, which the replay checks; "-" for one that could not be opened).
//
// After the header come the text mode ("T": "UTF-8" or "Latin-1", so that a replay reads
// the text as the lost session did under any locale) and the screen size; then an editor
// record gives the process id of the editor writing the journal, so that a second editor
// can say who has the file.
//
// Every entry reaches the operating system before the next key is waited for, so a
// process that is killed loses nothing typed before it died. A journal is locked while
// its editor runs; a second editor on the same file finds it locked, neither replays,
// writes nor deletes it, and offers the file read-only.
//
// Journals go beside their files, or into the user's private folder when they cannot.
// A journal that another user owns or others may write could have been put there to be
// replayed as the user's keys, or to collect them: it is never opened for that.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/characters.h"
#include "core/core.h"
#include "core/editor_state.h"
#include "core/regular_file.h"
#include "core/text_mode.h"
#include "display/display.h"
#include "files/file_io.h"
#include "files/files.h"
#include "files/recovery.h"
#include "platform/platform.h"
#include "terminal/keyboard.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::uint8_t interrupt_key = 3;  // ^C
constexpr char escape = '%';
// How often a running command looks at the keyboard.
constexpr std::int64_t keyboard_look_interval_ns = 4'000'000;
// A read of the terminal's whole input queue (4095 bytes on Linux) leaves the rest of a
// stream behind it, which the system may be slow to pass on under load: the screen waits
// a little for it before it is sent. So does a bracketed paste whose end has not come yet,
// whose rest is sure to follow. After any other read the input has most likely ended, and
// the screen is sent at once, as the user waits for it.
constexpr std::size_t full_queue_size = 4095;
constexpr std::int8_t paste_pause_ms = 1;
constexpr std::int8_t full_queue_pause_ms = 10;
// How often the screen is sent while keys typed ahead are handled.
constexpr std::int64_t output_interval_ns = 1'000'000'000;
// How often a journal that could not be written is tried again.
constexpr std::int64_t journal_retry_interval_ns = 1'000'000'000;
// How long an entry written to the journal may wait for the disk.
constexpr std::int64_t journal_sync_delay_ns = 1'000'000'000;
constexpr std::string_view hex_digits = "0123456789ABCDEF";

std::int8_t stream_pause_after_read(std::size_t got) { return got >= full_queue_size ? full_queue_pause_ms : 0; }

// How long the screen waits for more input once the keys read are handled.
std::int8_t stream_pause() {
    return editor.editing.reading_paste ? std::max(paste_pause_ms, editor.files.stream_pause_ms) : editor.files.stream_pause_ms;
}

// The clock of the kernel's last tick: read several times for every key, it costs a few
// nanoseconds where the precise clock costs twenty or more, and every interval it times
// is a few milliseconds or longer, more than a tick.
std::int64_t steady_now_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The session's journal lives in the first main buffer's fields.
MainBufferState& session() { return editor.buffers[0]; }

// An open file description lock: unlike a process lock it also keeps a second buffer of
// this editor away, and closing another descriptor of the file does not release it.
bool lock_journal(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// --- Entries as stored -------------------------------------------------------------------

std::string encoded_record(char kind, std::string_view payload) {
    std::string stored = "\n";
    stored += kind;
    for (const char c : payload) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte >= 32 && byte != del && c != escape) {
            stored += c;
            continue;
        }
        stored += escape;
        stored += hex_digits[byte >> 4];
        stored += hex_digits[byte & 15];
    }
    return stored + '\n';
}

std::string encoded_entry(const JournalEntry& entry) {
    if (entry.kind != 0) return encoded_record(entry.kind, entry.payload);
    return entry.payload == "\n" ? "\n\n" : entry.payload;
}

int hex_value(char c) {
    const std::size_t at = hex_digits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// A payload as stored back to its text; a '%' without two digits stays as it is.
std::string decoded_payload(std::string_view stored) {
    std::string text;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const int high = stored[i] == escape && i + 2 < stored.size() ? hex_value(stored[i + 1]) : -1;
        const int low = high >= 0 ? hex_value(stored[i + 2]) : -1;
        if (low < 0) {
            text += stored[i];
            continue;
        }
        text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return text;
}

// --- Reading back --------------------------------------------------------------------

// The next stored byte of the journal being replayed, through the read-ahead.
std::optional<std::uint8_t> take_stored_byte(MainBufferState& state) {
    if (state.files.replay_ahead_next >= state.files.replay_ahead_fill) {
        const ssize_t got =
            file_io::read_some(state.files.journal_stream.get(), state.files.replay_ahead.data(), state.files.replay_ahead.size());
        if (got <= 0) return std::nullopt;
        state.files.replay_ahead_fill = static_cast<std::int16_t>(got);
        state.files.replay_ahead_next = 0;
    }
    return state.files.replay_ahead[state.files.replay_ahead_next++];
}

// The next entry of the journal being replayed; nothing at its end. torn receives how many
// bytes an entry cut off by the end of the file had (0 when the file ends between entries).
std::optional<JournalEntry> read_entry(MainBufferState& state, std::size_t& torn) {
    torn = 0;
    if (!state.files.replay_held.empty()) {
        JournalEntry held = std::move(state.files.replay_held.back());
        state.files.replay_held.pop_back();
        return held;
    }
    const std::optional<std::uint8_t> first = take_stored_byte(state);
    if (!first) return std::nullopt;
    if (*first != newline) return JournalEntry{0, std::string(1, static_cast<char>(*first))};
    const std::optional<std::uint8_t> kind = take_stored_byte(state);
    if (kind == newline) return JournalEntry{0, "\n"};
    std::string stored;
    std::optional<std::uint8_t> byte;
    while (kind && (byte = take_stored_byte(state)) && *byte != newline) stored.push_back(static_cast<char>(*byte));
    if (!byte) {
        torn = 1 + (kind ? 1 + stored.size() : 0);
        return std::nullopt;
    }
    return JournalEntry{static_cast<char>(*kind), decoded_payload(stored)};
}

// The next entry but editor records, which say nothing to a replay.
std::optional<JournalEntry> read_replayed_entry(MainBufferState& state, std::size_t& torn) {
    std::optional<JournalEntry> entry;
    do {
        entry = read_entry(state, torn);
    } while (entry && entry->kind == static_cast<char>(JournalRecord::editor));
    return entry;
}

// An entry cut off at the end goes, so that keys typed from now on are not read as part
// of it by a later replay.
void drop_torn_tail(MainBufferState& state, std::size_t torn) {
    if (torn == 0) return;
    const off_t end = ::lseek(state.files.journal_stream.get(), 0, SEEK_END);
    if (end >= static_cast<off_t>(torn)) {
        // Not dropping it only risks a later replay: ignored like a failed key write.
        if (::ftruncate(state.files.journal_stream.get(), end - static_cast<off_t>(torn)) != 0) return;
    }
}

// The end of a replay: the keys from now on come from the keyboard.
void finish_replay(MainBufferState& state) {
    // The replay drew at the sizes it recorded; the screen is the terminal's again.
    follow_terminal_size();
    // A journal of nothing but its start: the snapshot moved the cursor after the key
    // being read had placed it.
    if (state.files.replaying == 1) place_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col);
    if (state.files.replaying > 1) show_message("Recovery completed");
    state.files.replaying = 0;
    // What was replayed becomes the start of the journal from here on.
    editor.files.journal_restart_due = true;
}

// --- The records a replay acts on where it meets them among the keys ---------------------

// The keys after it were typed at this size: they are replayed at it, and the screen
// follows the terminal again when the replay ends. A size that does not read whole, or is
// below the smallest, is ignored.
void replay_at_screen_size(std::string_view payload) {
    std::istringstream fields{std::string(payload)};
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    fields >> rows >> columns;
    if (fields.fail() || rows < smallest_screen_height || columns < smallest_screen_width ||
        rows > 1000 || columns > 1000)
        return;
    MainBufferState& state = session();
    state.files.journal_rows = rows;
    state.files.journal_columns = columns;
    if (rows != editor.terminal.screen_height || columns != editor.terminal.screen_width) resize_screen(rows, columns);
}

constexpr std::string_view utf8_payload = "UTF-8";
constexpr std::string_view latin1_payload = "Latin-1";

// A replay reads the text as the lost session did, whatever the locale is now.
void replay_in_text_mode(std::string_view payload) {
    const TextMode mode = payload == utf8_payload ? TextMode::utf8 : TextMode::latin1;
    if (mode == editor.text_mode) return;
    set_text_mode(mode);
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
}

struct RecordReplay {
    JournalRecord kind;
    void (*replay)(std::string_view payload);
};

// Records not listed here are passed over when met among the keys: the header, and those
// that their readers take with take_journal_record.
constexpr RecordReplay record_replays[] = {
    {JournalRecord::screen_size, replay_at_screen_size},
    {JournalRecord::snapshot, restore_snapshot},
    {JournalRecord::text_mode, replay_in_text_mode},
};

void replay_record(const JournalEntry& record) {
    for (const RecordReplay& row : record_replays) {
        if (static_cast<char>(row.kind) == record.kind) return row.replay(record.payload);
    }
}

// The next key byte of the journal being replayed, acting on the records before it.
std::optional<std::uint8_t> next_replayed_key(MainBufferState& state) {
    std::size_t torn = 0;
    while (const std::optional<JournalEntry> entry = read_entry(state, torn)) {
        if (entry->kind == 0) return static_cast<std::uint8_t>(entry->payload[0]);
        replay_record(*entry);
    }
    drop_torn_tail(state, torn);
    return std::nullopt;
}

// --- The header ------------------------------------------------------------------------

std::string header_payload(const std::string& file) {
    struct stat st {};
    const std::string path = file_io::full_path(file);
    if (::stat(file.c_str(), &st) != 0) return "- - " + path;
    return std::to_string(st.st_dev) + ' ' + std::to_string(st.st_ino) + ' ' + path;
}

struct Header {
    std::string device;
    std::string inode;
    std::string path;
};

Header parsed_header(std::string_view payload) {
    Header header;
    const std::size_t first = payload.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : payload.find(' ', first + 1);
    if (second == std::string_view::npos) return header;
    header.device = payload.substr(0, first);
    header.inode = payload.substr(first + 1, second - first - 1);
    header.path = payload.substr(second + 1);
    return header;
}

// The same path, and the same device and inode unless one side had the file not yet.
bool belongs_to(const JournalEntry& header, const std::string& file) {
    if (header.kind != static_cast<char>(JournalRecord::header)) return false;
    const Header found = parsed_header(header.payload);
    const Header wanted = parsed_header(header_payload(file));
    if (found.path.empty() || found.path != wanted.path) return false;
    if (found.device == "-" || wanted.device == "-") return true;
    return found.device == wanted.device && found.inode == wanted.inode;
}

// --- Writing ---------------------------------------------------------------------------

// A journal write that failed is said at once, and the journal is started afresh at the
// next key, which writes the whole state again: until that works, recovery does not cover
// the keys typed since, and the user is told so.
void journal_write_failed(int error) {
    show_message("Journal write failed: " + std::string(std::strerror(error)) +
                 "; recovery does not cover new keys");
    editor.files.journal_failing = true;
    editor.files.journal_restart_due = true;
    editor.files.journal_retry_at = steady_now_ns() + journal_retry_interval_ns;
}

void append_to_journal(MainBufferState& state, std::string_view stored) {
    if (!state.files.journal_stream.is_open()) return;
    if (editor.files.journal_failing) return;  // the journal is whole again only after its restart
    if (!file_io::write_fully(state.files.journal_stream.get(), stored.data(), stored.size())) return journal_write_failed(errno);
    if (editor.files.journal_unsynced_since == 0) editor.files.journal_unsynced_since = steady_now_ns();
}

// --- Power loss ---------------------------------------------------------------------------
// A write puts the entry in the system's cache, which a crash of the editor does not lose
// but a power cut does. Syncing every key would slow typing down to the disk's pace; so the
// journal is synced (fdatasync) once the keyboard has been quiet since its first entry not
// yet synced, or a second after that entry while keys keep coming: a power cut loses at most
// about the last second typed.

void sync_journal() {
    if (editor.files.journal_unsynced_since == 0) return;
    editor.files.journal_unsynced_since = 0;
    const int fd = session().files.journal_stream.get();
    if (fd >= 0 && !editor.files.journal_failing && ::fdatasync(fd) != 0) journal_write_failed(errno);
}

bool journal_sync_due(std::int64_t now) {
    const std::int64_t since = editor.files.journal_unsynced_since;
    return since != 0 && now - since >= journal_sync_delay_ns;
}

// Before the editor waits for a key: the wait lasts at most until the sync is due, and the
// journal is synced when no key came by then.
void sync_journal_unless_typed() {
    const std::int64_t since = editor.files.journal_unsynced_since;
    if (since == 0) return;
    const std::int64_t left_ms = (since + journal_sync_delay_ns - steady_now_ns()) / 1'000'000;
    if (left_ms > 0 && platform::wait_for_keyboard_byte(left_ms)) return;
    sync_journal();
}

// --- The keys read ahead ---------------------------------------------------------------
//
// Every byte one read brings goes to the journal in one write, before the first of them is
// handled. An entry that handling one of them adds (a record, a key the editor makes) would
// then stand after keys it precedes: the keys not yet taken go out of the journal first and
// in again, after it, when the next of them is taken.

std::string_view keys_ahead() {
    const FilesState& files = editor.files;
    return std::string_view(files.keys_read_ahead).substr(files.keys_ahead_next);
}

std::string encoded_keys(std::string_view bytes) {
    std::string stored;
    stored.reserve(bytes.size());
    for (const char c : bytes) {
        stored += c;
        if (c == '\n') stored += c;
    }
    return stored;
}

// The journalled keys not yet taken are cut off the journal's end; the journal is then as
// if they had not been read yet.
void unjournal_keys_ahead(MainBufferState& state) {
    FilesState& files = editor.files;
    if (files.keys_ahead_journalled <= files.keys_ahead_next) return;
    const std::string_view ahead = std::string_view(files.keys_read_ahead)
                                       .substr(files.keys_ahead_next, files.keys_ahead_journalled - files.keys_ahead_next);
    files.keys_ahead_journalled = files.keys_ahead_next;
    if (!state.files.journal_stream.is_open() || files.journal_failing) return;
    const auto stored = static_cast<off_t>(ahead.size() + static_cast<std::size_t>(std::ranges::count(ahead, '\n')));
    const off_t end = ::lseek(state.files.journal_stream.get(), 0, SEEK_END);
    if (end < stored || ::ftruncate(state.files.journal_stream.get(), end - stored) != 0) journal_write_failed(end < 0 ? errno : EIO);
}

void write_entry(MainBufferState& state, std::string_view stored) {
    unjournal_keys_ahead(state);
    append_to_journal(state, stored);
}

// One key byte onto the end of the journal, in one write so that a 10 is never half stored.
void record(MainBufferState& state, std::uint8_t byte) {
    write_entry(state, encoded_entry({0, std::string(1, static_cast<char>(byte))}));
}

void write_record(MainBufferState& state, JournalRecord kind, std::string_view payload) {
    write_entry(state, encoded_record(static_cast<char>(kind), payload));
}

// What some keys do depends on the screen's size (how far a page moves, where the help
// pages break), so a replay must see the sizes the keys were typed at: a journal starts
// with the size after its header, and a new size goes to it before the first key typed
// at it.
std::string screen_size_record(MainBufferState& state) {
    state.files.journal_rows = editor.terminal.screen_height;
    state.files.journal_columns = editor.terminal.screen_width;
    return encoded_record(static_cast<char>(JournalRecord::screen_size),
                          std::to_string(editor.terminal.screen_height) + ' ' + std::to_string(editor.terminal.screen_width));
}

void record_screen_size(MainBufferState& state) {
    if (!state.files.journal_stream.is_open()) return;
    if (state.files.journal_rows == editor.terminal.screen_height && state.files.journal_columns == editor.terminal.screen_width) return;
    write_entry(state, screen_size_record(state));
}

// The first records of a journal, written in one go.
std::string journal_start(MainBufferState& state) {
    return encoded_record(static_cast<char>(JournalRecord::header), header_payload(state.files.journal_file)) +
           encoded_record(static_cast<char>(JournalRecord::text_mode),
                          editor.text_mode == TextMode::utf8 ? utf8_payload : latin1_payload) +
           screen_size_record(state) +
           encoded_record(static_cast<char>(JournalRecord::editor), std::to_string(::getpid()));
}

void release(MainBufferState& state, bool delete_file) {
    if (&state == &session()) {
        // A journal kept for recovery holds every key on the disk too.
        if (!delete_file) sync_journal();
        editor.files.journal_unsynced_since = 0;
        // Keys read ahead go to the journal that follows, if any, as they are taken.
        editor.files.keys_ahead_journalled = editor.files.keys_ahead_next;
    }
    // Deleted while still locked, so no other editor can take it over in between.
    if (state.files.journal_stream.is_open() && delete_file) ::unlink(state.files.journal_name.c_str());
    state.files.journal_stream.reset();
    state.files.replaying = 0;
    state.files.journal_rows = state.files.journal_columns = 0;
    state.files.replay_held.clear();
    state.files.replay_ahead_next = state.files.replay_ahead_fill = 0;
}

// --- Points where a running command meets the outside ----------------------------------

std::string this_point() { return std::to_string(editor.files.checks_since_key); }

// While replaying: whether the next entry is a record of this kind at this very point,
// which is then taken. Anything else stays for its reader.
bool recorded_here(MainBufferState& state, JournalRecord kind) {
    if (state.files.replaying == 0) return false;
    // The common case, at every step of a long replayed command: keys come next.
    if (!state.files.replay_held.empty() && state.files.replay_held.back().kind != static_cast<char>(kind)) return false;
    std::size_t torn = 0;
    std::optional<JournalEntry> entry = read_replayed_entry(state, torn);
    if (!entry) {
        drop_torn_tail(state, torn);
        finish_replay(state);
        return false;
    }
    if (entry->kind == static_cast<char>(kind) && entry->payload == this_point()) return true;
    state.files.replay_held.push_back(std::move(*entry));
    return false;
}

// Every few milliseconds: the bytes typed meanwhile, up to a ^C, go to the read-ahead.
// True when a ^C came or a termination signal arrived.
// Reading a key counts as a look, so a command looks only once it has run a while: keys
// typed ahead of a short one stay with the keyboard.
bool stop_typed() {
    const std::int64_t now = steady_now_ns();
    if (now - editor.files.last_keyboard_look < keyboard_look_interval_ns) return false;
    editor.files.last_keyboard_look = now;
    // A long command does not keep the keys typed before it from the disk.
    if (journal_sync_due(now)) sync_journal();
    // A ^C read ahead with the key that started the command stops it when it is the next
    // key: one with keys before it is meant for what those start.
    FilesState& files = editor.files;
    if (files.keys_ahead_next < files.keys_read_ahead.size() &&
        files.keys_read_ahead[files.keys_ahead_next] == static_cast<char>(interrupt_key)) {
        unjournal_keys_ahead(session());
        files.keys_read_ahead.erase(files.keys_ahead_next, 1);
        return true;
    }
    while (platform::keyboard_byte_waiting()) {
        if (platform::termination_requested()) return true;
        std::array<char, 4096> bytes;
        const std::size_t got = platform::read_keyboard_bytes(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
        if (platform::termination_requested()) return true;
        if (got == 0) break;  // a resize: the key reader follows it
        const std::string_view read(bytes.data(), got);
        const std::size_t stop = read.find(static_cast<char>(interrupt_key));
        editor.files.keys_read_ahead.append(read.substr(0, stop));
        if (stop != std::string_view::npos) {
            // What came after the ^C is typed ahead of the keys that follow the stop.
            editor.files.keys_read_ahead.append(read.substr(stop + 1));
            return true;
        }
    }
    return false;
}

bool journal_read_to_its_end(MainBufferState& state) {
    if (!state.files.replay_held.empty() || state.files.replay_ahead_next < state.files.replay_ahead_fill) return false;
    const off_t at = ::lseek(state.files.journal_stream.get(), 0, SEEK_CUR);
    return at >= 0 && at == ::lseek(state.files.journal_stream.get(), 0, SEEK_END);
}

// The user stopped a replayed command, or the replay cannot go on (why says which). At
// the journal's end the session simply goes on, as a live one. A journal with more in it
// is kept aside as it is, since what it holds after this point no longer follows from the
// text; the session goes on with a journal started afresh from where the replay stood.
void stop_replay(MainBufferState& state, std::string_view why) {
    if (journal_read_to_its_end(state)) {
        finish_replay(state);
        return;
    }
    const std::string kept = state.files.journal_name + ".interrupted";
    if (::rename(state.files.journal_name.c_str(), kept.c_str()) != 0) {
        show_message(std::string(why) + ": the journal is kept as " + state.files.journal_name);
        return release(state, false);
    }
    state.files.replaying = 0;
    state.files.replay_held.clear();
    state.files.replay_ahead_next = state.files.replay_ahead_fill = 0;
    editor.files.journal_restart_due = true;
    restart_journal_if_due();
    show_message(std::string(why) + ": the journal is kept as " + kept);
}

// For tests of recovery: with VORN_TEST_STATE=path in the environment, the whole state
// (the snapshot, the texts by their hashes) goes to path, replacing it in one rename, each
// time the editor is about to wait for the keyboard; a test compares a session killed
// there with its recovery.
void write_state_for_test() {
    static const char* const path = std::getenv("VORN_TEST_STATE");
    if (path == nullptr || !keys_ahead().empty() || platform::keyboard_byte_waiting()) return;
    const std::string state = snapshot_payload(SnapshotTexts::hashed);
    const std::string written = std::string(path) + ".new";
    FileDescriptor fd(::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.is_open()) return;
    const bool whole = file_io::write_fully(fd.get(), state.data(), state.size());
    if (fd.close() && whole) ::rename(written.c_str(), path);
    // Hashing the texts may have shown "Working..." and left the terminal's cursor there.
    place_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col);
}

// --- Files the session reads ---------------------------------------------------------

// A file of up to this size is kept whole in the journal; a larger one by its hash.
constexpr std::int64_t kept_file_limit = 1 << 20;
constexpr char file_kept = '+';
constexpr char file_hashed = '#';
constexpr char file_not_read = '-';

FileStream stream_over(std::string& contents) { return FileStream(::fmemopen(contents.data(), contents.size(), "r")); }

// The file read now, and recorded for a replay.
FileStream open_and_record(const std::string& name, std::string& contents) {
    FileStream file = open_regular_file(name);
    struct stat st {};
    if (!file || ::fstat(::fileno(file.get()), &st) != 0) {
        write_journal_record(JournalRecord::file_read, std::string(1, file_not_read));
        return nullptr;
    }
    if (st.st_size > kept_file_limit) {
        const std::optional<std::uint64_t> hash = file_hash(name);
        write_journal_record(JournalRecord::file_read, file_hashed + (hash ? hash_text(*hash) : ""));
        return file;
    }
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) contents.append(chunk.data(), got);
    file.reset();
    write_journal_record(JournalRecord::file_read, file_kept + contents);
    return stream_over(contents);
}

// The file as the lost session read it: its contents from the journal, or the file itself
// when it still has the hash it had then. A file that changed stops the replay here.
FileStream open_as_recorded(const std::string& name, std::string& contents, std::string_view record) {
    if (record.empty() || record.front() == file_not_read) return nullptr;
    if (record.front() == file_kept) {
        contents = record.substr(1);
        return stream_over(contents);
    }
    const std::optional<std::uint64_t> hash = file_hash(name);
    if (hash && hash_text(*hash) == record.substr(1)) return open_regular_file(name);
    stop_replay(session(), "Recovery stopped, " + name + " changed");
    return open_and_record(name, contents);
}

FileStream open_journalled_file(const std::string& name, std::string& contents) {
    if (journal_replaying()) {
        if (const std::optional<std::string> record = take_journal_record(JournalRecord::file_read))
            return open_as_recorded(name, contents, *record);
    }
    return open_and_record(name, contents);
}

// Before anything is replayed: the files the snapshot names must hold what it expects.
// The records before it are read only to find it; the replay then reads them again.
// Where the next entry of the journal being read begins.
off_t next_entry_offset(MainBufferState& state) {
    return ::lseek(state.files.journal_stream.get(), 0, SEEK_CUR) -
           (state.files.replay_ahead_fill - state.files.replay_ahead_next);
}

// Back to the entry at offset, for the replay to read from there.
void read_again_from(MainBufferState& state, off_t offset) {
    ::lseek(state.files.journal_stream.get(), offset, SEEK_SET);
    state.files.replay_ahead_next = state.files.replay_ahead_fill = 0;
}

// A save that replaces the file by a new one records the new file's header just before
// its rename (see journal_file_replaced): the file is the one a header names, the first
// or one of those.
bool a_header_belongs(MainBufferState& state, const JournalEntry& first) {
    if (belongs_to(first, state.files.journal_file)) return true;
    if (first.kind != static_cast<char>(JournalRecord::header)) return false;
    const off_t entries_at = next_entry_offset(state);
    std::size_t torn = 0;
    bool found = false;
    while (const std::optional<JournalEntry> entry = read_entry(state, torn)) {
        if (entry->kind == static_cast<char>(JournalRecord::header))
            found = found || belongs_to(*entry, state.files.journal_file);
    }
    read_again_from(state, entries_at);
    return found;
}

std::string snapshot_problem_ahead(MainBufferState& state) {
    const off_t entries_at = next_entry_offset(state);
    std::size_t torn = 0;
    std::optional<JournalEntry> entry;
    const auto before_snapshot = [](const JournalEntry& e) {
        return e.kind == static_cast<char>(JournalRecord::screen_size) ||
               e.kind == static_cast<char>(JournalRecord::text_mode);
    };
    while ((entry = read_replayed_entry(state, torn)) && before_snapshot(*entry)) {
    }
    const std::string problem =
        entry && entry->kind == static_cast<char>(JournalRecord::snapshot) ? snapshot_problem(entry->payload) : "";
    read_again_from(state, entries_at);
    return problem;
}

// --- Opening -----------------------------------------------------------------------

// The process id in the last editor record of the journal open at fd; 0 when it has none.
std::int64_t last_editor(int fd) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return 0;
    MainBufferState reader;
    reader.files.journal_stream.reset(fd);
    std::int64_t holder = 0;
    std::size_t torn = 0;
    while (const std::optional<JournalEntry> entry = read_entry(reader, torn)) {
        if (entry->kind == static_cast<char>(JournalRecord::editor)) holder = std::atoll(entry->payload.c_str());
    }
    reader.files.journal_stream.release();  // fd stays its caller's
    return holder;
}

// What is found under a journal's name.
enum class Found { nothing, replayable, in_use, not_ours };

struct Existing {
    Found found = Found::nothing;
    std::string why;          // not_ours: what is wrong with it ("is a link")
    std::int64_t holder = 0;  // in_use: the editor that has it, 0 when not known
    std::string message;      // not_ours: the message that says so
};

Existing not_ours(const std::string& name, std::string why) {
    return {Found::not_ours, why, 0, "Journal " + name + ' ' + why + ": not replayed"};
}

std::string refusal(int error) {
    if (error == ELOOP) return "is a link";
    if (error == EISDIR) return "is not a plain file";
    return "cannot be opened" + file_io::reason(error);
}

// Opens the journal at name for replay when it belongs to the session's file and to the
// user alone, its snapshot fits the files as they are, and no other editor has it. A
// symbolic link there is not followed: replaying some other file as keystrokes, and
// appending keystrokes to it, would both be wrong.
Existing open_existing(MainBufferState& state, const std::string& name) {
    FileDescriptor opened(::open(name.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW));
    if (!opened.is_open() && errno == ENOENT) return {};
    if (!opened.is_open()) return not_ours(name, refusal(errno));
    struct stat st {};
    if (::fstat(opened.get(), &st) != 0 || !file_io::distrust_of(st).empty())
        return not_ours(name, std::string(file_io::distrust_of(st)));
    state.files.journal_stream = std::move(opened);
    const int fd = state.files.journal_stream.get();
    state.files.journal_name = name;
    // An empty journal holds nothing of an earlier run: its editor stopped at once.
    const bool empty = st.st_size == 0;
    std::size_t torn = 0;
    const std::optional<JournalEntry> header = read_entry(state, torn);
    if (!empty && !(header && a_header_belongs(state, *header))) {
        release(state, false);
        return not_ours(name, "is another file's");
    }
    if (!lock_journal(fd)) {
        const std::int64_t holder = last_editor(fd);
        release(state, false);
        return {Found::in_use, "", holder, ""};
    }
    if (empty) {
        state.files.replay_ahead_next = state.files.replay_ahead_fill = 0;
        write_entry(state, journal_start(state));
        // The snapshot comes with the first key, once start-up has made the state.
        editor.files.journal_restart_due = true;
        return {Found::replayable, "", 0, ""};
    }
    state.files.replaying = 1;
    const std::string problem = snapshot_problem_ahead(state);
    if (problem.empty()) return {Found::replayable, "", 0, ""};
    release(state, false);
    return {Found::not_ours, "does not fit the files now", 0, "Journal " + name + " not replayed: " + problem};
}

// A new journal at name for the session's file; false, with errno, when none can be made.
bool create_new(MainBufferState& state, const std::string& name) {
    FileDescriptor fd(::open(name.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_CREAT | O_EXCL, 0600));
    if (!fd.is_open() || !lock_journal(fd.get())) return false;
    state.files.journal_stream = std::move(fd);
    state.files.journal_name = name;
    write_entry(state, journal_start(state));
    // The snapshot comes with the first key, once start-up has made the state.
    editor.files.journal_restart_due = true;
    return true;
}

// Where the journal of file goes when not beside it: in the private folder (made when
// make is set), nothing when there is none.
std::optional<std::string> private_journal(const std::string& file, bool make) {
    const std::optional<std::string> folder = file_io::private_folder(make);
    if (!folder) return std::nullopt;
    return *folder + private_journal_name(file_io::full_path(file));
}

// The process id (0: not known) of an editor that holds the journal at name locked.
std::optional<std::int64_t> holder_of(const std::string& name) {
    const FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.is_open()) return std::nullopt;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd.get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) return last_editor(fd.get());
    return std::nullopt;
}

// The next key read ahead, every key read with it journalled first, after the size they
// were typed at.
std::uint8_t take_key_ahead(MainBufferState& state) {
    FilesState& files = editor.files;
    if (files.answering_question) {
        // The answer's record stands for the keys that answer a question: they leave the
        // journal, and the keys after them come back after the record.
        unjournal_keys_ahead(state);
        files.keys_ahead_journalled = files.keys_ahead_next + 1;
    } else {
        record_screen_size(state);
        if (files.keys_ahead_journalled < files.keys_read_ahead.size()) {
            append_to_journal(state, encoded_keys(std::string_view(files.keys_read_ahead).substr(files.keys_ahead_journalled)));
            files.keys_ahead_journalled = files.keys_read_ahead.size();
        }
    }
    const auto byte = static_cast<std::uint8_t>(files.keys_read_ahead[files.keys_ahead_next++]);
    if (files.keys_ahead_next == files.keys_read_ahead.size()) {
        files.keys_read_ahead.clear();
        files.keys_ahead_next = files.keys_ahead_journalled = 0;
    }
    return byte;
}

void send_output(std::int64_t now) {
    flush_output();
    editor.files.last_output = now;
}

}  // namespace

void journal_file_replaced(const std::string& target, const struct stat& replacement) {
    const MainBufferState& state = session();
    const std::string path = file_io::full_path(target);
    if (!state.files.journal_stream.is_open() || path != file_io::full_path(state.files.journal_file)) return;
    write_journal_record(JournalRecord::header,
                         std::to_string(replacement.st_dev) + ' ' + std::to_string(replacement.st_ino) + ' ' + path);
}

void connect_journalled_file_reads() { set_session_file_opener(open_journalled_file); }

void write_journal_record(JournalRecord kind, std::string_view payload) {
    MainBufferState& state = session();
    if (state.files.replaying == 0) write_record(state, kind, payload);
}

std::optional<std::string> take_journal_record(JournalRecord kind) {
    MainBufferState& state = session();
    if (state.files.replaying == 0) return std::nullopt;
    std::size_t torn = 0;
    std::optional<JournalEntry> entry = read_replayed_entry(state, torn);
    if (!entry) {
        drop_torn_tail(state, torn);
        finish_replay(state);
        return std::nullopt;
    }
    if (entry->kind == static_cast<char>(kind)) return std::move(entry->payload);
    state.files.replay_held.push_back(std::move(*entry));
    return std::nullopt;
}

std::optional<std::string> take_journal_record_past(JournalRecord passed, JournalRecord kind) {
    MainBufferState& state = session();
    if (state.files.replaying == 0) return std::nullopt;
    std::vector<JournalEntry> set_aside;
    std::size_t torn = 0;
    std::optional<JournalEntry> entry;
    while ((entry = read_replayed_entry(state, torn)) && entry->kind == static_cast<char>(passed))
        set_aside.push_back(std::move(*entry));
    std::optional<std::string> taken;
    if (!entry) {
        // The end: its reader ends the replay, after the records set aside.
        drop_torn_tail(state, torn);
    } else if (entry->kind == static_cast<char>(kind)) {
        taken = std::move(entry->payload);
    } else {
        state.files.replay_held.push_back(std::move(*entry));
    }
    for (auto back = set_aside.rbegin(); back != set_aside.rend(); ++back) state.files.replay_held.push_back(std::move(*back));
    return taken;
}

Asked ask_journalled(bool needed, YesNoQuestion question) {
    // Whatever happens, the next check point counts from here, as it does from a key.
    editor.files.checks_since_key = 0;
    if (journal_replaying()) {
        if (const std::optional<std::string> answer = take_journal_record(JournalRecord::answered);
            answer && !answer->empty()) {
            show_answered(question, answer->front());
            return answer_is_yes(answer->front()) ? Asked::yes : Asked::no;
        }
        // Not asked here by the live session; or the replay ended just here, and the
        // question is the user's.
        if (journal_replaying()) return Asked::no_question;
    }
    if (!needed) return Asked::no_question;
    editor.files.answering_question = true;
    const char answer = answer_yes_no(question);
    editor.files.answering_question = false;
    editor.files.checks_since_key = 0;
    write_journal_record(JournalRecord::answered, answer + std::string(question.text));
    return answer_is_yes(answer) ? Asked::yes : Asked::no;
}

JournalOpening open_journal() {
    MainBufferState& state = session();
    release(state, false);
    if (state.files.journal_file.empty()) return {"Could not open journal file"};
    const std::string beside = journal_name(state.files.journal_file);
    const Existing at_file = open_existing(state, beside);
    if (at_file.found == Found::replayable) return {};
    if (at_file.found == Found::in_use) return {"", true, at_file.holder};
    const JournalOpening opening{at_file.message};

    // A journal that could not go beside the file is in the private folder.
    const std::optional<std::string> kept = private_journal(state.files.journal_file, false);
    const Existing in_folder = kept ? open_existing(state, *kept) : Existing{};
    if (in_folder.found == Found::replayable) return opening;
    if (in_folder.found == Found::in_use) return {"", true, in_folder.holder};
    if (in_folder.found == Found::not_ours) return {in_folder.message};

    if (at_file.found == Found::nothing && create_new(state, beside)) return opening;
    const int beside_error = errno;
    const std::optional<std::string> made = private_journal(state.files.journal_file, true);
    if (made && create_new(state, *made)) return opening;
    const std::string why = at_file.found == Found::nothing ? file_io::reason(beside_error) : ": " + beside + ' ' + at_file.why;
    return {"Could not open journal file" + why};
}

// --- Files opened after the first ------------------------------------------------------
// The session's journal is its first file's, and tells another editor that this one has
// that file. A file opened after it gets a lock of its own: an empty file under its journal
// name (beside it, else in the private folder), held locked while a buffer has the file,
// which another editor finds as it finds a journal in use. Being empty it replays as
// nothing, and a new journal takes it over once its editor has died; it is deleted when the
// buffer lets the file go.

namespace {

// The names where a journal of file, or its lock, may be.
std::vector<std::string> journal_places(const std::string& file) {
    std::vector<std::string> places{journal_name(file)};
    if (const std::optional<std::string> kept = private_journal(file, false)) places.push_back(*kept);
    return places;
}

// Whether the file at name is one this editor holds: its journal or a buffer's lock.
bool held_here(const std::string& name) {
    struct stat at {};
    if (::stat(name.c_str(), &at) != 0) return false;
    const auto is_it = [&](int fd) {
        struct stat st {};
        return fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == at.st_dev && st.st_ino == at.st_ino;
    };
    return is_it(session().files.journal_stream.get()) ||
           std::ranges::any_of(editor.buffers, [&](const MainBufferState& state) { return is_it(state.files.file_lock.get()); });
}

// An empty file of the user's alone at name, made when missing, locked; none open when
// there is none to be had (what is there is anything else, or another editor holds it).
FileDescriptor lock_at(const std::string& name) {
    FileDescriptor fd(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    struct stat st {};
    if (fd.is_open() && (::fstat(fd.get(), &st) != 0 || !file_io::distrust_of(st).empty() || st.st_size != 0 ||
                         !lock_journal(fd.get())))
        fd.reset();
    return fd;
}

}  // namespace

JournalOpening journal_of_another_editor(const std::string& file) {
    for (const std::string& place : journal_places(file)) {
        // This editor's own: the same file in another buffer is no second editor.
        if (held_here(place)) return {};
        if (const std::optional<std::int64_t> holder = holder_of(place)) return {"", true, *holder};
    }
    return {};
}

void hold_file_lock(MainBufferState& state, const std::string& file) {
    release_file_lock(state);
    const std::vector<std::string> places = journal_places(file);
    if (std::ranges::any_of(places, held_here)) return;
    std::string name = places.front();
    FileDescriptor fd = lock_at(name);
    if (!fd.is_open()) {
        const std::optional<std::string> kept = private_journal(file, true);
        if (!kept) return;
        name = *kept;
        fd = lock_at(name);
    }
    if (!fd.is_open()) return;
    state.files.file_lock = std::move(fd);
    state.files.file_lock_name = name;
}

void release_file_lock(MainBufferState& state) {
    if (!state.files.file_lock.is_open()) return;
    // Deleted while still locked, so that no other editor takes it for a journal meanwhile.
    ::unlink(state.files.file_lock_name.c_str());
    state.files.file_lock.reset();
    state.files.file_lock_name.clear();
}

bool session_journal_open() { return session().files.journal_stream.is_open(); }

bool journal_replaying() { return session().files.replaying != 0; }

void journal_restart_due() { editor.files.journal_restart_due = true; }

void close_journal() { release(session(), true); }

void restart_journal_if_due() {
    MainBufferState& state = session();
    if (!editor.files.journal_restart_due || !state.files.journal_stream.is_open() || state.files.replaying != 0) return;
    // While writes fail, a try a second is enough: each one writes the whole state.
    if (editor.files.journal_failing && steady_now_ns() < editor.files.journal_retry_at) return;
    editor.files.journal_restart_due = false;
    const std::string start =
        journal_start(state) + encoded_record(static_cast<char>(JournalRecord::snapshot), snapshot_payload());
    std::string temporary;
    FileDescriptor fd = file_io::create_temporary(file_io::folder_of(state.files.journal_name), temporary, O_APPEND);
    errno = 0;
    const bool written = fd.is_open() && lock_journal(fd.get()) &&
                         file_io::write_fully(fd.get(), start.data(), start.size()) && ::fsync(fd.get()) == 0;
    if (written) file_io::crash_point("journal-written");
    const bool moved = written && ::rename(temporary.c_str(), state.files.journal_name.c_str()) == 0;
    if (moved) file_io::crash_point("journal-renamed");
    if (!moved) {
        // The journal as it was still describes everything up to the failure; the next key
        // tries again.
        const int error = errno != 0 ? errno : EIO;
        if (fd.is_open()) {
            ::unlink(temporary.c_str());
            fd.reset();
        }
        return journal_write_failed(error);
    }
    state.files.journal_stream = std::move(fd);
    editor.files.journal_unsynced_since = 0;  // the new journal was synced whole
    // The snapshot holds the state before the keys read ahead: they follow it as they are taken.
    editor.files.keys_ahead_journalled = editor.files.keys_ahead_next;
    if (editor.files.journal_failing) show_message("Journal written again: recovery covers every key");
    editor.files.journal_failing = false;
}

void delete_journals() {
    for (MainBufferState& state : editor.buffers) {
        release(state, true);
        release_file_lock(state);
    }
}

// A lock holds no keys: it goes at every end.
void keep_journals() {
    for (MainBufferState& state : editor.buffers) {
        release(state, false);
        release_file_lock(state);
    }
}

bool journal_interruption_point() {
    ++editor.files.checks_since_key;
    MainBufferState& state = session();
    const bool replayed = recorded_here(state, JournalRecord::interrupted);
    if (!replayed && !stop_typed()) return false;
    if (!replayed && state.files.replaying != 0 && !platform::termination_requested()) stop_replay(state, "Recovery interrupted");
    write_journal_record(JournalRecord::interrupted, this_point());
    // A termination signal ends the editor here as it would between keys; the journal
    // says where the command stopped.
    if (platform::termination_requested()) fatal_error("Terminated by signal");
    return show_error("Interrupted", true);
}

bool journal_keys_read_ahead() { return !keys_ahead().empty(); }

bool journal_key_waiting() { return !keys_ahead().empty() || platform::keyboard_byte_waiting(); }

bool journal_key_waiting_at_point() {
    MainBufferState& state = session();
    if (state.files.replaying != 0) return recorded_here(state, JournalRecord::key_waiting);
    if (!journal_key_waiting()) return false;
    write_journal_record(JournalRecord::key_waiting, this_point());
    return true;
}

std::uint8_t read_raw_key() {
    const std::int64_t now = steady_now_ns();
    FilesState& files = editor.files;
    // Keys typed ahead are handled before the screen is sent, and so are those of a stream
    // that goes on beyond what was read; yet the screen is sent every second.
    const std::int8_t pause = stream_pause();
    const bool drained = keys_ahead().empty() && !(output_held() && pause > 0 && platform::wait_for_keyboard_byte(pause));
    if (drained || now - files.last_output >= output_interval_ns) send_output(now);
    files.checks_since_key = 0;
    files.last_keyboard_look = now;
    MainBufferState& state = session();
    if (state.files.replaying != 0) {
        if (const std::optional<std::uint8_t> byte = next_replayed_key(state)) {
            if (state.files.replaying == 1) show_message("Recovering");
            ++state.files.replaying;
            return *byte;
        }
        finish_replay(state);
        // A session lost in the middle of a paste: the paste ends where its journal did,
        // with the rest of an end marker (its start may be read already), which goes to
        // the journal like the keys.
        if (editor.editing.reading_paste)
            editor.files.paste_end_due =
                static_cast<std::int16_t>(paste_end_marker.size()) - editor.editing.paste_end_read;
    }
    if (editor.files.paste_end_due > 0) {
        const auto due = static_cast<std::size_t>(editor.files.paste_end_due--);
        const auto byte = static_cast<std::uint8_t>(paste_end_marker[paste_end_marker.size() - due]);
        record(state, byte);
        return byte;
    }
    while (keys_ahead().empty()) {
        // One wait and one read take every byte waiting.
        std::array<std::uint8_t, 4096> bytes;
        // The state goes first: hashing the texts may show "Working...", which the output
        // then takes away again. What was drawn (also by the end of a replay) is shown
        // before the wait, unless a stream of keys goes on: a byte is waiting already.
        write_state_for_test();
        if (!(output_held() && platform::keyboard_byte_waiting())) send_output(steady_now_ns());
        sync_journal_unless_typed();
        const std::size_t got = platform::read_keyboard_bytes(bytes.data(), bytes.size());
        // A hang-up or terminate signal ends the run as a fatal error does: the journals
        // stay for recovery.
        if (platform::termination_requested()) fatal_error("Terminated by signal");
        if (platform::take_resize_notice()) follow_terminal_size();
        if (got == 0) {
            send_output(steady_now_ns());
            continue;
        }
        files.keys_read_ahead.append(reinterpret_cast<const char*>(bytes.data()), got);
        files.stream_pause_ms = stream_pause_after_read(got);
    }
    return take_key_ahead(state);
}

}  // namespace vorn
