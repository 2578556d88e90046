/*
 * Turns keystrokes written as text into the bytes a terminal would send. key_bytes() copies plain
 * characters and hands each bracketed name to named_key(), which tries the fixed table first and
 * then the computed forms of coded_key(). An empty result means an unknown name and becomes an
 * exception, so a misspelt key stops the test instead of typing something else.
 */
#include "pty_keys.h"

#include <array>
#include <charconv>
#include <stdexcept>

namespace vorn::testing {
namespace {

struct NamedKey {
    std::string_view name;
    std::string_view bytes;
};

constexpr auto named_keys = std::to_array<NamedKey>({
    {"Up", "\x1b[A"}, {"Down", "\x1b[B"}, {"Right", "\x1b[C"}, {"Left", "\x1b[D"},
    {"Home", "\x1b[H"}, {"End", "\x1b[F"},
    {"Ins", "\x1b[2~"}, {"Del", "\x1b[3~"}, {"PgUp", "\x1b[5~"}, {"PgDn", "\x1b[6~"},
    {"F1", "\x1bOP"}, {"F2", "\x1bOQ"}, {"F3", "\x1bOR"}, {"F4", "\x1bOS"},
    {"PF1", "\x1bOP"}, {"PF2", "\x1bOQ"}, {"PF3", "\x1bOR"}, {"PF4", "\x1bOS"},
    {"F5", "\x1b[15~"}, {"F6", "\x1b[17~"}, {"F7", "\x1b[18~"}, {"F8", "\x1b[19~"},
    {"F9", "\x1b[20~"}, {"F10", "\x1b[21~"}, {"F11", "\x1b[23~"}, {"F12", "\x1b[24~"},
    {"F13", "\x1b[25~"}, {"F14", "\x1b[26~"}, {"F15", "\x1b[28~"}, {"F16", "\x1b[29~"},
    {"F17", "\x1b[31~"}, {"F18", "\x1b[32~"}, {"F19", "\x1b[33~"}, {"F20", "\x1b[34~"},
    {"KP0", "\x1bOp"}, {"KP1", "\x1bOq"}, {"KP2", "\x1bOr"}, {"KP3", "\x1bOs"},
    {"KP4", "\x1bOt"}, {"KP5", "\x1bOu"}, {"KP6", "\x1bOv"}, {"KP7", "\x1bOw"},
    {"KP8", "\x1bOx"}, {"KP9", "\x1bOy"},
    {"KPComma", "\x1bOl"}, {"KPMinus", "\x1bOm"}, {"KPPeriod", "\x1bOn"}, {"KPEnter", "\x1bOM"},
    {"Enter", "\r"}, {"Tab", "\t"}, {"BS", "\x7f"}, {"Esc", "\x1b"}, {"Space", " "}, {"lt", "<"},
});

// <C-x> and <xNN>; an empty result when the name is neither.
std::string coded_key(std::string_view name) {
    if (name.size() == 3 && name.starts_with("C-")) {
        const char c = name[2];
        // "?" lies below "@", so the subtraction used for the others would not give 127.
        if (c == '?') return "\x7f";
        // Letters count from 1, so "h" gives 8; the range below counts from "@" as 0, so "[" gives
        // 27.
        if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 1));
        if (c >= '@' && c <= '_') return std::string(1, static_cast<char>(c - '@'));
    }
    if (name.size() == 3 && name[0] == 'x') {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(name.data() + 1, name.data() + 3, value, 16);
        // Both digits must be used up: "x4g" parses as 4 but stops early and is refused. A zero
        // byte still makes a string of length 1, so <x00> is not taken for unknown.
        if (error == std::errc{} && end == name.data() + 3) return std::string(1, static_cast<char>(value));
    }
    return {};
}

std::string named_key(std::string_view name) {
    for (const NamedKey& key : named_keys)
        if (key.name == name) return std::string(key.bytes);
    std::string bytes = coded_key(name);
    if (bytes.empty()) throw std::invalid_argument("unknown key <" + std::string(name) + ">");
    return bytes;
}

}  // namespace

std::string key_bytes(std::string_view keys) {
    std::string bytes;
    while (!keys.empty()) {
        const char c = keys.front();
        if (c == '<') {
            const std::size_t close = keys.find('>');
            // A "<" always opens a name, so a literal one has to be written <lt>; a ">" outside a
            // name stands for itself.
            if (close == std::string_view::npos)
                throw std::invalid_argument("unclosed key name: " + std::string(keys));
            bytes += named_key(keys.substr(1, close - 1));
            keys.remove_prefix(close + 1);
            continue;
        }
        if (c != '\n' && c != '\r') bytes += c;
        keys.remove_prefix(1);
    }
    return bytes;
}

}  // namespace vorn::testing
