// Inside the terminal module: the byte forms shared by its two channels. Not for other
// modules.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vorn::wire {

// Room for the longest form of each: a cell glyph, a rendition sequence, a number.
using GlyphBytes = std::array<char, 2>;
using RenditionBytes = std::array<char, 16>;
using NumberBytes = std::array<char, 20>;

// What the terminal is sent to show the cell character ch: always exactly one printing
// character, so that a cell never moves the cursor, scrolls or starts a sequence.
// Codes 160..255 are Latin-1, sent as UTF-8 to a UTF-8 terminal and as the byte itself
// otherwise; a control code (0..31, 127..159) shows as "?".
inline std::string_view cell_glyph(std::uint8_t ch, bool utf8, GlyphBytes& bytes) {
    if (ch >= 32 && ch < 127) {
        bytes[0] = static_cast<char>(ch);
        return {bytes.data(), 1};
    }
    if (ch < 160) {
        bytes[0] = '?';
        return {bytes.data(), 1};
    }
    if (!utf8) {
        bytes[0] = static_cast<char>(ch);
        return {bytes.data(), 1};
    }
    bytes[0] = static_cast<char>(0xC0 | (ch >> 6));
    bytes[1] = static_cast<char>(0x80 | (ch & 0x3F));
    return {bytes.data(), 2};
}

// Decimal digits of n, most significant first; empty for n <= 0.
inline std::string_view decimal(std::int64_t n, NumberBytes& bytes) {
    std::size_t start = bytes.size();
    while (n > 0) {
        bytes[--start] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return {bytes.data() + start, bytes.size() - start};
}

// ECMA-48 SGR for the rendition bits: CSI 0 [;1 bold] [;5 blink] [;4 underline]
// [;7 reverse] m. The 0 first resets whatever the terminal had.
inline std::string_view rendition_sequence(std::int8_t bits, RenditionBytes& bytes) {
    std::size_t fill = 0;
    const auto add = [&](std::string_view part) {
        for (const char c : part) bytes[fill++] = c;
    };
    add("\x1b[0");
    if (bits & 1) add(";1");
    if (bits & 2) add(";5");
    if (bits & 4) add(";4");
    if (bits & 8) add(";7");
    add("m");
    return {bytes.data(), fill};
}

}  // namespace vorn::wire
