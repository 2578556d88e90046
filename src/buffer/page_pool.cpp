// The page pool: one free list of pages shared by all six buffers, and the budget that
// stands in for the heap probe. Pages are never given back to the heap; a page a buffer
// no longer needs waits in the pool for the next one that does.
//
// New pages are carved from slabs of 2 MB mapped from the system, not allocated one by
// one: loading a large file then costs one mapping per two thousand pages, and the
// slabs are offered to the kernel's huge pages, which spares most of the page faults.
// A slab's memory is only resident once its pages are carved and written, so the
// budget still bounds what the pages take.
#include <sys/mman.h>

#include <cstdlib>
#include <limits>
#include <new>
#include <optional>

#include "buffer/store_internal.h"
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
std::int64_t pool_pages = 0;
std::int64_t allocated_pages = 0;
std::int64_t in_use_pages = 0;      // held by buffers
std::int64_t peak_in_use_pages = 0;
std::optional<std::int64_t> budget;  // bytes; unset until first needed or set

constexpr std::size_t slab_bytes = std::size_t{2} << 20;
std::byte* slab_next = nullptr;     // the next page's place in the current slab
std::size_t slab_pages_left = 0;

// A page from the current slab, mapping a new slab when it is used up; nullptr when the
// system has no memory for one.
PageNode* carve_page() {
    if (slab_pages_left == 0) {
        void* slab = ::mmap(nullptr, slab_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (slab == MAP_FAILED) return nullptr;
        ::madvise(slab, slab_bytes, MADV_HUGEPAGE);
        slab_next = static_cast<std::byte*>(slab);
        slab_pages_left = slab_bytes / sizeof(PageNode);
    }
    PageNode* page = new (slab_next) PageNode;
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
        pool = page->next;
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

void release_pages(PageNode* first) {
    if (first == nullptr) return;
    PageNode* last = first;
    std::int64_t count = 1;
    while (last->next != nullptr) {
        last = last->next;
        ++count;
    }
    first->prev = nullptr;
    last->next = pool;
    pool = first;
    pool_pages += count;
    in_use_pages -= count;
}

void release_page(PageNode* page) {
    page->prev = nullptr;
    page->next = pool;
    pool = page;
    ++pool_pages;
    --in_use_pages;
}

std::int64_t pool_page_count() { return pool_pages; }
std::int64_t allocated_page_count() { return allocated_pages; }

}  // namespace store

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
