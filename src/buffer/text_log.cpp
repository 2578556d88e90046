// History logs: texts that grow at their end, in blocks of 1024 like the buffers' sides.
// A block is a page from the shared pool while the page budget allows one more, else a
// block of the log's own spill file; a log never moves its pages to disk, so what it
// holds in memory stays within the budget and the rest waits on disk. Forgotten blocks at
// either end go back to the pool; blocks forgotten on disk leave a gap in the file until
// the log is emptied.
#include <algorithm>
#include <cstring>

#include "buffer/store_internal.h"

namespace vorn {
namespace {

using Block = std::array<std::uint8_t, block_size>;

std::int64_t block_of(std::int64_t offset) { return offset / block_size; }
std::int64_t within_block(std::int64_t offset) { return offset % block_size; }

PageNode* page_of(const TextLog& log, std::int64_t k) {
    return log.blocks[static_cast<std::size_t>(k - log.first_block)];
}

// Block k's bytes: its page's, or read from the spill file into scratch.
const std::uint8_t* block_bytes(TextLog& log, std::int64_t k, Block& scratch) {
    if (const PageNode* page = page_of(log, k)) return page->data.data();
    store::read_spill_block(log.spill, scratch.data(), k);
    return scratch.data();
}

// Writes n bytes into block k at `within`; the bytes of the block before `within` are
// kept, the rest of it is meaningless.
void write_into_block(TextLog& log, std::int64_t k, std::int64_t within, const std::uint8_t* text,
                      std::int64_t n) {
    if (PageNode* page = page_of(log, k)) {
        std::memcpy(page->data.data() + within, text, static_cast<std::size_t>(n));
        return;
    }
    Block block{};
    if (within > 0) store::read_spill_block(log.spill, block.data(), k);
    std::memcpy(block.data() + within, text, static_cast<std::size_t>(n));
    if (!log.spill.stream.is_open()) store::create_spill_file(log.spill);
    store::write_spill_block(log.spill, block.data(), k);
}

void release_block(PageNode* page) {
    if (page != nullptr) store::release_page(page);
}

}  // namespace

void open_log(TextLog& log, std::string_view spill_name) {
    log.spill.name = std::string(spill_name);
    empty_log(log);
}

void empty_log(TextLog& log) {
    std::ranges::for_each(log.blocks, release_block);
    log.blocks.clear();
    store::discard_spill_file(log.spill);
    log.start = log.end = log.first_block = 0;
}

void append_to_log(TextLog& log, const std::uint8_t* text, std::int64_t n) {
    while (n > 0) {
        const std::int64_t k = block_of(log.end);
        const std::int64_t within = within_block(log.end);
        if (k == log.first_block + static_cast<std::int64_t>(log.blocks.size())) {
            log.blocks.push_back(store::take_page());
        }
        const std::int64_t step = std::min<std::int64_t>(n, block_size - within);
        write_into_block(log, k, within, text, step);
        log.end += step;
        text += step;
        n -= step;
    }
}

void insert_from_log(TextBuffer& b, TextLog& log, std::int64_t offset, std::int64_t n) {
    Block scratch;
    while (n > 0) {
        const std::int64_t k = block_of(offset);
        const std::int64_t within = within_block(offset);
        const std::int64_t step = std::min<std::int64_t>(n, block_size - within);
        const std::uint8_t* bytes = block_bytes(log, k, scratch);
        insert_text(b, std::string_view(reinterpret_cast<const char*>(bytes + within),
                                        static_cast<std::size_t>(step)));
        offset += step;
        n -= step;
    }
}

void cut_log(TextLog& log, std::int64_t offset) {
    // The block that holds offset - 1 is the last one still needed.
    const std::int64_t blocks_needed = std::max<std::int64_t>(0, block_of(offset + block_size - 1) - log.first_block);
    while (static_cast<std::int64_t>(log.blocks.size()) > blocks_needed) {
        release_block(log.blocks.back());
        log.blocks.pop_back();
    }
    log.end = offset;
}

void forget_log_before(TextLog& log, std::int64_t offset) {
    while (!log.blocks.empty() && log.first_block < block_of(offset)) {
        release_block(log.blocks.front());
        log.blocks.pop_front();
        ++log.first_block;
    }
    if (log.blocks.empty()) log.first_block = block_of(offset);
    log.start = offset;
}

}  // namespace vorn
