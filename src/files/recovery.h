// Inside the files module: what the journal, saving and loading share to make a replay
// give back exactly the session that was lost. Not for other modules.
//
// A journal starts with a snapshot of the whole editor: every main buffer's text (named
// by its file and that file's hash when the file holds exactly that text, else written
// out), its names, flags, marks and saved view; the PAD buffer with the key tables and
// text registers; the cursor, the direction, the ruler and word wrap, the window mode,
// the 132 columns "WD" asked the terminal for, and the last
// command record. The keys after it, replayed onto it, give the session again. The
// journal starts afresh, with a new snapshot, at the first key after anything that made
// the state depend on more than the keys: a save, a file read into a buffer, the end of
// a replay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

struct TextBuffer;
struct FileVersion;
struct MainBufferState;

// The 64-bit xxHash (XXH3) of a file's bytes; nothing when it cannot be read.
std::optional<std::uint64_t> file_hash(const std::string& path);
// The hash of the bytes a save of the buffer would write (each line feed as CR LF for a
// CR LF file).
std::uint64_t text_hash(TextBuffer& text, bool crlf);
std::string hash_text(std::uint64_t hash);  // 16 hexadecimal digits

// The text, when it is the current main buffer's, is byte for byte the file at path (full
// or not) in that version, whose bytes hash to hash (nothing: to be taken of the text when
// first needed, while it is the file's bytes without a line end changed): the journal
// trusts that while the file's version and the text's generation stay the same, and reads
// neither to tell it.
void remember_hashed_file(const TextBuffer& text, const std::string& path, const FileVersion& version,
                          std::optional<std::uint64_t> hash);

// The snapshot of the editor as it is now, as a record payload: a buffer whose file holds
// its text is named by the file, else written out; or (hashed, for a test to compare and
// never to restore) every main buffer's text is "H" and the hash of its bytes.
enum class SnapshotTexts : std::int8_t { by_file, hashed };
std::string snapshot_payload(SnapshotTexts texts = SnapshotTexts::by_file);
// Why the snapshot cannot be the start of a replay (a file it names no longer holds the
// text it expects, or it does not read), or "" when it can.
std::string snapshot_problem(std::string_view payload);
// Puts the editor in the state the snapshot describes and redraws the screen.
void restore_snapshot(std::string_view payload);

// The journal is to start afresh at the next key (see above).
void journal_restart_due();
// Whether the session has its journal (the first file opened gives it one).
bool session_journal_open();
// A file opened after the session's first is held by a lock of the buffer's (see
// journal.cpp), taken unless this editor holds the file already, and let go when the
// buffer lets the file go.
void hold_file_lock(MainBufferState& state, const std::string& file);
void release_file_lock(MainBufferState& state);

// Inserts the file's text at the buffer's position, with its line ends as loading takes
// them, without a message; false when it cannot be read whole.
bool insert_file_into(TextBuffer& text, const std::string& path);

}  // namespace vorn
