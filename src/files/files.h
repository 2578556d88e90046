// Files: loading a file into a main buffer and saving it with a backup of the previous
// version, the keystroke journal of each main buffer and its replay after a crash, and the
// file commands "FG", "FE", "FS" and "Z". The only code that reads or writes the edited
// files and the journals; the text itself is reached only through the buffer operations.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "command/command.h"
#include "core/editor_state.h"
#include "editing/editing.h"

namespace vorn {

struct TextBuffer;

// --- Names ----------------------------------------------------------------------------
// The whole file name with ".BAK" or ".JOU" after it, in the file's folder, so that two
// files never share a backup or a journal: "foo.c" -> "foo.c.BAK", "foo.h" -> "foo.h.JOU".

std::string backup_name(std::string_view file_name);
std::string journal_name(std::string_view file_name);

// The name, in the user's private journal folder, of the journal of the file at
// full_path: the path with "/" as "%2F" and "%" as "%25", then ".JOU"; a path too long for
// one name keeps its end, after a hash of the whole path.
inline constexpr std::size_t longest_file_name = 255;
std::string private_journal_name(std::string_view full_path);

// --- The journal ----------------------------------------------------------------------
// Every byte read from the keyboard while a main buffer with a journal is current goes
// to that journal before the next key is waited for. A journal left by a run that did not
// end normally is replayed as keyboard input when the same file is opened again.

// Besides the keys, a journal holds records, each of one of these kinds. The value is the
// byte that names the kind in the file (the format is described in journal.cpp). A new
// kind is one line here; a kind that the replay acts on where it meets it among the keys
// also gets a row in the replay table of journal.cpp.
enum class JournalRecord : char {
    header = 'F',  // the journal's first record: the file it belongs to (see journal.cpp)
    screen_size = 'S',  // before the keys typed at it: the screen's rows and columns
    snapshot = 'E',  // after the header: the whole state of the editor the keys after it apply to
    saved = 'V',  // a save's text is safe in its temporary file: the hash of what was written
    save_failed = 'X',  // a save failed: its message
    interrupted = 'I',  // ^C or a signal stopped the running command text; payload: its point
    key_waiting = 'W',  // "TI" found a key waiting; payload: its point
    file_read = 'R',  // a file a command read: '+' and its contents, '#' and its hash, or '-'
    answered = 'A',  // a question was answered: the answer key (Y, y, N or n), then the question
    editor = 'P',  // the process id of the editor that writes on, from here on
    text_mode = 'T',  // after the header: "UTF-8" or "Latin-1", what a character of the text is
};

// The session's file (when target is it) is about to be replaced by the new file
// described by replacement, in a save's rename: the journal records the new file's header,
// so that a recovery after a crash from here on knows the file as its own.
void journal_file_replaced(const std::string& target, const struct stat& replacement);

// From now on the command, paste and ruler files the session reads are journalled
// (core/regular_file.h): a replay reads them as the lost session did, and one that has
// changed since stops it.
void connect_journalled_file_reads();

// Appends a record to the current buffer's journal, in one write. Nothing when the buffer
// has no journal, or while its journal is being replayed: the record is in it already,
// and take_journal_record gives it back.
void write_journal_record(JournalRecord kind, std::string_view payload);
// While the current buffer's journal is being replayed: the payload of the record that
// stands next in it, when it is of this kind, taken out of the journal. Nothing when it
// is not being replayed, when keys or another kind of record come next, or at the end of
// the journal (which ends the replay, as read_raw_key would).
std::optional<std::string> take_journal_record(JournalRecord kind);
// The same for the first record after any records of kind passed, which stay in the
// journal as they were; the end of the journal does not end the replay here.
std::optional<std::string> take_journal_record_past(JournalRecord passed, JournalRecord kind);

// What open_journal found.
struct JournalOpening {
    std::string problem;       // for the caller to show; "" when all went well
    bool in_use = false;       // another editor has this file's journal: the file is in use
    std::int64_t holder = 0;   // that editor's process id; 0 when not known
};

// Opens the session's journal for its journal_file. A journal beside the file
// (journal_name) or in the user's private folder (private_journal_name) that belongs to
// this file and to this user alone is replayed; otherwise a new one is made beside the
// file, or in the private folder when the folder cannot be written, the name is too long
// or a journal that may not be touched is in the way (another file's, another user's, or
// one that others may write: none of those is ever replayed, written or deleted). The
// buffer's journal_name is where it went. The journal stays locked while it is open: a
// second editor finds the file in use. Editing goes on without a journal when none can
// be had ("Could not open journal file: " and the reason).
JournalOpening open_journal();
// Whether another editor has the journal of file (beside it or in the private folder):
// then in_use, with that editor's process id when known.
JournalOpening journal_of_another_editor(const std::string& file);
// Closes the current buffer's journal and deletes its file. Nothing when it has none.
void close_journal();
// Between keys: starts the journal afresh (a snapshot of the state now) when something
// since the last key made the state depend on more than the keys (recovery.h). A journal
// write that fails is said at once and tried again at the next key.
void restart_journal_if_due();
// Whether the session's journal is being replayed.
bool journal_replaying();

// The normal end: closes and deletes the journal of every main buffer.
void delete_journals();
// The fatal end: closes every journal and keeps its file for recovery.
void keep_journals();

// --- Stopping a running command ------------------------------------------------------
// A running command text can be stopped: ^C (byte 3) interrupts it, SIGTERM and SIGHUP
// end the editor. The interpreter and long scans pass a check point every step; every few
// milliseconds a check looks at the keyboard without waiting, keeping the keys it finds
// before the ^C for the key reader. Points are counted from the last key byte read, so a
// replay, doing the same work for the same keys, meets the recorded point again.

// The journal's answers to the questions of terminal/keyboard.h, which start-up connects.
// A check point: true when the running command text is to stop here. An interruption is
// reported ("Interrupted", the abort flag) and journalled with its point; a termination
// signal is journalled the same way, and then ends the editor as between keys.
bool journal_interruption_point();
// Whether a key is waiting to be read, without waiting: the keys read ahead count.
bool journal_key_waiting();
// "TI": whether a key is waiting, journalled with its point when one is, so that a replay
// stops where the live session stopped.
bool journal_key_waiting_at_point();
// Whether bytes read from the keyboard wait to be taken as keys.
bool journal_keys_read_ahead();

// The next byte of keyboard input: from the current buffer's journal while it is being
// replayed ("Recovering" with the first byte, "Recovery completed" at its end), else from
// the keyboard, appended to the current buffer's journal. Sends pending output first.
std::uint8_t read_raw_key();

// --- Loading and saving ---------------------------------------------------------------

// What opening a file that does not exist yet says.
inline constexpr std::string_view new_file_message = "New file";

// Says so when another program began to write to a file that a buffer holds mapped: the
// buffer kept its text. Called between keys (the store learns of it in a signal).
inline constexpr std::string_view input_changed_message =
    "File changed on disk by another program: the buffer keeps the text it had";
void report_input_file_change();

enum class OpenedFile : std::int8_t { loaded, new_file, unopened, declined, folder };

// Starts the current buffer's journal for name (replacing the journal it had) and loads
// the file; the buffer remembers the file's line ends (CR LF or LF) for saving. A name
// that no file has yet, in a folder that exists, is a new file: "New file", an empty
// buffer. Any other file that cannot be read: "Could not open input file". When another
// editor has the file, asks whether to open it read-only (the buffer then has no journal
// and refuses every save); declined, with nothing loaded, when the answer is no. A folder
// is refused ("Could not open input file: Is a directory"): the caller ties the buffer to
// no file.
OpenedFile open_file(std::string_view name);
// Inserts the file's text into the current buffer after the cursor; the cursor does not
// move and marks after it stay on their characters. A file that cannot be opened gives
// the message "Could not open input file" and leaves the buffer as it was. Never aborts.
void load_file(std::string_view name);
// Saves the current buffer to name with a backup of the previous version; nothing for
// an empty name. Failure: show_error, running set again, the file and backup untouched.
void save_file(std::string_view name);
// Writes the whole text of buffer to name (without a backup) in the current buffer's line
// ends and, on success, restarts the current buffer's journal.
void write_file(TextBuffer& buffer, std::string_view name);

// The version of the file at path now (size -1 when there is none).
FileVersion version_on_disk(const std::string& path);
// The current buffer's file as it is on disk now is the one it holds: what a save to it
// compares with.
void remember_disk_version(const std::string& path);

// A question, asked when needed, its answer journalled as a record of its own (the keys
// that answered it are not journalled). A replay asks exactly the questions the live
// session asked, where it asked them, whatever their need is then, and takes each answer
// from its record, never from the keys; a replay that ends at a question asks it of the
// user.
enum class Asked : std::int8_t { no_question, yes, no };
Asked ask_journalled(bool needed, YesNoQuestion question);

// Replaces the file that name denotes with what contents writes, as saves do: through a
// temporary file beside it, synced and renamed over it, keeping its permission bits. A
// symbolic link is followed only when it is the user's or its folder's owner's. For the
// files written at a prompt (paste files) and, through its replacer, the ruler editor's.
FileReplacement replace_whole_file(const std::string& name, const FileContents& contents);

// For tests: consulted before each write of a file being saved (or its backup) with the
// bytes already written to that file; false fails the write as a full disk does.
using SaveWriteHook = bool (*)(std::int64_t written);
void set_save_write_hook(SaveWriteHook hook);

// For tests: called after each piece of a file being loaded is read, with the bytes read
// so far, so that a test can change the file in the middle of the loading.
using LoadReadHook = void (*)(std::int64_t read);
void set_load_read_hook(LoadReadHook hook);

// --- Commands ------------------------------------------------------------------------
// Each reads its file name with get_argument ("File: "); the *_named forms take it
// directly.

void file_get_command();    // "FG": insert a file at the cursor
void file_edit_command();   // "FE": edit another file in the current buffer
void file_save_command();   // "FS": save; an empty name saves to the output name
void zap_command();         // "Z": empty the buffer and forget its file

void file_get_named(std::string_view name);
void file_edit_named(std::string_view name);
void file_save_named(std::string_view name);

// --- Help, printing, command files and paste files ---------------------------------
// Help and command files are read as text: a CR before a line feed is dropped and a
// Ctrl-Z ends the file. Paste files keep every byte as it is, both ways.

void help_command();          // "H": the help file page by page in the text window
void print_command();         // "PR": the current buffer to the printer
void paste_load_command();    // "PL": a paste file into the select and paste register
void paste_save_command();    // "PS": that register into a paste file

// The printer: the command named by VORNPRINT ("lpr" when it is not set), run by the
// shell with the printed text on its standard input.
inline constexpr std::string_view printer_variable = "VORNPRINT";
inline constexpr std::string_view default_printer_command = "lpr";

// The next character of a text file: a CR LF pair as one line feed; EOF at the end of
// the file and at a Ctrl-Z, after which nothing more is read.
int read_text_char(std::FILE* file);
// One line of a command file: at most command_line_piece characters, the line feed
// included but not stored; a longer line goes on in the next piece. False at the end of
// the file.
inline constexpr std::size_t command_line_piece = 79;
bool read_command_line_piece(std::FILE* file, std::string& line);

// --- The key definition file -------------------------------------------------------

// The editor's home directory, where its own files lie: <prefix>/share/vorn beside an
// installed program (<prefix>/bin/vorn), else the share/ folder of the source tree.
std::string editor_home_directory();

// The user's configuration folder, with its closing "/": $XDG_CONFIG_HOME/vorn/, else
// ~/.config/vorn/; "" when neither can be told.
std::string user_config_folder();

// The key definition file: VORNKEYS if set, else "vornkeys.txt" in the user's
// configuration folder, else the one in the editor's home directory, else "Vornkeys.Txt"
// in the current directory.
std::string key_definition_file_name();

// Start-up: reads the key definition file into the empty PAD and key tables. A file that
// cannot be opened is fatal ("Could not open key definition file"); each bad line is
// reported with show_error and skipped, and loading goes on.
void load_key_definitions(const std::string& file_name);

}  // namespace vorn
