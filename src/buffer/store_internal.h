// What the files of the text store share among themselves; no other module includes it.
#pragma once

#include <cstdint>

#include "buffer/buffer.h"

namespace vorn::store {

// ---- The page pool (page_pool.cpp) ----

// A page from the pool, or a new one while the budget allows; nullptr when none can be
// had. Its links are cleared.
PageNode* take_page();
// A block that refers to bytes of a mapped file; its links are cleared. References take
// no page and stand outside the budget: they are a few words each. Any failure is fatal.
BlockNode* take_reference(const std::uint8_t* bytes);
// Puts a whole list, from its first block, back: pages in the pool, references among the
// free ones. Returns the references among them.
std::int64_t release_pages(BlockNode* first);
// Puts one block, already unlinked, back; whether it was a reference.
bool release_page(BlockNode* block);

// Whether the budget would hold pages for bytes of text on top of those held now.
bool pages_would_hold(std::int64_t bytes);

std::int64_t pool_page_count();       // pages waiting in the pool
std::int64_t allocated_page_count();  // pages ever taken from the heap
std::int64_t reference_count();       // references held by buffers

// ---- The change hooks (store.cpp), called by the text operations ----
const ChangeHooks& change_hooks();

// ---- Block transfers (store.cpp) ----

// In a writing pass, data becomes the next block of the output side (a new page, or the
// spill file once no page can be had); next_output_block + 1. The window is not touched.
// Where mapped is given, the mapped file holds the same 1024 bytes there, and the block
// refers to them while the output side is not spilled.
void store_output_block(TextBuffer& b, const std::uint8_t* data, const std::uint8_t* mapped = nullptr);

// In a non-writing pass whose input side is in pages or mapped, with the window used up
// (position = window_start + window_fill) and at least a block of text left: the next
// input blocks, at most bytes and run_step of them (one when the side is in pages), to be read where
// they lie; the pass jumps past them with an empty window, as a forward seek does.
TextRun take_input_in_place(TextBuffer& b, std::int64_t bytes);

// The whole bytes of text at text become the input side of b, an empty buffer at
// position 1 (store.cpp).
void take_mapped_input(TextBuffer& b, const std::uint8_t* text, std::int64_t size);

// ---- Mapped input (mapped_input.cpp) ----

// The input side of b is no longer its mapped file; the mapping, with its file and lease,
// goes once no block refers to it.
void end_mapped_input(TextBuffer& b);
// The mapping's pages some way before the next input block may go (see mapped_input.cpp).
void let_go_of_pulled_mapping(TextBuffer& b);
// A pass reads a mapped file in place at most this much at a time.
inline constexpr std::int64_t run_step = std::int64_t{1} << 20;

// ---- Spill files (spill_file.cpp) ----

// Creates f exclusively, in the current directory or else in the private directory;
// fatal_error("Error creating buffer file") when neither can be done.
void create_spill_file(SpillFile& f);
// One block at offset 1024 x k, moved through the file's run; any failure is fatal.
void read_spill_block(SpillFile& f, std::uint8_t* destination, std::int64_t k);
void write_spill_block(SpillFile& f, const std::uint8_t* source, std::int64_t k);
// Puts the blocks still held in the run on disk and empties the run: an output side is
// about to become an input side.
void finish_spill_writes(SpillFile& f);
// Closes the stream, if open, and deletes the file this run created, if any.
void discard_spill_file(SpillFile& f);
// Removes the private directory once it is empty (at the end of the run).
void remove_private_directory();

// Which spill file holds each side of b.
inline SpillFile& input_spill(TextBuffer& b) { return b.spill[b.output_file == 0 ? 0 : 1]; }
inline SpillFile& output_spill(TextBuffer& b) { return b.spill[b.output_file == 0 ? 1 : 0]; }
inline const SpillFile& input_spill(const TextBuffer& b) { return b.spill[b.output_file == 0 ? 0 : 1]; }
inline const SpillFile& output_spill(const TextBuffer& b) { return b.spill[b.output_file == 0 ? 1 : 0]; }

}  // namespace vorn::store
