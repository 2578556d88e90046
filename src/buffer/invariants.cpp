// The store's invariants, checked from outside: the tests of the store call these after
// every operation, and other modules' tests may too. Nothing here changes a buffer.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "buffer/store_internal.h"

namespace vorn {
namespace {

using std::to_string;

// What walk_side learns about one side's list, handed to check_buffer_invariants, which compares
// it with the buffer's own counters. Pages 3, 4 and 5 give pages 3, first_index 3 and end_index 6;
// an empty list leaves the defaults, so first_index -1 stands for "no page".
struct SideShape {
    std::int64_t pages = 0;       // pages in the list
    std::int64_t first_index = -1;
    std::int64_t end_index = 0;   // index of the last page + 1
};

// Walks a side's list of blocks, checking its links and consecutive indexes; at most `bound`,
// so that a cycle shows as a fault instead of a hang.
std::string walk_side(const BlockNode* first, const char* side, std::int64_t bound, SideShape& shape) {
    // Null while the first page is looked at, so the head of the list must have a null prev link.
    const BlockNode* previous = nullptr;
    for (const BlockNode* page = first; page != nullptr; page = page->next) {
        // The bound is the number of nodes that exist in the whole program, so a list of exactly
        // that many pages still passes and one step more proves that some node was met twice.
        if (++shape.pages > bound) return std::string(side) + " pages form a cycle";
        if (page->prev != previous) return std::string(side) + " page " + to_string(page->index) + " has a wrong prev link";
        // The first page is exempt because where a list may start depends on the side and the
        // pass; the caller tests first_index for that.
        if (previous != nullptr && page->index != previous->index + 1) {
            return std::string(side) + " page indexes jump from " + to_string(previous->index) + " to " +
                   to_string(page->index);
        }
        if (previous == nullptr) shape.first_index = page->index;
        shape.end_index = page->index + 1;
        previous = page;
    }
    return "";
}

// Compares addresses without reading through wanted, so a pointer to a page that has left the list
// can be tested too.
bool in_list(const BlockNode* first, const BlockNode* wanted) {
    for (const BlockNode* page = first; page != nullptr; page = page->next) {
        if (page == wanted) return true;
    }
    return false;
}

// The blocks the file holds, with those still waiting in its run.
std::int64_t spill_blocks(const SpillFile& f) { return f.blocks; }

// Whole blocks in the file as the system sees it now; a partial block at the end is rounded away.
// The -1 of a failed fstat is below any count check_spill_file asks for, so it is reported as
// missing blocks.
std::int64_t blocks_on_disk(const SpillFile& f) {
    struct stat info {};
    if (::fstat(f.stream.get(), &info) != 0) return -1;
    return info.st_size / block_size;
}

// A file that is not in use must be closed and have an empty path, and its run is then not looked
// at. For one in use, the order is: the file itself, the bounds of its run, then the blocks on
// disk, which relies on run_first being in range.
std::string check_spill_file(const SpillFile& f, bool in_use, const char* role) {
    const std::string what = f.name + " (" + role + ")";
    if (!in_use) {
        if (f.stream.is_open() || !f.path.empty()) return what + " is open or on disk but not in use";
        return "";
    }
    if (!f.stream.is_open() || f.path.empty()) return what + " is in use but not open";
    struct stat by_path {};
    struct stat by_stream {};
    // The inode numbers tell whether the name still leads to the open file; a file deleted or
    // replaced under that path fails here though the stream still works.
    if (::stat(f.path.c_str(), &by_path) != 0 || ::fstat(f.stream.get(), &by_stream) != 0 ||
        by_path.st_ino != by_stream.st_ino) {
        return what + " is not at " + f.path;
    }
    // The run covers blocks run_first up to run_first + run_blocks, all below blocks: with 10
    // blocks, a run of 3 may start at 7 at the latest. The negative test has to come before the
    // cast, which would turn a negative size into a huge one.
    if (f.run_blocks < 0 || static_cast<std::size_t>(f.run_blocks * block_size) > f.run.size() ||
        f.run_first < 0 || f.run_first + f.run_blocks > f.blocks) {
        return what + " run of blocks out of bounds";
    }
    // Input blocks are read back with pread in compare_window_with_input, straight from the file,
    // so a block waiting in memory would be missed there.
    if (f.run_unwritten && std::string_view(role) == "input") return what + " still holds blocks to write";
    // Every block outside a run that is still to be written must be on disk.
    if (blocks_on_disk(f) < (f.run_unwritten ? f.run_first : f.blocks)) return what + " lacks blocks on disk";
    return "";
}

// In a non-writing pass nothing has changed: the window must equal the input blocks.
std::string compare_window_with_input(const TextBuffer& b) {
    // Text positions count from 1 and blocks from 0: a window_start of 1 gives block 0, and with
    // blocks of 1024 bytes 2049 gives block 2.
    const std::int64_t first_block = (b.window_start - 1) / block_size;
    // Exact, since the caller has already refused a partial block; an empty window gives 0 and
    // nothing is compared.
    const std::int64_t blocks = b.window_fill / block_size;
    std::uint8_t block[block_size];
    for (std::int64_t i = 0; i < blocks; ++i) {
        const std::int64_t index = first_block + i;
        if (b.input_mapping != nullptr) {
            // Past the file's end the window's bytes are meaningless.
            const std::int64_t offset = index * block_size;
            // The last block of a mapped file may be short: of 2500 mapped bytes, block 2 starts
            // at 2048 and has 452 to compare.
            const std::int64_t size = std::min<std::int64_t>(block_size, b.mapping_size - offset);
            // Must precede memcmp, where a negative size cast to size_t would become enormous.
            if (size <= 0) return "input block " + to_string(index) + " lies past the mapped file";
            if (std::memcmp(b.input_mapping + offset, b.window.data() + i * block_size, static_cast<std::size_t>(size)) != 0) {
                return "window block " + to_string(i) + " differs from mapped block " + to_string(index);
            }
            continue;
        }
        if (b.input_spilled) {
            const SpillFile& f = store::input_spill(b);
            // pread leaves the file offset where it was, so the check does not disturb later reads
            // and writes. A short read counts as a failure, as spilled blocks are stored whole.
            if (::pread(f.stream.get(), block, block_size, static_cast<off_t>(index) * block_size) != block_size) {
                return "input block " + to_string(index) + " cannot be read back";
            }
        } else {
            // Searches by index rather than by place in the list, and ends with null when the
            // block is not there.
            const BlockNode* page = b.input_pages;
            while (page != nullptr && page->index != index) page = page->next;
            if (page == nullptr) return "input block " + to_string(index) + " is missing";
            std::memcpy(block, page->bytes, block_size);
        }
        if (std::memcmp(block, b.window.data() + i * block_size, block_size) != 0) {
            return "window block " + to_string(i) + " differs from input block " + to_string(index);
        }
    }
    return "";
}

// The pages of the buffer's sides, and the references among its blocks.
struct HeldBlocks {
    std::int64_t pages = 0;
    std::int64_t references = 0;
};

// Sorts the nodes of both sides by their refers flag. check_references uses the result for one
// buffer; check_page_pool adds it up over the buffers.
HeldBlocks blocks_held(const TextBuffer& b) {
    HeldBlocks held;
    for (const BlockNode* first : {b.input_pages, b.output_pages}) {
        for (const BlockNode* page = first; page != nullptr; page = page->next) {
            ++(page->refers ? held.references : held.pages);
        }
    }
    return held;
}

// Every reference lies within the buffer's mapping, and they are counted right.
std::string check_references(const TextBuffer& b) {
    if (blocks_held(b).references != b.mapped_references) return "references to the mapping are miscounted";
    for (const BlockNode* first : {b.input_pages, b.output_pages}) {
        for (const BlockNode* page = first; page != nullptr; page = page->next) {
            // The whole block must fit in the mapping, not just its first byte: of 2500 mapped
            // bytes, a reference may start at offset 1476 at the latest, so the short tail at 2048
            // cannot be referred to.
            if (page->refers && (b.mapping == nullptr || page->bytes < b.mapping ||
                                 page->bytes - b.mapping + block_size > b.mapping_size)) {
                return "block " + to_string(page->index) + " refers outside the mapping";
            }
        }
    }
    if (b.input_mapping != nullptr && b.input_mapping != b.mapping) return "input side mapped but not the mapping";
    return "";
}

// The line feeds among the first `left` characters of a side's pages; left is what
// remains of the text after them.
std::int64_t line_feeds_in_pages(const BlockNode* page, std::int64_t& left) {
    // The last page may hold bytes beyond the text, which left cuts off: with 1500 left, two pages
    // give 1024 and 476 characters and left ends at 0. The caller passes the same left on to the
    // next part of the text.
    std::int64_t counted = 0;
    for (; page != nullptr && left > 0; page = page->next) {
        const std::int64_t size = std::min<std::int64_t>(left, block_size);
        counted += count_bytes(page->bytes, static_cast<std::size_t>(size), '\n');
        left -= size;
    }
    return counted;
}

// The known count of line feeds against the text, where it lies in pages: a non-writing
// pass holds it all on its input side; a writing pass on the output side, in the window
// and on the input side from the window on.
std::string check_known_line_breaks(const TextBuffer& b) {
    // A negative line_breaks means the count is not known. Spilled sides are passed over, as their
    // text does not lie in pages.
    if (b.line_breaks < 0 || b.input_spilled || b.output_spilled) return "";
    std::int64_t left = b.length;
    std::int64_t counted = 0;
    if (b.writing) {
        // The parts are taken in text order, output, window, input, because each uses up its share
        // of left.
        counted += line_feeds_in_pages(b.output_pages, left);
        // The window can hold bytes past the end of the text; their line feeds must not be
        // counted.
        const std::int64_t in_window = std::clamp<std::int64_t>(left, 0, b.window_fill);
        counted += count_bytes(b.window.data(), static_cast<std::size_t>(in_window), '\n');
        left -= in_window;
    }
    if (b.input_mapping != nullptr) {
        // A writing pass reads the mapped file from the next input block on.
        const std::int64_t from = b.writing ? b.next_input_block * block_size : 0;
        const std::int64_t size = std::clamp<std::int64_t>(left, 0, b.mapping_size - from);
        counted += count_bytes(b.input_mapping + from, static_cast<std::size_t>(size), '\n');
    } else {
        counted += line_feeds_in_pages(b.input_pages, left);
    }
    if (counted != b.line_breaks) {
        return "known line breaks " + to_string(b.line_breaks) + " but the text holds " + to_string(counted);
    }
    return "";
}

}  // namespace

// Returns the first broken rule as a message, or an empty string when all hold. The order matters:
// bounds and block alignment come before the reads that depend on them, and the lists are walked
// under a bound before the plain loops that look for their tails.
std::string check_buffer_invariants(const TextBuffer& b) {
    // window_start is the text position of the window's first byte: with window_start 2049 and
    // position 2060, window_offset is 11.
    if (b.window_offset != b.position - b.window_start) return "window_offset != position - window_start";
    // An offset equal to window_fill is allowed: the cursor then stands behind the last loaded
    // byte, and next_character takes its byte-by-byte path.
    if (b.window_offset < 0 || b.window_offset > b.window_fill || b.window_fill > window_size) {
        return "window_offset " + to_string(b.window_offset) + " / window_fill " + to_string(b.window_fill) +
               " out of bounds";
    }
    // Position length + 1 is the end of the text, so an empty text has position 1 and no other.
    if (b.length < 0 || b.position < 1 || b.position > b.length + 1) {
        return "position " + to_string(b.position) + " outside 1.." + to_string(b.length + 1);
    }
    if ((b.window_start - 1) % block_size != 0) return "window_start is not at a block boundary";
    if (b.output_file != 0 && b.output_file != 1) return "output_file is neither 0 nor 1";
    // In a writing pass the window begins right after the blocks already put out: 3 of them mean a
    // window_start of 3073.
    if (b.writing && b.window_start != block_size * b.next_output_block + 1) {
        return "writing pass with window_start != 1024 * next_output_block + 1";
    }
    if (!b.writing && (b.output_pages != nullptr || b.output_spilled)) return "non-writing pass with an output side";
    // The input side has one kind of storage at a time; the code below picks it by a chain of
    // conditions and would overlook a second.
    if (b.input_spilled && b.input_pages != nullptr) return "input side both spilled and in pages";
    if (b.input_mapping != nullptr && (b.input_spilled || b.input_pages != nullptr)) {
        return "input side both mapped and in pages or spilled";
    }
    // Without writing the text is still the mapped file itself, so the two lengths must agree.
    if (b.input_mapping != nullptr && !b.writing && b.length != b.mapping_size) {
        return "non-writing pass over a mapped file of another length";
    }
    if (b.output_spilled && (b.output_pages != nullptr || b.output_pages_tail != nullptr)) {
        return "output side both spilled and in pages";
    }

    if (std::string fault = check_references(b); !fault.empty()) return fault;
    // Every node in use or pooled, across all buffers, so no sound list can be longer.
    const std::int64_t bound = store::allocated_page_count() + store::reference_count();
    SideShape output;
    if (std::string fault = walk_side(b.output_pages, "output", bound, output); !fault.empty()) return fault;
    if (b.output_pages != nullptr && output.first_index != 0) return "output pages do not start at block 0";
    // With a start at block 0 and consecutive indexes, the count settles the rest:
    // next_output_block 4 means exactly blocks 0 to 3.
    if (b.writing && !b.output_spilled && output.pages != b.next_output_block) {
        return "output pages " + to_string(output.pages) + " != next_output_block " + to_string(b.next_output_block);
    }
    // Stays null for an empty list, so output_pages_tail must be null then too.
    const BlockNode* tail = b.output_pages;
    while (tail != nullptr && tail->next != nullptr) tail = tail->next;
    if (b.output_pages_tail != tail) return "output_pages_tail is not the last output page";

    SideShape input;
    if (std::string fault = walk_side(b.input_pages, "input", bound, input); !fault.empty()) return fault;
    if (b.input_pages != nullptr) {
        // A writing pass takes input blocks off the front of the list, so it begins with the next
        // one to be read; otherwise the whole text is there from block 0. An empty list is left to
        // the length checks below.
        const std::int64_t wanted_first = b.writing ? b.next_input_block : 0;
        if (input.first_index != wanted_first) {
            return "input pages start at " + to_string(input.first_index) + ", not " + to_string(wanted_first);
        }
    }
    const BlockNode* last_input = b.input_pages;
    while (last_input != nullptr && last_input->next != nullptr) last_input = last_input->next;
    if (b.input_pages_tail != last_input) return "input_pages_tail is not the last input page";
    // The cursor may be null; if set, it must point at a node of this very list.
    if (b.input_cursor_page != nullptr && !in_list(b.input_pages, b.input_cursor_page)) {
        return "input_cursor_page is not an input page";
    }

    // The two spill files swap roles: output_file 1 makes spill[0] the output and spill[1] the
    // input, and output_file 0 the reverse.
    const bool first_is_output = b.output_file == 1;
    if (std::string fault = check_spill_file(b.spill[0], first_is_output ? b.output_spilled : b.input_spilled,
                                             first_is_output ? "output" : "input");
        !fault.empty()) {
        return fault;
    }
    if (std::string fault = check_spill_file(b.spill[1], first_is_output ? b.input_spilled : b.output_spilled,
                                             first_is_output ? "input" : "output");
        !fault.empty()) {
        return fault;
    }
    // Blocks beyond next_output_block are tolerated; too few would mean that text before the
    // window is lost.
    if (b.output_spilled && spill_blocks(store::output_spill(b)) < b.next_output_block) {
        return "output spill file holds fewer than next_output_block blocks";
    }

    // Every character of the text must be somewhere: before the window (output side),
    // in it, or in the input blocks still to come.
    const std::int64_t input_end = b.input_spilled                ? spill_blocks(store::input_spill(b))
                                   : b.input_mapping != nullptr ? (b.mapping_size + block_size - 1) / block_size
                                                                : input.end_index;
    if (!b.writing) {
        if (b.window_fill % block_size != 0) return "non-writing pass with a partial block in the window";
        // The window mirrors consecutive input blocks and the next read goes on behind them:
        // window_start 2049 with 2048 bytes loaded requires next_input_block 4.
        if (b.next_input_block * block_size != b.window_start - 1 + b.window_fill) {
            return "non-writing pass: next_input_block does not follow the window";
        }
        // Input is counted in whole blocks, so a text of 2500 characters needs 3 of them.
        if (input_end * block_size < b.length) return "input side is shorter than the text";
        if (std::string fault = compare_window_with_input(b); !fault.empty()) return fault;
        if (std::string fault = check_known_line_breaks(b); !fault.empty()) return fault;
    } else {
        if (std::string fault = check_known_line_breaks(b); !fault.empty()) return fault;
        // next_input_block may lie beyond the input's end once all is read; without the max the
        // difference would be subtracted from the text at hand.
        const std::int64_t later = std::max<std::int64_t>(0, input_end - b.next_input_block) * block_size;
        // For example 3072 characters put out, 500 in the window and 2 input blocks to come cover
        // a text of up to 5620. More than enough is accepted, as the last block may be partly
        // unused.
        if (b.window_start - 1 + b.window_fill + later < b.length) return "writing pass: text missing from the sides";
    }
    return "";
}

// Balances the page accounts: each allocated page must be in a buffer, in a history log or in the
// pool. References are compared separately because their bytes lie in a mapping and take no page.
// The buffers added here are the whole list, so a new place that holds pages has to be added too.
std::string check_page_pool() {
    HeldBlocks in_buffers;
    const auto add = [&in_buffers](const TextBuffer& b) {
        const HeldBlocks each = blocks_held(b);
        in_buffers.pages += each.pages;
        in_buffers.references += each.references;
    };
    add(pad_buffer);
    add(com_buffer);
    for (const TextBuffer& b : main_buffers) add(b);
    if (in_buffers.references != store::reference_count()) return "references in use are miscounted";
    std::int64_t held = in_buffers.pages;
    for (const TextLog& log : history_logs) {
        // A log's table may have empty entries, which hold no page.
        held += std::ranges::count_if(log.blocks, [](const PageNode* page) { return page != nullptr; });
    }
    const std::int64_t pooled = store::pool_page_count();
    const std::int64_t allocated = store::allocated_page_count();
    // With 40 pages allocated and 9 in the pool, 31 must be held; fewer points to a leaked page,
    // more to one counted in two places.
    if (held + pooled != allocated) {
        return to_string(allocated) + " pages allocated, but " + to_string(held) + " in buffers and " +
               to_string(pooled) + " in the pool";
    }
    const PagePoolStats stats = page_pool_stats();
    // The statistics count whole nodes, links included, hence sizeof(PageNode) and not block_size;
    // pooled pages do not count as in use.
    if (stats.in_use_bytes != held * static_cast<std::int64_t>(sizeof(PageNode))) {
        return "pages in use are miscounted";
    }
    return "";
}

}  // namespace vorn
