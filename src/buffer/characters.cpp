// The character scanner. It reads a character's bytes inside the buffer's window where it
// can and falls back on the byte operations only at the window's edges, so a character
// split across two blocks, or across the block that went to a spill file, reads the same.
#include "buffer/characters.h"

#include <algorithm>
#include <array>

#include "buffer/buffer.h"
#include "core/editor_state.h"

namespace vorn {
namespace {

constexpr bool is_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

constexpr Character stray(std::uint8_t byte) { return {byte, 1, false}; }

}  // namespace

Character next_character(TextBuffer& b) {
    if (!utf8_text()) return {next_char(b), 1, true};
    if (b.window_offset < b.window_fill) {
        const std::uint8_t first = b.window[static_cast<std::size_t>(b.window_offset)];
        if (first < 0x80) {
            ++b.window_offset;
            ++b.position;
            return {first, 1, true};
        }
        // The whole sequence may be in the window already; the window may hold bytes past
        // the text's end, which must not be taken for part of it.
        const std::int64_t in_text = b.length + 1 - b.position;
        const std::int64_t in_window = b.window_fill - b.window_offset;
        if (in_window >= longest_character || in_window >= in_text) {
            const auto available = static_cast<std::size_t>(std::min(in_window, in_text));
            const Character c = decode_character(b.window.data() + b.window_offset, available, editor.text_mode);
            b.window_offset = static_cast<std::int16_t>(b.window_offset + c.length);
            b.position += c.length;
            return c;
        }
    }
    // At the window's edge: read byte by byte, which brings the next block in, then step
    // back over what the character did not take (those bytes are in the window now).
    std::array<std::uint8_t, longest_character> bytes{};
    std::size_t got = 0;
    while (got < bytes.size() && b.position <= b.length) bytes[got++] = next_char(b);
    const Character c = decode_character(bytes.data(), got, editor.text_mode);
    for (std::size_t i = static_cast<std::size_t>(c.length); i < got; ++i) prev_char(b);
    return c;
}

Character prev_character(TextBuffer& b) {
    const std::uint8_t last = prev_char(b);
    if (last < 0x80 || !utf8_text()) return {last, 1, true};
    if (!is_continuation(last)) return decode_character(&last, 1, TextMode::utf8);
    // A continuation byte: look back for its lead over at most three bytes, and take the
    // sequence only when it ends exactly here; otherwise the byte stands alone.
    std::array<std::uint8_t, longest_character> bytes{};
    std::size_t back = 1;
    bytes[longest_character - 1] = last;
    while (back < bytes.size() && b.position > 1) {
        const std::uint8_t byte = prev_char(b);
        bytes[bytes.size() - 1 - back] = byte;
        ++back;
        if (!is_continuation(byte)) break;
    }
    const std::uint8_t* start = bytes.data() + bytes.size() - back;
    const Character c = decode_character(start, back, TextMode::utf8);
    if (static_cast<std::size_t>(c.length) == back) return c;
    for (std::size_t i = 1; i < back; ++i) next_char(b);
    return stray(last);
}

std::int64_t step_characters(TextBuffer& b, std::int64_t count, std::int16_t direction) {
    std::int64_t stepped = 0;
    if (direction > 0) {
        if (!utf8_text()) {
            stepped = std::min(count, b.length + 1 - b.position);
            seek(b, b.position + stepped);
            return stepped;
        }
        while (stepped < count && b.position <= b.length) {
            next_character(b);
            ++stepped;
        }
        return stepped;
    }
    if (!utf8_text()) {
        stepped = std::min(count, b.position - 1);
        seek(b, b.position - stepped);
        return stepped;
    }
    while (stepped < count && b.position > 1) {
        prev_character(b);
        ++stepped;
    }
    return stepped;
}

}  // namespace vorn
