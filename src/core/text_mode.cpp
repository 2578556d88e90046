// What a character of the text is, its case forms, class and width. In UTF-8 text the
// classes, case forms and widths are the C library's for a UTF-8 locale.
#include "core/text_mode.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <cwctype>
#include <langinfo.h>
#include <unordered_map>
#include <wchar.h>

#include "core/characters.h"
#include "core/editor_state.h"

namespace vorn {
namespace {

constexpr bool is_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length a lead byte announces, and the smallest code that length may carry (a
// smaller one is an overlong form); 0 for a byte that starts no sequence.
struct LeadForm {
    std::int16_t length;
    char32_t smallest;
    char32_t bits;  // the code bits the lead byte carries
};

constexpr LeadForm lead_form(std::uint8_t byte) {
    if (byte < 0x80) return {1, 0, byte};
    if ((byte & 0xE0) == 0xC0) return {2, 0x80, static_cast<char32_t>(byte & 0x1F)};
    if ((byte & 0xF0) == 0xE0) return {3, 0x800, static_cast<char32_t>(byte & 0x0F)};
    if ((byte & 0xF8) == 0xF0) return {4, 0x10000, static_cast<char32_t>(byte & 0x07)};
    return {0, 0, 0};
}

constexpr Character stray(std::uint8_t byte) { return {byte, 1, false}; }

}  // namespace

bool utf8_text() { return editor.text_mode == TextMode::utf8; }

namespace {

bool is_utf8_codeset() {
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

Character well_formed_character(char32_t code) {
    CharacterBytes bytes;
    return {code, static_cast<std::int16_t>(encode_character(code, TextMode::utf8, bytes).size()), true};
}

// The character of the same class with another code; a code whose UTF-8 form has another
// length keeps the class's own length accounting right.
Character with_code(const Character& c, char32_t code) { return code == c.code ? c : well_formed_character(code); }

// No code from here on has another case form.
constexpr char32_t past_cased_codes = 0x20000;

// For each folded form, the other characters that fold to it (no more than three: i has
// I, ı and İ), from the UTF-8 locale's case forms; made at the first search for one.
using FoldedForms = std::unordered_map<char32_t, std::vector<char32_t>>;
const FoldedForms& characters_by_folded_form() {
    static const FoldedForms forms = [] {
        FoldedForms made;
        for (char32_t code = 0; code < past_cased_codes; ++code) {
            if (code >= 0xD800 && code <= 0xDFFF) continue;
            const char32_t form = folded(well_formed_character(code)).code;
            if (form != code) made[form].push_back(code);
        }
        return made;
    }();
    return forms;
}

}  // namespace

Character decode_character(const std::uint8_t* bytes, std::size_t available, TextMode mode) {
    const std::uint8_t lead = bytes[0];
    if (mode == TextMode::latin1 || lead < 0x80) return {lead, 1, true};
    const LeadForm form = lead_form(lead);
    if (form.length < 2 || static_cast<std::size_t>(form.length) > available) return stray(lead);
    char32_t code = form.bits;
    for (std::int16_t i = 1; i < form.length; ++i) {
        if (!is_continuation(bytes[i])) return stray(lead);
        code = code << 6 | (bytes[i] & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < form.smallest || code > 0x10FFFF || surrogate) return stray(lead);
    return {code, form.length, true};
}

Character last_character(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t size = text.size();
    // The earliest start within a sequence's reach whose character ends the text.
    for (std::size_t back = std::min<std::size_t>(size, longest_character); back > 1; --back) {
        const Character c = decode_character(bytes + size - back, back, editor.text_mode);
        if (c.well_formed && static_cast<std::size_t>(c.length) == back) return c;
    }
    return decode_character(bytes + size - 1, 1, editor.text_mode);
}

std::int16_t utf8_sequence_length(std::uint8_t lead) {
    const std::int16_t length = lead_form(lead).length;
    return length == 0 ? 1 : length;
}

std::string_view encode_character(char32_t code, TextMode mode, CharacterBytes& bytes) {
    const auto put = [&](std::size_t i, char32_t value) { bytes[i] = static_cast<char>(value); };
    if (mode == TextMode::latin1 || code < 0x80) {
        put(0, code);
        return {bytes.data(), 1};
    }
    if (code < 0x800) {
        put(0, 0xC0 | code >> 6);
        put(1, 0x80 | (code & 0x3F));
        return {bytes.data(), 2};
    }
    if (code < 0x10000) {
        put(0, 0xE0 | code >> 12);
        put(1, 0x80 | (code >> 6 & 0x3F));
        put(2, 0x80 | (code & 0x3F));
        return {bytes.data(), 3};
    }
    put(0, 0xF0 | code >> 18);
    put(1, 0x80 | (code >> 12 & 0x3F));
    put(2, 0x80 | (code >> 6 & 0x3F));
    put(3, 0x80 | (code & 0x3F));
    return {bytes.data(), 4};
}

std::string_view character_bytes(const Character& c, TextMode mode, CharacterBytes& bytes) {
    if (!c.well_formed) return encode_character(c.code, TextMode::latin1, bytes);
    return encode_character(c.code, mode, bytes);
}

void set_text_mode(TextMode mode) {
    editor.text_mode = mode;
    if (mode != TextMode::utf8) return;
    if (std::setlocale(LC_CTYPE, "") != nullptr && is_utf8_codeset()) return;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "C.utf8");
}

bool is_letter_or_digit(const Character& c) {
    if (!utf8_text()) return c.code >= 192 && c.code <= 254;
    return c.well_formed && c.code >= 0x80 && std::iswalnum(static_cast<wint_t>(c.code)) != 0;
}

Character upper_case(const Character& c) {
    if (!utf8_text() || c.code < 0x80) return {capital(static_cast<std::int16_t>(c.code)), 1, c.well_formed};
    if (!c.well_formed) return c;
    return with_code(c, static_cast<char32_t>(std::towupper(static_cast<wint_t>(c.code))));
}

Character lower_case(const Character& c) {
    if (!utf8_text() || c.code < 0x80) {
        const auto code = static_cast<std::int16_t>(c.code);
        return {is_capital_letter(code) ? other_case(code) : c.code, 1, c.well_formed};
    }
    if (!c.well_formed) return c;
    return with_code(c, static_cast<char32_t>(std::towlower(static_cast<wint_t>(c.code))));
}

Character folded(const Character& c) { return lower_case(upper_case(c)); }

std::vector<char32_t> case_forms(const Character& c) {
    const Character form = folded(c);
    std::vector<char32_t> forms{form.code};
    if (!utf8_text() || !c.well_formed) {
        if (const char32_t upper = upper_case(c).code; upper != form.code) forms.push_back(upper);
        return forms;
    }
    const FoldedForms& others = characters_by_folded_form();
    if (const auto found = others.find(form.code); found != others.end())
        forms.insert(forms.end(), found->second.begin(), found->second.end());
    return forms;
}

std::int16_t character_cells(const Character& c) {
    if (c.code < 0x80 || !utf8_text()) {
        const bool shown = (c.code >= 32 && c.code <= 126) || (c.code >= 161 && c.code <= 254);
        return shown ? 1 : -1;
    }
    if (!c.well_formed) return -1;
    return static_cast<std::int16_t>(::wcwidth(static_cast<wchar_t>(c.code)));
}

bool is_combining_mark(const Character& c) {
    return c.well_formed && c.code >= 0x300 && utf8_text() && character_cells(c) == 0;
}

}  // namespace vorn
