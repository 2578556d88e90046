// The buffer store: the six buffers, their passes and the block transfers between the
// window and the two sides. Everything above block level is in text_operations.cpp.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "buffer/store_internal.h"
#include "core/core.h"

namespace vorn {

std::array<TextBuffer, 4> main_buffers;
TextBuffer pad_buffer;
TextBuffer com_buffer;
std::array<TextLog, 4> history_logs;

namespace {

WorkingHook working_hook = nullptr;
ChangeHooks hooks;

// Callers outside the store see by the generation that the text may have changed. A
// known count of line feeds stays: the text operations keep it up to date.
void text_may_change(TextBuffer& b) { ++b.generation; }

// The state of an empty buffer at position 1; the spill files are left as they are.
void reset_to_empty(TextBuffer& b) {
    b.position = b.window_start = 1;
    b.length = b.next_input_block = b.next_output_block = 0;
    b.window_fill = b.window_offset = 0;
    b.input_spilled = b.output_spilled = b.writing = false;
    b.output_file = 0;
    b.input_pages = b.input_pages_tail = b.output_pages = b.output_pages_tail = b.input_cursor_page = nullptr;
    b.last_pulled_mapped = nullptr;
    b.earliest_change = 1;
    b.line_breaks = -1;
    text_may_change(b);
}

// Gives blocks of b back (pages to the pool, references to the free ones), keeping the
// count of b's references.
void give_back(TextBuffer& b, BlockNode* block) {
    if (store::release_page(block)) --b.mapped_references;
}
void give_back_all(TextBuffer& b, BlockNode* first) { b.mapped_references -= store::release_pages(first); }

// In a writing pass the input pages already pulled into the window are never read again
// in that pass: they go back to the pool at once, so that a pass that streams the text
// needs about one text's worth of pages rather than two.
void release_pulled_input(TextBuffer& b) {
    while (b.input_pages != nullptr && b.input_pages->index < b.next_input_block) {
        BlockNode* page = b.input_pages;
        b.input_pages = page->next;
        if (b.input_pages != nullptr) b.input_pages->prev = nullptr;
        give_back(b, page);
    }
    if (b.input_pages == nullptr) b.input_pages_tail = nullptr;
    b.input_cursor_page = nullptr;
}

// The output side moves to its spill file: the pages it holds become blocks 0 to k - 1
// and go back to the pool, and the block being pushed will be block k.
void spill_output(TextBuffer& b) {
    b.output_spilled = true;
    SpillFile& file = store::output_spill(b);
    store::create_spill_file(file);
    b.next_output_block = 0;
    while (b.output_pages != nullptr) {
        BlockNode* page = b.output_pages;
        store::write_spill_block(file, page->bytes, b.next_output_block);
        b.output_pages = page->next;
        give_back(b, page);
        ++b.next_output_block;
    }
    b.output_pages_tail = nullptr;
}

// The input block k. The walk starts from whichever of the first block, the block read
// last and the last block lies nearest: going to the end of a large text walks no list.
BlockNode* find_input_page(TextBuffer& b, std::int64_t k) {
    const auto distance = [k](const BlockNode* page) { return page == nullptr ? std::numeric_limits<std::int64_t>::max() : std::abs(page->index - k); };
    BlockNode* page = b.input_pages;
    for (BlockNode* start : {b.input_cursor_page, b.input_pages_tail}) {
        if (distance(start) < distance(page)) page = start;
    }
    while (page != nullptr && page->index < k) page = page->next;
    while (page != nullptr && page->index > k) page = page->prev;
    // A block missing from the list would be a fault of the store; never read past it.
    if (page == nullptr || page->index != k) {
        fatal_error("Error reading data from buffer");
    }
    return page;
}

// A writing pass begun at position p where the text is in pages takes the pages of the
// blocks before its window over to the output side as they are, rather than copying each
// through the window unchanged: a change after going back in a large text costs what it
// costs near its start. The window is then filled as streaming would leave it, with the
// position's block and the two before it.
void carry_pages_before(TextBuffer& b, std::int64_t p) {
    const std::int64_t last_block_needed = (std::min(p, b.length) - 1) / block_size;
    const std::int64_t blocks = last_block_needed - (window_size / block_size - 1);
    if (blocks <= 0 || b.input_spilled || b.input_mapping != nullptr || b.input_pages == nullptr) return;
    BlockNode* last = find_input_page(b, blocks - 1);
    b.output_pages = b.input_pages;
    b.output_pages_tail = last;
    b.input_pages = last->next;
    last->next = nullptr;
    if (b.input_pages != nullptr) {
        b.input_pages->prev = nullptr;
    } else {
        b.input_pages_tail = nullptr;
    }
    b.input_cursor_page = nullptr;  // it may be among the pages carried over
    b.next_input_block = b.next_output_block = blocks;
    b.position = b.window_start = block_size * blocks + 1;
}

// Streams the rest of the text to the output side. The last block written is whole,
// so window_fill may end below 0; rewind resets it.
void finish_pass(TextBuffer& b) {
    while (b.window_start + b.window_fill <= b.length) {
        if (b.window_fill < block_size) pull_block(b);
        push_block(b);
    }
    while (b.window_fill > 0) push_block(b);
}

// The output block for data: a reference where the mapping holds the same bytes, else a
// page with their copy; nullptr when no page can be had.
BlockNode* output_block_for(TextBuffer& b, const std::uint8_t* data, const std::uint8_t* mapped) {
    if (mapped != nullptr) {
        ++b.mapped_references;
        return store::take_reference(mapped);
    }
    PageNode* page = store::take_page();
    if (page != nullptr) std::memcpy(page->data.data(), data, block_size);
    return page;
}

// Where the mapped file holds the same bytes as the window's first block, if it does. The
// block pulled last from the mapping sits at the window's end unless the text changed
// there, and the bytes before it then came from just before it in the file; they are
// compared to be sure.
const std::uint8_t* mapped_copy_of_first_block(const TextBuffer& b) {
    if (b.last_pulled_mapped == nullptr || b.output_spilled) return nullptr;
    const std::int64_t first = (b.last_pulled_mapped - b.mapping) - (b.window_fill - block_size);
    if (first < 0 || first + block_size > b.mapping_size) return nullptr;
    const std::uint8_t* mapped = b.mapping + first;
    return std::memcmp(mapped, b.window.data(), block_size) == 0 ? mapped : nullptr;
}

}  // namespace

void open_buffer(TextBuffer& b, std::string_view base_name) {
    b.spill[0].name = std::string(base_name) + ".$$1";
    b.spill[1].name = std::string(base_name) + ".$$2";
    reset_to_empty(b);
}

void empty_buffer(TextBuffer& b) {
    give_back_all(b, b.input_pages);
    give_back_all(b, b.output_pages);
    store::end_mapped_input(b);
    store::discard_spill_file(b.spill[0]);
    store::discard_spill_file(b.spill[1]);
    reset_to_empty(b);
    if (hooks.emptied != nullptr) hooks.emptied(b);
}

void open_all_buffers() {
    open_buffer(main_buffers[0], "MAIN1");
    open_buffer(main_buffers[1], "MAIN2");
    open_buffer(main_buffers[2], "MAIN3");
    open_buffer(main_buffers[3], "MAIN4");
    open_buffer(pad_buffer, "PAD");
    open_buffer(com_buffer, "COM");
    open_log(history_logs[0], "MAIN1.$$3");
    open_log(history_logs[1], "MAIN2.$$3");
    open_log(history_logs[2], "MAIN3.$$3");
    open_log(history_logs[3], "MAIN4.$$3");
}

void empty_all_buffers() {
    for (TextBuffer& b : main_buffers) empty_buffer(b);
    for (TextLog& log : history_logs) empty_log(log);
    empty_buffer(pad_buffer);
    empty_buffer(com_buffer);
    store::remove_private_directory();
}

void remove_all_spill_files() {
    const auto remove = [](TextBuffer& b) {
        store::discard_spill_file(b.spill[0]);
        store::discard_spill_file(b.spill[1]);
    };
    for (TextBuffer& b : main_buffers) remove(b);
    remove(pad_buffer);
    remove(com_buffer);
    for (TextLog& log : history_logs) store::discard_spill_file(log.spill);
    store::remove_private_directory();
}

WorkingHook set_working_hook(WorkingHook hook) { return std::exchange(working_hook, hook); }

std::int64_t earliest_change(const TextBuffer& b) { return b.earliest_change; }
void watch_changes(TextBuffer& b) { b.earliest_change = std::numeric_limits<std::int64_t>::max(); }

ChangeHooks set_change_hooks(ChangeHooks new_hooks) { return std::exchange(hooks, new_hooks); }

const ChangeHooks& store::change_hooks() { return hooks; }

namespace store {

void store_output_block(TextBuffer& b, const std::uint8_t* data, const std::uint8_t* mapped) {
    if (!b.output_spilled) {
        if (BlockNode* block = output_block_for(b, data, mapped)) {
            block->index = b.next_output_block++;
            block->prev = b.output_pages_tail;
            if (b.output_pages_tail != nullptr) {
                b.output_pages_tail->next = block;
            } else {
                b.output_pages = block;
            }
            b.output_pages_tail = block;
            return;
        }
        spill_output(b);
    }
    write_spill_block(output_spill(b), data, b.next_output_block++);
}

TextRun take_input_in_place(TextBuffer& b, std::int64_t bytes) {
    TextRun run{nullptr, block_size, true};
    if (b.input_mapping != nullptr) {
        store::let_go_of_pulled_mapping(b);
        run.at = b.input_mapping + block_size * b.next_input_block;
        run.size = std::min(bytes, store::run_step) / block_size * block_size;
    } else {
        BlockNode* page = find_input_page(b, b.next_input_block);
        run.at = page->bytes;
        // Blocks that refer to the mapping one after another make one run.
        const std::int64_t most = std::min(bytes, store::run_step);
        while (page->refers && page->next != nullptr && page->next->refers &&
               page->next->bytes == page->bytes + block_size && run.size + block_size <= most) {
            page = page->next;
            run.size += block_size;
        }
        b.input_cursor_page = page;
    }
    b.next_input_block += run.size / block_size;
    b.window_start = block_size * b.next_input_block + 1;
    b.position = b.window_start;
    b.window_fill = b.window_offset = 0;
    return run;
}

void take_mapped_input(TextBuffer& b, const std::uint8_t* text, std::int64_t size) {
    b.input_mapping = b.mapping = text;
    b.mapping_size = b.length = size;
    b.earliest_change = 1;
    b.line_breaks = -1;
    text_may_change(b);
}

}  // namespace store

void push_block(TextBuffer& b) {
    if (b.writing) {
        store::store_output_block(b, b.window.data(), mapped_copy_of_first_block(b));
    } else {
        ++b.next_output_block;  // a non-writing pass drops the block
    }
    if (b.window_fill > block_size) {
        std::memmove(b.window.data(), b.window.data() + block_size,
                     static_cast<std::size_t>(b.window_fill - block_size));
    }
    b.window_fill -= block_size;
    b.window_offset -= block_size;
    b.window_start += block_size;
}

void restart_working_count() { editor.buffer.working_count = 0; }

void pull_block(TextBuffer& b) {
    // Saturates rather than wraps, so a long stream shows "Working..." once per key.
    const std::int16_t taken = editor.buffer.working_count;
    if (taken < std::numeric_limits<std::int16_t>::max()) editor.buffer.working_count = taken + 1;
    if (taken == 3 && working_hook != nullptr) working_hook();

    std::uint8_t* destination = b.window.data() + b.window_fill;
    if (b.input_mapping != nullptr) {
        // The last block of a file is short: the window's bytes after the text's end are
        // meaningless, and no byte past the mapping is read.
        const std::int64_t offset = block_size * b.next_input_block;
        if (offset >= b.mapping_size) fatal_error("Error reading data from buffer");
        std::memcpy(destination, b.input_mapping + offset,
                    static_cast<std::size_t>(std::min<std::int64_t>(block_size, b.mapping_size - offset)));
        b.last_pulled_mapped = b.input_mapping + offset;
        store::let_go_of_pulled_mapping(b);
    } else if (b.input_pages != nullptr) {
        BlockNode* page = find_input_page(b, b.next_input_block);
        std::memcpy(destination, page->bytes, block_size);
        b.input_cursor_page = page;
        b.last_pulled_mapped = page->refers ? page->bytes : nullptr;
    } else {
        store::read_spill_block(store::input_spill(b), destination, b.next_input_block);
        b.last_pulled_mapped = nullptr;
    }
    ++b.next_input_block;
    b.window_fill += block_size;
    if (b.writing && !b.input_spilled) release_pulled_input(b);
}

void rewind(TextBuffer& b) {
    if (b.writing) {
        finish_pass(b);
        store::finish_spill_writes(store::output_spill(b));
        store::discard_spill_file(store::input_spill(b));
        b.output_file = b.output_file == 0 ? 1 : 0;
        b.input_spilled = b.output_spilled;
        give_back_all(b, b.input_pages);
        store::end_mapped_input(b);
        b.input_pages = b.output_pages;
        b.input_pages_tail = b.output_pages_tail;
        b.writing = b.output_spilled = false;
        b.output_pages = b.output_pages_tail = b.input_cursor_page = nullptr;
    }
    b.next_input_block = b.next_output_block = 0;
    b.window_fill = b.window_offset = 0;
    b.position = b.window_start = 1;
    b.last_pulled_mapped = nullptr;
}

void seek(TextBuffer& b, std::int64_t p) {
    if (b.window_start > p) rewind(b);
    if (b.window_start + b.window_fill <= p) {
        if (p > b.length) {
            // The end position: bring the last character into the window.
            if (b.window_start + b.window_fill < p) seek(b, p - 1);
        } else {
            if (!b.writing && b.window_start + window_size < p) {
                // Jump: the blocks before the target are not read at all.
                b.next_input_block = (p - 1) / block_size;
                b.window_start = block_size * b.next_input_block + 1;
                b.position = 0;
                b.window_offset = b.window_fill = 0;
            }
            while (b.window_start + b.window_fill <= p) {
                if (window_size - b.window_fill < block_size) push_block(b);
                pull_block(b);
            }
        }
    }
    b.window_offset = static_cast<std::int16_t>(p - b.window_start);
    b.position = p;
}

void begin_writing(TextBuffer& b) {
    const std::int64_t p = b.position;
    rewind(b);
    b.writing = true;
    text_may_change(b);
    carry_pages_before(b, p);
    seek(b, p);
}

void make_room(TextBuffer& b) {
    if (b.window_offset >= block_size) {
        push_block(b);
        return;
    }
    // The block before the cursor cannot leave the window: restart the pass so that the
    // cursor's block comes last in the window.
    const std::int64_t p = b.position;
    rewind(b);
    begin_writing(b);
    seek(b, p);
    if (b.window_fill == window_size) push_block(b);
}

}  // namespace vorn
