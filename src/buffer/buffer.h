// The text store: every text the editor holds lives in a TextBuffer, and these are the
// only routines that read or change it. A buffer is a stream: its text flows from an
// input side through a 3072-byte window to an output side, one 1024-byte block at a
// time. Both sides live in pages from one shared page pool while the page budget lasts;
// when no page can be had, the output side of that pass moves to a spill file.
//
// Positions are 1-based: a buffer of length n has the positions 1 to n + 1, position p
// stands before the p-th character, n + 1 is the end. Each buffer has its own position,
// which callers set with seek before reading or changing text at the cursor.
//
// The store never touches marks, modified flags or the screen; "Working..." is raised
// through a hook that the display connects.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/open_file.h"

namespace vorn {

inline constexpr std::int16_t window_size = 3072;  // bytes in a buffer's window
inline constexpr std::int16_t block_size = 1024;   // unit between the window and the sides

// One block of a side: a page, or a reference to the same bytes of the buffer's mapped
// file (see mapped_input.cpp), which a pass takes as they lie instead of copying them.
struct BlockNode {
    BlockNode* next = nullptr;    // following block of the list, or none
    BlockNode* prev = nullptr;    // preceding block of the list, or none
    std::int64_t index = 0;       // block number of the text this block holds
    const std::uint8_t* bytes = nullptr;  // its 1024 bytes
    bool refers = false;          // the bytes lie in the mapped file, not in a page
};

// A block with its bytes. Pages are recycled through the pool and never go back to the heap.
struct PageNode : BlockNode {
    std::array<std::uint8_t, block_size> data;  // not cleared: every page is written before it is read
};

// One of a buffer's two spill files: blocks of 1024 bytes at offset 1024 x block number.
// Blocks move to and from the file in runs of many: the run holds the blocks written
// last and not yet on disk (write-behind, while the file is an output side), or the
// blocks read ahead of the pass (while it is an input side).
struct SpillFile {
    FileDescriptor stream;        // the open file; none until first opened
    std::int64_t blocks = 0;      // blocks the file holds, counting those still in the run
    std::string name;             // the buffer's base name + ".$$1" or ".$$2"
    std::string path;             // where this run created it; empty when no file exists
    std::vector<std::uint8_t> run;  // room for a run of blocks; empty while no file exists
    std::int64_t run_first = 0;   // block number of the run's first block
    std::int64_t run_blocks = 0;  // blocks in the run
    bool run_unwritten = false;   // the run's blocks are not yet on disk
};

// The control block and window of one buffer. Fields other than position and length
// are the store's own; other modules read only those two.
struct TextBuffer {
    std::int64_t position = 1;            // stands before its position-th character
    std::int64_t length = 0;              // characters in the buffer
    std::int64_t window_start = 1;        // position of the character in window[0]
    std::int64_t next_input_block = 0;    // next block to take from the input side
    std::int64_t next_output_block = 0;   // blocks that left the window in this pass
    std::int16_t window_fill = 0;         // bytes of the window in use (may pass the text's end)
    std::int16_t window_offset = 0;       // position - window_start
    bool input_spilled = false;           // the input side is a spill file
    bool output_spilled = false;          // the output side of this pass is a spill file
    std::int16_t output_file = 0;         // 0: spill[1] is output, spill[0] input; 1: reverse
    bool writing = false;                 // the pass keeps blocks that leave the window
    std::uint64_t generation = 0;         // moves on whenever the text may change: a writing pass begins, or it is emptied
    std::int64_t line_breaks = -1;        // line feeds in the whole text when known (see know_line_breaks), kept through changes; -1: unknown
    std::int64_t earliest_change = 1;     // see earliest_change()
    BlockNode* input_pages = nullptr;      // first block of the input side
    BlockNode* input_pages_tail = nullptr;   // last block of the input side; none when it is not in blocks
    BlockNode* output_pages = nullptr;     // first block of the output side
    BlockNode* output_pages_tail = nullptr;  // last block of the output side; none once spilled
    BlockNode* input_cursor_page = nullptr;  // input block read last; none at a pass's start
    const std::uint8_t* input_mapping = nullptr;  // the input side is the mapped file (mapping): block k at 1024 k
    const std::uint8_t* mapping = nullptr;  // the mapped file (map_input_file), kept while either side needs it
    std::int64_t mapping_size = 0;        // its bytes
    std::int64_t mapped_references = 0;   // blocks of the sides that refer to the mapping
    const std::uint8_t* last_pulled_mapped = nullptr;  // where the block pulled last lies in the mapping, if it does
    std::array<SpillFile, 2> spill{};     // the first (".$$1") and second (".$$2") spill file
    std::array<std::uint8_t, window_size> window{};
};

// A text that grows only at its end and is read back from anywhere: where the history of
// a main buffer keeps the characters its changes took out. Offsets count from 0 since the
// log was last emptied; block k holds the offsets 1024 k to 1024 k + 1023. Its blocks are
// pages from the shared pool while the page budget lasts, else blocks of a spill file of
// its own; the text before `start` is forgotten and its pages are back in the pool.
struct TextLog {
    std::int64_t start = 0;        // offset of the first character still kept
    std::int64_t end = 0;          // offset after the last character
    std::int64_t first_block = 0;  // block number of blocks.front()
    std::deque<PageNode*> blocks;  // from first_block on; nullptr: the block is in the spill file
    SpillFile spill{};             // at offset 1024 x block number
};

// The six buffers, opened at start-up in this order with the base names MAIN1 to MAIN4,
// PAD and COM, and the history log of each main buffer (spill file: base name + ".$$3").
extern std::array<TextBuffer, 4> main_buffers;
extern TextBuffer pad_buffer;
extern TextBuffer com_buffer;
extern std::array<TextLog, 4> history_logs;

// ---- Store ------------------------------------------------------------------------

// Sets the spill-file names (base name + ".$$1" / ".$$2") and makes b an empty buffer at
// position 1. Called once per buffer at start-up.
void open_buffer(TextBuffer& b, std::string_view base_name);

// Discards all text: pages go back to the pool, the spill files in use are closed and
// deleted, and b is an empty non-writing buffer at position 1.
void empty_buffer(TextBuffer& b);

// Opens the six buffers with their names (MAIN1..MAIN4, PAD, COM).
void open_all_buffers();

// Empties the six buffers and the history logs and removes the private spill directory,
// if one was made.
void empty_all_buffers();

// Deletes the spill files of the six buffers and the history logs and removes the
// private spill directory: every end of the program calls it (orderly end and
// fatal_error), so no spill file is left behind. The pages stay as they are, since the
// system takes the process's memory back whole and at once.
void remove_all_spill_files();

// Makes the file open at fd (read-only, a regular file of size bytes) the whole text of
// the empty buffer b, as the input side of its first pass: mapped, not read, under a read
// lease (see mapped_input.cpp). False, and b left empty, where no lease can be had, the
// page budget would not hold the file's text, or its file system is not a local one.
bool map_input_file(TextBuffer& b, int fd, std::int64_t size);

// True once after another program began to write to or truncate a file that is a
// buffer's mapped file: the buffer kept the text the file held until then.
bool take_input_change_notice();

// Before the editor itself writes to the file (device, inode): if it is b's mapped file,
// b takes its own copy of the mapping and lets the file go, without a notice. False when
// no memory can be had for the copy: the file must then not be written.
bool let_go_of_file(TextBuffer& b, std::uint64_t device, std::uint64_t inode);

// Makes p the buffer's position, 1 <= p <= length + 1, streaming forward or rewinding as
// needed. Afterwards the character at p (if p <= length) is in the window. A forward
// seek in a non-writing pass by more than a window jumps without reading the skipped
// blocks.
void seek(TextBuffer& b, std::int64_t p);

// Ends the pass and starts a new one at position 1 with an empty window. A writing pass
// first streams the rest of the text to the output side, which becomes the input side.
void rewind(TextBuffer& b);

// Turns a non-writing pass into a writing pass without moving the position: the text
// before the position goes to the output side, its pages as they are where it is in pages,
// else streamed once more. Every operation below that changes text calls it first.
void begin_writing(TextBuffer& b);

// For a full window (window_fill = 3072) before an insertion: pushes the window's first
// block out, or, when the cursor lies in that block, restarts the pass so that the
// cursor's block ends up last in the window.
void make_room(TextBuffer& b);

// The window's first block leaves for the output side (dropped in a non-writing pass).
void push_block(TextBuffer& b);

// The next input block enters the window at window_fill. Counts editor.buffer.working_count and
// calls the "Working..." hook at the fourth block pulled since restart_working_count.
void pull_block(TextBuffer& b);

// A key begins: the blocks pulled for it are counted from 0 again.
void restart_working_count();

// The hook that shows "Working..." (nullptr: none). The display connects it; the previous
// hook is returned so that a test can put it back.
using WorkingHook = void (*)();
WorkingHook set_working_hook(WorkingHook hook);

// Told of every change of text as the text operations make it, at the buffer's position,
// which stands where the change begins: `removing` is handed the characters about to go,
// a run at a time, before they go; `inserting` the count of characters about to come in.
// `emptied` is told after empty_buffer. Unset members are not called.
struct ChangeHooks {
    void (*removing)(TextBuffer& b, const std::uint8_t* text, std::int64_t n) = nullptr;
    void (*inserting)(TextBuffer& b, std::int64_t n) = nullptr;
    void (*emptied)(TextBuffer& b) = nullptr;
};
// Connects the hooks and returns the previous ones, so that a test can put them back.
ChangeHooks set_change_hooks(ChangeHooks hooks);

// The lowest position at which a change of b's text began since watch_changes(b) was
// called last (1 once the buffer was emptied); while nothing changed, a position past
// every text. The text before it is as it was then, at the same positions. One watcher
// per buffer: the window, which remembers where the cursor's shifted row starts showing.
std::int64_t earliest_change(const TextBuffer& b);
void watch_changes(TextBuffer& b);

// ---- Text operations ----------------------------------------------------------------
// Preconditions are the callers' duty: they compare position with length first.

// Returns the character at position (position <= length); position + 1.
std::uint8_t next_char(TextBuffer& b);

// Returns the character at position - 1; position - 1. At position 1 this is
// fatal_error("Attempt to get before beginning").
std::uint8_t prev_char(TextBuffer& b);

// Inserts c at position; position + 1, length + 1.
void insert_char(TextBuffer& b, std::uint8_t c);

// Inserts the characters at position, in order; position + n, length + n. At the end of
// the text the whole blocks of a long run go straight to the output side.
void insert_text(TextBuffer& b, std::string_view text);

// A run of the text from position on that lies together in memory: at most n (>= 1)
// characters, with position <= length; the position moves past them. A run in the
// window is only good until the buffer is next used; a lasting one lies in an input page
// or the mapped file of a non-writing pass and stays good until the text changes.
struct TextRun {
    const std::uint8_t* at;
    std::int64_t size;
    bool lasting;
};
TextRun next_run(TextBuffer& b, std::int64_t n);

// Copies the n characters from position on into `into` (n <= length - position + 1);
// position + n, text unchanged.
void read_chars(TextBuffer& b, std::uint8_t* into, std::int64_t n);

// The bytes c among the n bytes at text, counted sixteen at a time.
std::int64_t count_bytes(const std::uint8_t* text, std::size_t n, std::uint8_t c);

// Counts the characters c at position to limit - 1 (position <= limit <= length + 1);
// position = limit.
std::int64_t count_chars(TextBuffer& b, std::uint8_t c, std::int64_t limit);

// Replaces the character at position (position <= length); position + 1.
void overwrite_char(TextBuffer& b, std::uint8_t c);

// Removes and returns the character at position (position <= length); position unchanged.
std::uint8_t delete_next_char(TextBuffer& b);

// Removes n characters from position on (n <= length - position + 1); position unchanged.
void delete_chars(TextBuffer& b, std::int64_t n);

// Inserts the n characters from the source's position on at the destination's position.
// Source: position + n, text unchanged. Destination: position + n, length + n. The two
// buffers differ; n is at most what the source holds from its position on.
void copy_text(TextBuffer& source, TextBuffer& destination, std::int64_t n);

// Looks at the characters at position to limit - 1 (position <= limit <= length + 1).
// Found: position stands just after the first c, returns true. Else position = limit.
bool find_forward(TextBuffer& b, std::uint8_t c, std::int64_t limit);

// Looks at the characters at position to limit - 1 (position <= limit <= length + 1) for
// the first n (>= 1) characters c, counting them a run at a time and searching only the
// run that holds the n-th. count: how many were found (at most n); after_last: the
// position just after the last one found (0: none). All n found: position = after_last.
// Else position = limit.
struct FoundChars {
    std::int64_t count = 0;
    std::int64_t after_last = 0;
};
FoundChars find_many_forward(TextBuffer& b, std::uint8_t c, std::int64_t n, std::int64_t limit);

// Line breaks among the characters from .. to - 1 of b (from <= to <= b.length + 1); b is
// left standing at to. Up to the end of a text whose line breaks are known, only the
// shorter of the two parts is read; in a writing pass, only where the part before from
// lies in pages and the window. A count of the whole text in a non-writing pass is known
// from then on.
std::int64_t count_line_breaks(TextBuffer& b, std::int64_t from, std::int64_t to);

// Tells the store that b's whole text holds n line feeds (a loader counted them as the
// text came in). b is in a non-writing pass; every change of the text keeps the count
// up to date (at the cost of counting the characters changed) until b is emptied.
void know_line_breaks(TextBuffer& b, std::int64_t n);

// The line feeds of b's whole text when the store knows them, else -1.
std::int64_t known_line_breaks(const TextBuffer& b);

// Looks at the characters at position - 1 down to limit (1 <= limit <= position).
// Found: position stands just before the first c met (c is then the character at
// position), returns true. Else position = limit.
bool find_backward(TextBuffer& b, std::uint8_t c, std::int64_t limit);

// ---- History logs -------------------------------------------------------------------

// Names the log's spill file and makes it empty.
void open_log(TextLog& log, std::string_view spill_name);
// Forgets the whole text: pages back to the pool, the spill file deleted, offsets from 0.
void empty_log(TextLog& log);
// Appends n characters at the log's end.
void append_to_log(TextLog& log, const std::uint8_t* text, std::int64_t n);
// Inserts the n characters from offset on (start <= offset, offset + n <= end) at the
// buffer's position, as insert_text does.
void insert_from_log(TextBuffer& b, TextLog& log, std::int64_t offset, std::int64_t n);
// Forgets the text from offset on (start <= offset <= end): end = offset.
void cut_log(TextLog& log, std::int64_t offset);
// Forgets the text before offset (start <= offset <= end): start = offset.
void forget_log_before(TextLog& log, std::int64_t offset);

// ---- Page budget --------------------------------------------------------------------

// Caps the bytes that pages may take from the heap. A new page is taken only while the
// page plus a reserve of 6144 bytes fits; beyond that the buffer spills to disk.
void set_page_budget(std::int64_t bytes);

// The budget the store uses unless set_page_budget is called: VORNMEM if it is set and
// valid, else a quarter of the machine's physical memory.
std::int64_t default_page_budget();

// A VORNMEM value: decimal bytes, optionally followed by K, M or G (also k, m, g).
std::optional<std::int64_t> parse_memory_size(std::string_view text);

// A file of about `bytes` is about to be read into pages: room for the pages it will
// need, as far as the budget allows, is mapped at once and made resident 2 MB at a time,
// so that the reading does not stop at each page fault.
void prepare_pages(std::int64_t bytes);

struct PagePoolStats {
    std::int64_t allocated_bytes = 0;    // pages taken from the heap so far
    std::int64_t in_use_bytes = 0;       // pages held by buffers now
    std::int64_t peak_in_use_bytes = 0;  // most held at once since the last reset
};
PagePoolStats page_pool_stats();
void reset_page_peak();  // peak := in use now

// ---- Checks (for the tests of this and other modules) --------------------------------

// "" when b keeps the store's invariants, else a description of the first broken one.
std::string check_buffer_invariants(const TextBuffer& b);

// "" when every page taken from the heap is in the pool, in one of the six buffers or in a
// history log.
std::string check_page_pool();

// --- Files of the session ------------------------------------------------------------
// Spill files and the temporary files of saves are locked while their session holds them
// open; those of this user that nobody holds were left by a session that died.

// Temporary files of saves are named this prefix and six characters, in the saved
// file's folder.
inline constexpr std::string_view temporary_prefix = ".vorn-";
// Locks an open file of this session for as long as it stays open. False when another
// holds it.
bool hold_session_file(int fd);
// Deletes the file when it is a regular file of this user that no session holds; true
// when it did.
bool remove_if_abandoned(const std::string& path);
// The temporary save files of dead sessions in folder ("" for the current one, else
// ending in "/").
void remove_abandoned_temporaries(const std::string& folder);
// The spill files of dead sessions, in the current folder and in private folders under
// TMPDIR (or /tmp).
void remove_abandoned_spill_files();
// The folder for files of the session that have no place of their own: TMPDIR, else
// /tmp, with its closing "/".
std::string temporary_folder();

}  // namespace vorn
