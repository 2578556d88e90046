// Search: the entities "F" and "N" and the search step they share. The search string is
// text register 0 in the PAD, so it outlives each search and is shared with substitution.
// A step widens one end of the range registers to the start of the nearest occurrence and
// keeps that end's line number, so that the caller moves there with apply_movement, or
// acts on the text in between, as after any other entity. In Latin-1 text letters compare
// folded to capitals, the Latin-1 ones (224..254 to 192..222) like the ASCII ones; in UTF-8
// text whole characters compare folded, also where the forms differ in bytes (ı and I), so
// an occurrence may be longer or shorter than the search string.
//
// The scan for the string's first character runs through the buffer's character search and
// never looks further than the end of a line, nor than a block at a time: each piece is
// searched once for its line end and then for the candidate, and stepping back to the
// piece's start then stays inside the buffer's window. A step back past the window would
// stream the text again from its start.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/characters.h"
#include "core/editor_state.h"
#include "core/text_mode.h"
#include "display/display.h"
#include "terminal/keyboard.h"
#include "movement/movement.h"
#include "movement/scan.h"

namespace vorn {
namespace {

using scan::text;

constexpr std::string_view end_reached = "End of buffer reached";
constexpr std::string_view beginning_reached = "Beginning of buffer reached";

// The first bytes of every form of the search string's first character (one byte when it
// is not a letter; four forms at most): where an occurrence may begin.
struct Candidate {
    std::array<std::uint8_t, 4> bytes{};
    std::size_t count = 0;
    void add(std::uint8_t byte) {
        if (std::find(bytes.begin(), bytes.begin() + count, byte) == bytes.begin() + count && count < bytes.size())
            bytes[count++] = byte;
    }
    bool is(std::uint8_t byte) const { return std::find(bytes.begin(), bytes.begin() + count, byte) != bytes.begin() + count; }
};

// Where a scan stands: the position the next piece begins at (forward) or ends before
// (reverse), and the line number of that position.
struct ScanPoint {
    std::int64_t position;
    std::int64_t line;
};

// The nearest of the candidate's bytes among the characters from .. limit - 1.
std::optional<std::int64_t> first_candidate(const Candidate& c, std::int64_t from, std::int64_t limit) {
    std::optional<std::int64_t> found;
    for (std::size_t i = 0; i < c.count; ++i) {
        seek(text(), from);
        if (find_forward(text(), c.bytes[i], limit)) {
            found = text().position - 1;
            limit = *found;
        }
    }
    return found;
}

// The nearest of the candidate's bytes among the characters from - 1 down to limit.
std::optional<std::int64_t> last_candidate(const Candidate& c, std::int64_t from, std::int64_t limit) {
    std::optional<std::int64_t> found;
    for (std::size_t i = 0; i < c.count; ++i) {
        seek(text(), from);
        if (find_backward(text(), c.bytes[i], limit)) {
            found = text().position;
            limit = *found + 1;
        }
    }
    return found;
}

// The first candidate at or after the scan point, which then holds its line; none up to
// the buffer's end. A piece runs to the end of its line, its newline included.
std::optional<std::int64_t> next_candidate(ScanPoint& scan, const Candidate& c) {
    const std::int64_t end = text().length + 1;
    while (scan.position < end && !interruption_point()) {
        const std::int64_t piece_limit = std::min<std::int64_t>(scan.position + block_size, end);
        seek(text(), scan.position);
        const bool line_ends = find_forward(text(), newline, piece_limit);
        const std::int64_t piece_end = text().position;
        if (const auto found = first_candidate(c, scan.position, piece_end)) return found;
        scan.position = piece_end;
        if (line_ends) ++scan.line;
    }
    return std::nullopt;
}

// The nearest candidate before the scan point, which then holds its line; none down to
// the buffer's start. The newline just before the scan point ends the previous line and is
// searched with that line.
std::optional<std::int64_t> previous_candidate(ScanPoint& scan, const Candidate& c) {
    while (scan.position > 1 && !interruption_point()) {
        seek(text(), scan.position);
        if (prev_char(text()) == newline) --scan.line;
        const std::int64_t piece_limit = std::max<std::int64_t>(scan.position - block_size, 1);
        const std::int64_t piece_start =
            find_backward(text(), newline, piece_limit) ? text().position + 1 : piece_limit;
        if (const auto found = last_candidate(c, scan.position, piece_start)) return found;
        scan.position = piece_start;
    }
    return std::nullopt;
}

// A scan that found nothing: the end it reached, unless it was interrupted.
void end_of_search(std::string_view reached) {
    if (!editor.aborted) show_error(reached);
}

enum class Comparison : std::int8_t { equal, different, cut_off };

Character first_character(std::string_view text_bytes) {
    return decode_character(reinterpret_cast<const std::uint8_t*>(text_bytes.data()), text_bytes.size(),
                            editor.text_mode);
}

// Two characters that search takes for the same: equal in their folded forms (a stray
// byte matches only itself).
bool same_folded(const Character& a, const Character& b) {
    if (a.well_formed != b.well_formed) return false;
    if (a.code == b.code) return true;
    // Two ASCII characters, the common case, fold as ASCII letters do.
    if (a.code < 0x80 && b.code < 0x80)
        return ascii_capital(static_cast<std::int16_t>(a.code)) == ascii_capital(static_cast<std::int16_t>(b.code));
    return folded(a).code == folded(b).code;
}

// In UTF-8 text, the whole search string against the text from the candidate on, one
// character at a time. Equal: the text stands after the occurrence.
Comparison compare_characters(std::string_view searched, std::int64_t candidate) {
    seek(text(), candidate);
    while (!searched.empty()) {
        if (text().position > text().length) return Comparison::cut_off;
        const Character wanted = first_character(searched);
        searched.remove_prefix(static_cast<std::size_t>(wanted.length));
        if (!same_folded(next_character(text()), wanted)) return Comparison::different;
    }
    return Comparison::equal;
}

// The rest of the search string against the text after the candidate, both folded. Never
// reads past the buffer's end: an occurrence that would run beyond it is cut off.
Comparison compare_after(std::string_view searched, std::int64_t candidate) {
    if (utf8_text()) return compare_characters(searched, candidate);
    seek(text(), candidate + 1);
    for (std::size_t i = 1; i < searched.size(); ++i) {
        if (text().position > text().length) return Comparison::cut_off;
        if (capital(next_char(text())) != capital(static_cast<std::uint8_t>(searched[i])))
            return Comparison::different;
    }
    return Comparison::equal;
}

// Forward from range_end: the character there is passed first, so an occurrence under the
// cursor is not found again. Overlapping occurrences are found: a mismatch resumes just
// after its candidate.
void search_forward(std::string_view searched, const Candidate& c) {
    if (editor.movement.range_end > text().length) return show_error(end_reached);
    ScanPoint scan{editor.movement.range_end + 1, editor.movement.range_end_line};
    if (scan::char_at(editor.movement.range_end) == newline) ++scan.line;
    for (;;) {
        const auto candidate = next_candidate(scan, c);
        if (!candidate) return end_of_search(end_reached);
        switch (compare_after(searched, *candidate)) {
            case Comparison::equal:
                editor.movement.range_end = *candidate;
                editor.movement.range_end_line = scan.line;
                editor.movement.entity_index = EntityKind::search;
                return;
            case Comparison::cut_off:
                return show_error(end_reached);
            case Comparison::different:
                scan.position = *candidate + 1;
                if (c.is(newline)) ++scan.line;
                break;
        }
    }
}

// Backward from range_start: only the occurrence's start must lie before it, so the one
// the cursor stands inside is found. An occurrence cut off by the buffer's end simply
// does not match, and earlier candidates are tried.
void search_backward(std::string_view searched, const Candidate& c) {
    if (editor.movement.range_start == 1) return show_error(beginning_reached);
    ScanPoint scan{editor.movement.range_start, editor.movement.range_start_line};
    for (;;) {
        const auto candidate = previous_candidate(scan, c);
        if (!candidate) return end_of_search(beginning_reached);
        if (compare_after(searched, *candidate) == Comparison::equal) {
            editor.movement.range_start = *candidate;
            editor.movement.range_start_line = scan.line;
            editor.movement.entity_index = EntityKind::search;
            return;
        }
        scan.position = *candidate;
    }
}

// What the scan for a candidate looks for.
Candidate candidate_of(std::string_view searched) {
    const auto first = static_cast<std::uint8_t>(searched.front());
    Candidate candidate;
    candidate.add(first);
    if (!utf8_text()) {
        candidate.add(other_case(first));
        return candidate;
    }
    const Character c = first_character(searched);
    if (!c.well_formed) return candidate;
    for (const char32_t form : case_forms(c)) {
        CharacterBytes bytes;
        candidate.add(static_cast<std::uint8_t>(encode_character(form, TextMode::utf8, bytes).front()));
    }
    return candidate;
}

}  // namespace

void search_step() {
    const std::string searched = stored_text(editor.command.text_registers[search_register]);
    if (searched.empty()) return;
    const Candidate c = candidate_of(searched);
    if (scan::forward()) return search_forward(searched, c);
    search_backward(searched, c);
}

std::int64_t found_length() {
    const std::string searched = stored_text(editor.command.text_registers[search_register]);
    const auto length = static_cast<std::int64_t>(searched.size());
    if (!utf8_text() || searched.empty() || editor.position > text().length) return length;
    const std::int64_t found = compare_characters(searched, editor.position) == Comparison::equal
                                   ? text().position - editor.position
                                   : length;
    seek(text(), editor.position);
    return found;
}

// Every step is a check point: with an empty search string a step scans nothing, and a
// count of two thousand million steps must still stop at ^C.
void next_occurrence_entity() {
    for (std::int32_t step = 0; step < editor.entity_count && !editor.aborted && !interruption_point(); ++step)
        search_step();
}

void read_string_into_register(std::string_view prompt, int r) {
    get_argument(prompt);
    if (editor.aborted) return;
    if (!editor.command.argument_text.empty())
        append_stored_text(text_register(r), editor.command.argument_text);
}

void find_string_entity() {
    read_string_into_register("String: ", search_register);
    if (!editor.aborted) next_occurrence_entity();
}

}  // namespace vorn
