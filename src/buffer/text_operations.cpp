// The character operations: the only way the rest of the editor reads and changes
// text. Each works at the buffer's own position and moves blocks in and out of the
// window as needed; runs are moved and scanned a window's worth at a time.
#include <algorithm>
#include <cstring>
#include <optional>

#include "buffer/store_internal.h"
#include "core/core.h"

namespace vorn {
namespace {

// Moves count bytes inside or between windows; overlapping ranges are safe.
void block_move(std::uint8_t* destination, const std::uint8_t* source, std::int64_t count) {
    if (count > 0) std::memmove(destination, source, static_cast<std::size_t>(count));
}

// The character at position is beyond the window's end: bring the next block in.
void bring_next_block(TextBuffer& b) {
    if (window_size - b.window_fill < block_size) push_block(b);
    pull_block(b);
}

void prepare_writing(TextBuffer& b) {
    if (!b.writing) begin_writing(b);
}

// Opens a gap of k bytes at window_offset.
void open_gap(TextBuffer& b, std::int16_t k) {
    std::uint8_t* at = b.window.data() + b.window_offset;
    block_move(at + k, at, b.window_fill - b.window_offset);
    b.window_fill += k;
}

void advance(TextBuffer& b, std::int16_t k) {
    b.window_offset += k;
    b.position += k;
}

// The change hooks and the watcher hear of every change before it is made, the buffer at
// its start.
void note_change(TextBuffer& b, std::int64_t n) {
    if (n > 0) b.earliest_change = std::min(b.earliest_change, b.position);
}
void tell_inserting(TextBuffer& b, std::int64_t n) {
    note_change(b, n);
    if (const auto hook = store::change_hooks().inserting; hook != nullptr && n > 0) hook(b, n);
}
void tell_removing(TextBuffer& b, const std::uint8_t* text, std::int64_t n) {
    note_change(b, n);
    if (const auto hook = store::change_hooks().removing; hook != nullptr && n > 0) hook(b, text, n);
}

// A known count of line feeds follows the characters that come in and go out.
void count_in(TextBuffer& b, const std::uint8_t* text, std::int64_t n) {
    if (b.line_breaks >= 0) b.line_breaks += count_bytes(text, static_cast<std::size_t>(n), '\n');
}
void count_out(TextBuffer& b, const std::uint8_t* text, std::int64_t n) {
    if (b.line_breaks >= 0) b.line_breaks -= count_bytes(text, static_cast<std::size_t>(n), '\n');
}

}  // namespace

std::uint8_t next_char(TextBuffer& b) {
    if (b.window_offset >= b.window_fill) bring_next_block(b);
    ++b.position;
    return b.window[b.window_offset++];
}

std::uint8_t prev_char(TextBuffer& b) {
    if (b.window_offset == 0) {
        if (b.position == 1) fatal_error("Attempt to get before beginning");
        // Stepping back over the window's start costs a rewind and a forward seek.
        seek(b, b.position - 1);
        next_char(b);
    }
    --b.position;
    return b.window[--b.window_offset];
}

void insert_char(TextBuffer& b, std::uint8_t c) {
    tell_inserting(b, 1);
    prepare_writing(b);
    if (b.window_fill == window_size) make_room(b);
    open_gap(b, 1);
    b.window[b.window_offset] = c;
    count_in(b, &c, 1);
    advance(b, 1);
    ++b.length;
}

namespace {

// Inserts text through the window, a window's worth at a time.
void insert_through_window(TextBuffer& b, std::string_view text) {
    while (!text.empty()) {
        if (b.window_fill == window_size) make_room(b);
        const auto k = static_cast<std::int16_t>(
            std::min<std::size_t>(text.size(), static_cast<std::size_t>(window_size - b.window_fill)));
        open_gap(b, k);
        std::memcpy(b.window.data() + b.window_offset, text.data(), static_cast<std::size_t>(k));
        advance(b, k);
        b.length += k;
        text.remove_prefix(static_cast<std::size_t>(k));
    }
}

// A long text inserted at the end (loading a file): its whole blocks go straight to the
// output side, not through the window. The window is first filled to a block boundary
// and emptied; the last window's worth still goes through it, so that afterwards the
// window holds the end of the text as it would after a plain insertion. Returns the part
// of text still to be inserted.
std::string_view append_whole_blocks(TextBuffer& b, std::string_view text) {
    if (b.position != b.length + 1) return text;
    // Past the end the window's bytes are meaningless: the text ends at the cursor.
    b.window_fill = b.window_offset;
    const std::size_t head = static_cast<std::size_t>((block_size - b.window_fill % block_size) % block_size);
    if (text.size() < head + window_size + block_size) return text;
    const std::size_t blocks = (text.size() - head - window_size) / block_size;
    insert_through_window(b, text.substr(0, head));
    text.remove_prefix(head);
    while (b.window_fill > 0) push_block(b);
    for (std::size_t i = 0; i < blocks; ++i) {
        store::store_output_block(b, reinterpret_cast<const std::uint8_t*>(text.data()));
        text.remove_prefix(block_size);
        b.window_start += block_size;
        b.position += block_size;
        b.length += block_size;
    }
    return text;
}

}  // namespace

void insert_text(TextBuffer& b, std::string_view text) {
    tell_inserting(b, static_cast<std::int64_t>(text.size()));
    count_in(b, reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int64_t>(text.size()));
    prepare_writing(b);
    insert_through_window(b, append_whole_blocks(b, text));
}

TextRun next_run(TextBuffer& b, std::int64_t n) {
    n = std::min(n, b.length + 1 - b.position);
    // A non-writing pass over pages or a mapped file hands out its whole blocks where they
    // lie.
    if (!b.writing && (b.input_pages != nullptr || b.input_mapping != nullptr) && b.window_offset >= b.window_fill &&
        n >= block_size)
        return store::take_input_in_place(b, n);
    if (b.window_offset >= b.window_fill) bring_next_block(b);
    const auto k = static_cast<std::int16_t>(std::min<std::int64_t>(n, b.window_fill - b.window_offset));
    const TextRun run{b.window.data() + b.window_offset, k, false};
    advance(b, k);
    return run;
}

void read_chars(TextBuffer& b, std::uint8_t* into, std::int64_t n) {
    n = std::clamp<std::int64_t>(n, 0, b.length + 1 - b.position);
    while (n != 0) {
        const TextRun run = next_run(b, n);
        std::memcpy(into, run.at, static_cast<std::size_t>(run.size));
        into += run.size;
        n -= run.size;
    }
}

// Sixteen bytes compared at a time; each lane's count is a byte, so it is added up at
// least every 255 rounds. Twice memchr's pace where lines are short.
std::int64_t count_bytes(const std::uint8_t* text, std::size_t n, std::uint8_t c) {
    using Lanes = std::uint8_t __attribute__((vector_size(16)));
    Lanes wanted{};
    wanted += c;
    std::int64_t count = 0;
    std::size_t i = 0;
    while (n - i >= sizeof(Lanes)) {
        Lanes sums{};
        const std::size_t rounds = std::min<std::size_t>((n - i) / sizeof(Lanes), 255);
        for (std::size_t round = 0; round < rounds; ++round, i += sizeof(Lanes)) {
            Lanes lanes;
            std::memcpy(&lanes, text + i, sizeof lanes);
            sums += (Lanes)(lanes == wanted) & 1;
        }
        for (std::size_t lane = 0; lane < sizeof(Lanes); ++lane) count += sums[lane];
    }
    for (; i < n; ++i) count += text[i] == c;
    return count;
}

// Going to the end of a large text copies nothing into the window: the whole blocks of a
// non-writing pass are counted in their pages.
std::int64_t count_chars(TextBuffer& b, std::uint8_t c, std::int64_t limit) {
    std::int64_t count = 0;
    for (std::int64_t remaining = limit - b.position; remaining > 0;) {
        const TextRun run = next_run(b, remaining);
        count += count_bytes(run.at, static_cast<std::size_t>(run.size), c);
        remaining -= run.size;
    }
    return count;
}

void overwrite_char(TextBuffer& b, std::uint8_t c) {
    prepare_writing(b);
    if (b.window_offset >= b.window_fill) bring_next_block(b);
    tell_removing(b, b.window.data() + b.window_offset, 1);
    tell_inserting(b, 1);
    count_out(b, b.window.data() + b.window_offset, 1);
    count_in(b, &c, 1);
    b.window[b.window_offset] = c;
    advance(b, 1);
}

std::uint8_t delete_next_char(TextBuffer& b) {
    prepare_writing(b);
    if (b.window_offset >= b.window_fill) seek(b, b.position);
    std::uint8_t* at = b.window.data() + b.window_offset;
    const std::uint8_t c = *at;
    tell_removing(b, at, 1);
    count_out(b, at, 1);
    block_move(at, at + 1, b.window_fill - b.window_offset - 1);
    --b.window_fill;
    --b.length;
    return c;
}

// The removed characters are dropped from the window; it refills from the input side
// on the next round.
void delete_chars(TextBuffer& b, std::int64_t n) {
    // Never past the end of the text: the window may hold more than the text there.
    n = std::clamp<std::int64_t>(n, 0, b.length + 1 - b.position);
    prepare_writing(b);
    while (n != 0) {
        if (b.window_offset >= b.window_fill) seek(b, b.position);
        const std::int16_t available = b.window_fill - b.window_offset;
        const auto k = static_cast<std::int16_t>(std::min<std::int64_t>(n, available));
        std::uint8_t* at = b.window.data() + b.window_offset;
        tell_removing(b, at, k);
        count_out(b, at, k);
        block_move(at, at + k, available - k);
        b.window_fill -= k;
        b.length -= k;
        n -= k;
    }
}

// Characters move window to window, at most a window's worth per round.
void copy_text(TextBuffer& source, TextBuffer& destination, std::int64_t n) {
    n = std::clamp<std::int64_t>(n, 0, source.length + 1 - source.position);
    tell_inserting(destination, n);
    prepare_writing(destination);
    while (n != 0) {
        if (source.window_offset >= source.window_fill) seek(source, source.position);
        const std::int64_t k = std::min<std::int64_t>(n, source.window_fill - source.window_offset);
        if (destination.window_fill == window_size) make_room(destination);
        const auto step = static_cast<std::int16_t>(
            std::min<std::int64_t>(k, window_size - destination.window_fill));
        open_gap(destination, step);
        std::memcpy(destination.window.data() + destination.window_offset,
                    source.window.data() + source.window_offset, static_cast<std::size_t>(step));
        count_in(destination, source.window.data() + source.window_offset, step);
        advance(destination, step);
        destination.length += step;
        advance(source, step);
        n -= step;
    }
}

bool find_forward(TextBuffer& b, std::uint8_t c, std::int64_t limit) {
    std::int64_t remaining = limit - b.position;
    while (remaining > 0) {
        if (b.window_offset >= b.window_fill) bring_next_block(b);
        const auto k = static_cast<std::int16_t>(
            std::min<std::int64_t>(remaining, b.window_fill - b.window_offset));
        const std::uint8_t* from = b.window.data() + b.window_offset;
        if (const void* hit = std::memchr(from, c, static_cast<std::size_t>(k))) {
            const auto e = static_cast<std::int16_t>(static_cast<const std::uint8_t*>(hit) - from);
            b.position = limit - remaining + e + 1;
            b.window_offset += e + 1;
            return true;
        }
        b.window_offset += k;
        remaining -= k;
    }
    b.position = limit;
    return false;
}

// The text is counted a piece at a time (a run of a mapped file may be the whole rest of
// the file); only the piece that holds the n-th c is searched, and the pass then steps
// back into it.
FoundChars find_many_forward(TextBuffer& b, std::uint8_t c, std::int64_t n, std::int64_t limit) {
    constexpr std::int64_t piece_size = 16 * 1024;
    FoundChars found;
    while (b.position < limit) {
        const std::int64_t run_start = b.position;
        const TextRun run = next_run(b, limit - b.position);
        for (std::int64_t offset = 0; offset < run.size; offset += piece_size) {
            const std::uint8_t* const piece = run.at + offset;
            const auto size = static_cast<std::size_t>(std::min(piece_size, run.size - offset));
            const std::int64_t here = count_bytes(piece, size, c);
            if (here == 0) continue;
            if (found.count + here < n) {
                const auto* last = static_cast<const std::uint8_t*>(::memrchr(piece, c, size));
                found.after_last = run_start + (last - run.at) + 1;
                found.count += here;
                continue;
            }
            const std::uint8_t* at = piece;
            for (std::int64_t left = n - found.count; left > 0; --left)
                at = static_cast<const std::uint8_t*>(std::memchr(at, c, size - static_cast<std::size_t>(at - piece))) + 1;
            found = {n, run_start + (at - run.at)};
            seek(b, found.after_last);
            return found;
        }
    }
    return found;
}

bool find_backward(TextBuffer& b, std::uint8_t c, std::int64_t limit) {
    std::int64_t remaining = b.position - limit;
    while (remaining > 0) {
        if (b.window_offset == 0) {
            // Leaves the character before the scan point just below window_offset.
            seek(b, limit + remaining - 1);
            next_char(b);
        }
        const auto k = static_cast<std::int16_t>(std::min<std::int64_t>(remaining, b.window_offset));
        const std::uint8_t* low = b.window.data() + b.window_offset - k;
        if (const void* hit = ::memrchr(low, c, static_cast<std::size_t>(k))) {
            const auto at = static_cast<std::int16_t>(static_cast<const std::uint8_t*>(hit) - b.window.data());
            const std::int64_t e = b.window_offset - 1 - at;
            b.position = limit + remaining - e - 1;
            b.window_offset = at;
            return true;
        }
        b.window_offset -= k;
        remaining -= k;
    }
    b.position = limit;
    return false;
}

namespace {

// The line feeds before from, counted where a writing pass holds them: in the output
// pages and the window, from lying in the window or at its end. Nothing when they are
// elsewhere (before the window's start, or in a spill file).
std::optional<std::int64_t> line_breaks_before_in_pass(const TextBuffer& b, std::int64_t from) {
    if (b.output_spilled || from < b.window_start || from > b.window_start + b.window_fill) return std::nullopt;
    std::int64_t count = count_bytes(b.window.data(), static_cast<std::size_t>(from - b.window_start), '\n');
    for (const BlockNode* page = b.output_pages; page != nullptr; page = page->next)
        count += count_bytes(page->bytes, block_size, '\n');
    return count;
}

}  // namespace

std::int64_t count_line_breaks(TextBuffer& b, std::int64_t from, std::int64_t to) {
    if (b.line_breaks >= 0 && to == b.length + 1 && from - 1 < to - from) {
        std::optional<std::int64_t> before;
        if (!b.writing) {
            seek(b, 1);
            before = count_chars(b, '\n', from);
        } else {
            before = line_breaks_before_in_pass(b, from);
        }
        if (before) {
            seek(b, to);
            return b.line_breaks - *before;
        }
    }
    seek(b, from);
    const std::int64_t counted = count_chars(b, '\n', to);
    // A count of the whole text serves every later one.
    if (from == 1 && to == b.length + 1) know_line_breaks(b, counted);
    return counted;
}

void know_line_breaks(TextBuffer& b, std::int64_t n) {
    if (!b.writing) b.line_breaks = n;
}

std::int64_t known_line_breaks(const TextBuffer& b) { return b.line_breaks; }

}  // namespace vorn
