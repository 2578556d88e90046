// The page pool: one free list of pages shared by all six buffers, and the budget that
// stands in for the heap probe. Pages are never given back to the heap; a page a buffer
// no longer needs waits in the pool for the next one that does.
//
// New pages are carved from slabs of 2 MB mapped from the system, not allocated one by
// one: loading a large file then costs one mapping per two thousand pages, and the
// slabs are offered to the kernel's huge pages, which spares most of the page faults.
// A slab's memory is only resident once its pages are carved and written, so the
// budget still bounds what the pages take.
//
// Before a large file is read, the address space for the pages it will fill is mapped
// in one region, as far as the budget allows (prepare_pages), and made resident a piece
// of 2 MB at a time as pages are carved from it: one system call per piece instead of a
// page fault per 4 KB. Huge pages are tried piece by piece; a piece that takes longer
// than small pages would (the kernel compacting memory to find one) leaves the rest of
// the region to small pages.
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "buffer/store_internal.h"
#include "core/core.h"
#include "platform/platform.h"

namespace vorn {
namespace {

constexpr std::int64_t page_bytes = sizeof(PageNode);
// A page is only taken while this much more would still fit: the reserve keeps memory
// for streams and everything else, as the heap probe of page + 6144 bytes did.
constexpr std::int64_t reserve_bytes = 6144;
// When the machine's memory cannot be told.
constexpr std::int64_t fallback_budget = std::int64_t{256} << 20;

PageNode* pool = nullptr;           // singly linked through next
BlockNode* free_references = nullptr;  // singly linked through next
std::int64_t references_in_use = 0;
std::int64_t pool_pages = 0;
std::int64_t allocated_pages = 0;
std::int64_t in_use_pages = 0;      // held by buffers
std::int64_t peak_in_use_pages = 0;
std::optional<std::int64_t> budget;  // bytes; unset until first needed or set

constexpr std::size_t slab_bytes = std::size_t{2} << 20;
std::byte* slab_next = nullptr;     // the next page's place in the current slab
std::size_t slab_pages_left = 0;

// The region mapped for a large reading, carved once the current slab is used up. Its
// pieces are made resident one at a time as the carving reaches them.
std::byte* prepared_next = nullptr;
std::size_t prepared_pages = 0;
std::byte* resident_end = nullptr;  // the region being carved is resident below this
std::byte* region_end = nullptr;
bool small_pages = false;  // huge pages were slow to come: the rest of the region without

// Longer than making a piece resident in small pages takes; a huge page that takes longer
// was compacted out of fragmented memory.
constexpr auto slow_piece = std::chrono::milliseconds(2);

// The next piece in one call rather than a fault per page. A kernel without the call
// leaves the pages to fault in as they are written.
void make_next_piece_resident() {
    const auto start = std::chrono::steady_clock::now();
    if (::madvise(resident_end, slab_bytes, MADV_POPULATE_WRITE) != 0) {
        resident_end = region_end;
        return;
    }
    resident_end += slab_bytes;
    if (!small_pages && std::chrono::steady_clock::now() - start > slow_piece) {
        small_pages = true;
        ::madvise(resident_end, static_cast<std::size_t>(region_end - resident_end), MADV_NOHUGEPAGE);
    }
}

// Address space for n pieces, starting at a huge page's boundary.
std::byte* map_aligned(std::size_t pieces) {
    const std::size_t bytes = pieces * slab_bytes;
    void* mapped = ::mmap(nullptr, bytes + slab_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (at + slab_bytes - 1) & ~(std::uintptr_t{slab_bytes} - 1);
    if (aligned != at) ::munmap(mapped, aligned - at);
    if (aligned + bytes != at + bytes + slab_bytes) {
        ::munmap(reinterpret_cast<void*>(aligned + bytes), at + slab_bytes - aligned);
    }
    return reinterpret_cast<std::byte*>(aligned);
}

// A page from the current slab, mapping a new slab (or taking the prepared region) when
// it is used up; nullptr when the system has no memory for one.
PageNode* carve_page() {
    if (slab_pages_left == 0 && prepared_pages > 0) {
        slab_next = resident_end = std::exchange(prepared_next, nullptr);
        slab_pages_left = std::exchange(prepared_pages, 0);
        region_end = slab_next + slab_pages_left * sizeof(PageNode);
        small_pages = false;
    }
    if (slab_pages_left == 0) {
        void* slab = ::mmap(nullptr, slab_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (slab == MAP_FAILED) return nullptr;
        ::madvise(slab, slab_bytes, MADV_HUGEPAGE);
        slab_next = static_cast<std::byte*>(slab);
        slab_pages_left = slab_bytes / sizeof(PageNode);
    }
    if (slab_next + sizeof(PageNode) > resident_end && resident_end < region_end) make_next_piece_resident();
    PageNode* page = new (slab_next) PageNode;
    page->bytes = page->data.data();
    slab_next += sizeof(PageNode);
    --slab_pages_left;
    return page;
}

// The budget caps the pages held by buffers, not the pages ever allocated, so that a
// budget lowered during a run (the tests do) takes effect at once with pages in the pool.
bool budget_allows_one_more() {
    if (!budget) budget = default_page_budget();
    return (in_use_pages + 1) * page_bytes + reserve_bytes <= *budget;
}

}  // namespace

namespace store {

PageNode* take_page() {
    if (!budget_allows_one_more()) return nullptr;
    PageNode* page = pool;
    if (page != nullptr) {
        pool = static_cast<PageNode*>(page->next);
        --pool_pages;
        page->next = nullptr;
    } else {
        page = carve_page();
        if (page == nullptr) return nullptr;
        ++allocated_pages;
    }
    ++in_use_pages;
    if (in_use_pages > peak_in_use_pages) peak_in_use_pages = in_use_pages;
    return page;
}

BlockNode* take_reference(const std::uint8_t* bytes) {
    if (free_references == nullptr) {
        // References come a slab's worth at a time, from memory of their own.
        void* slab = ::mmap(nullptr, slab_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (slab == MAP_FAILED) fatal_error("Out of memory");
        auto* made = static_cast<BlockNode*>(slab);
        for (std::size_t i = 0; i < slab_bytes / sizeof(BlockNode); ++i) {
            BlockNode* reference = new (made + i) BlockNode;
            reference->next = free_references;
            free_references = reference;
        }
    }
    BlockNode* reference = free_references;
    free_references = reference->next;
    *reference = BlockNode{};
    reference->bytes = bytes;
    reference->refers = true;
    ++references_in_use;
    return reference;
}

std::int64_t release_pages(BlockNode* first) {
    std::int64_t references = 0;
    while (first != nullptr) {
        BlockNode* next = first->next;
        if (release_page(first)) ++references;
        first = next;
    }
    return references;
}

bool release_page(BlockNode* block) {
    block->prev = nullptr;
    if (block->refers) {
        block->next = free_references;
        free_references = block;
        --references_in_use;
        return true;
    }
    block->next = pool;
    pool = static_cast<PageNode*>(block);
    ++pool_pages;
    --in_use_pages;
    return false;
}

bool pages_would_hold(std::int64_t bytes) {
    if (!budget) budget = default_page_budget();
    return (in_use_pages + bytes / block_size + 1) * page_bytes + reserve_bytes <= *budget;
}

std::int64_t pool_page_count() { return pool_pages; }
std::int64_t allocated_page_count() { return allocated_pages; }
std::int64_t reference_count() { return references_in_use; }

}  // namespace store

void prepare_pages(std::int64_t bytes) {
    if (prepared_pages > 0) return;
    if (!budget) budget = default_page_budget();
    const std::int64_t room = (*budget - reserve_bytes) / page_bytes - allocated_pages;
    const std::int64_t wanted = std::min(bytes / block_size + 1 - pool_pages, room) -
                                static_cast<std::int64_t>(slab_pages_left);
    // A smaller reading is served by the slabs.
    const auto pieces = static_cast<std::size_t>(std::max<std::int64_t>(0, wanted) * page_bytes) / slab_bytes;
    if (pieces < 2) return;
    std::byte* region = map_aligned(pieces);
    if (region == nullptr) return;
    ::madvise(region, pieces * slab_bytes, MADV_HUGEPAGE);
    prepared_next = region;
    prepared_pages = pieces * slab_bytes / sizeof(PageNode);
}

void set_page_budget(std::int64_t bytes) { budget = bytes; }

std::int64_t default_page_budget() {
    if (const char* setting = std::getenv("VORNMEM")) {
        if (const auto bytes = parse_memory_size(setting)) return *bytes;
    }
    const std::int64_t memory = platform::physical_memory_bytes();
    return memory > 0 ? memory / 4 : fallback_budget;
}

std::optional<std::int64_t> parse_memory_size(std::string_view text) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    std::int64_t unit = 1;
    if (!text.empty()) {
        switch (text.back()) {
        case 'K': case 'k': unit = std::int64_t{1} << 10; break;
        case 'M': case 'm': unit = std::int64_t{1} << 20; break;
        case 'G': case 'g': unit = std::int64_t{1} << 30; break;
        default: break;
        }
        if (unit != 1) text.remove_suffix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (value > max / unit) return std::nullopt;
    return value * unit;
}

PagePoolStats page_pool_stats() {
    return {allocated_pages * page_bytes, in_use_pages * page_bytes, peak_in_use_pages * page_bytes};
}

void reset_page_peak() { peak_in_use_pages = in_use_pages; }

}  // namespace vorn
