// Inside the terminal module: the byte forms shared by its two channels. Not for other
// modules.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text_mode.h"
#include "terminal/terminal.h"

namespace vorn::wire {

// Room for the longest form of each: a cell glyph, a rendition sequence, a number.
using GlyphBytes = std::array<char, 4>;
using RenditionBytes = std::array<char, 16>;
using NumberBytes = std::array<char, 20>;

// What the terminal is sent to show the cell character ch: always exactly one printing
// character, so that a cell never moves the cursor, scrolls or starts a sequence.
// Codes from 160 on are sent as UTF-8 to a UTF-8 terminal; another terminal gets the
// Latin-1 byte of codes 160..255 and "?" for the rest; a control code (0..31, 127..159)
// shows as "?". The right half of a wide character sends nothing: its left half covers it.
inline std::string_view cell_glyph(char32_t ch, bool utf8, GlyphBytes& bytes) {
    if (ch == wide_right_half) return {};
    if (ch >= 32 && ch < 127) {
        bytes[0] = static_cast<char>(ch);
        return {bytes.data(), 1};
    }
    if (ch < 160 || (!utf8 && ch > 255)) {
        bytes[0] = '?';
        return {bytes.data(), 1};
    }
    if (!utf8) {
        bytes[0] = static_cast<char>(ch);
        return {bytes.data(), 1};
    }
    return encode_character(ch, TextMode::utf8, bytes);
}

// A combining mark of a cell: sent only to a UTF-8 terminal, which draws it over the cell.
inline std::string_view mark_glyph(char32_t mark, bool utf8, GlyphBytes& bytes) {
    if (mark == 0 || !utf8) return {};
    return encode_character(mark, TextMode::utf8, bytes);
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

// Appends the fewest bytes that bring the terminal's cursor from (terminal_row,
// terminal_col) to (row, col), col limited to the screen's width, and makes terminal_row
// and terminal_col say so: re-printed cells or backspaces for a few columns, a carriage
// return or line feed with re-printed cells near the left edge, a relative move, or full
// addressing.
void cursor_motion(std::string& out, std::int16_t row, std::int64_t col);

}  // namespace vorn::wire
