// Text the benchmarks stream through the editor: lines of 1 to 128 characters (letters and
// spaces, the last one a line feed), the same for the same seed.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace vorn::bench {

// Appends lines to text until it holds at least bytes characters.
inline void append_sample_lines(std::string& text, std::int64_t bytes, unsigned seed) {
    text.reserve(static_cast<std::size_t>(bytes) + 256);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> line_length(1, 128);
    std::uniform_int_distribution<int> letter(0, 26);
    while (static_cast<std::int64_t>(text.size()) < bytes) {
        const int n = line_length(random);
        for (int i = 1; i < n; ++i) {
            const int l = letter(random);
            text.push_back(l == 26 ? ' ' : static_cast<char>('a' + l));
        }
        text.push_back('\n');
    }
}

}  // namespace vorn::bench
