// The character scanner: every UTF-8 length and every way a sequence can be ill-formed,
// read from a plain byte string and from the text store across its block boundaries, its
// window's edges and a spill file, forwards and backwards, each byte kept.
#include <string>
#include <vector>

#include "buffer/characters.h"
#include "buffer_fixture.h"

namespace vorn::buffer_test {
namespace {

// One character as a scan must report it. Every byte of the text belongs to exactly one entry, so
// the lengths in a list add up to the number of bytes scanned.
struct Expected {
    char32_t code;
    std::int16_t length;
    bool well_formed;
};

struct ScanCase {
    const char* name;
    std::string bytes;
    std::vector<Expected> characters;
};

// A byte that belongs to no valid sequence keeps its own value as the code. A lone E9 and the pair
// C3 A9 therefore share the code E9, and only the length and the flag tell them apart.
Expected stray(unsigned char byte) { return {byte, 1, false}; }

// The cases sit in pairs around the limits of the encoding: ED 9F BF is D7FF, the last code before
// the surrogates, while ED A0 80 would be D800 and falls apart into three strays. A bad lead gives
// up only itself and the scan goes on at the very next byte, so E2 E2 82 AC is one stray E2
// followed by the whole character 20AC.
const std::vector<ScanCase> utf8_cases = {
    {"ascii", "a", {{'a', 1, true}}},
    {"two bytes", "\xC3\xA9", {{0xE9, 2, true}}},
    {"smallest two", "\xC2\x80", {{0x80, 2, true}}},
    {"three bytes", "\xE2\x82\xAC", {{0x20AC, 3, true}}},
    {"largest three", "\xEF\xBF\xBF", {{0xFFFF, 3, true}}},
    {"four bytes", "\xF0\x9F\x98\x80", {{0x1F600, 4, true}}},
    {"largest code", "\xF4\x8F\xBF\xBF", {{0x10FFFF, 4, true}}},
    {"overlong two", "\xC0\xAF", {stray(0xC0), stray(0xAF)}},
    {"overlong two C1", "\xC1\xBF", {stray(0xC1), stray(0xBF)}},
    {"overlong three", "\xE0\x80\xAF", {stray(0xE0), stray(0x80), stray(0xAF)}},
    {"overlong four", "\xF0\x8F\xBF\xBF", {stray(0xF0), stray(0x8F), stray(0xBF), stray(0xBF)}},
    {"surrogate low end", "\xED\xA0\x80", {stray(0xED), stray(0xA0), stray(0x80)}},
    {"surrogate high end", "\xED\xBF\xBF", {stray(0xED), stray(0xBF), stray(0xBF)}},
    {"before surrogates", "\xED\x9F\xBF", {{0xD7FF, 3, true}}},
    {"past the last code", "\xF4\x90\x80\x80", {stray(0xF4), stray(0x90), stray(0x80), stray(0x80)}},
    {"five-byte lead", "\xF8\x88\x80\x80\x80", {stray(0xF8), stray(0x88), stray(0x80), stray(0x80), stray(0x80)}},
    {"lone continuation", "a\x80z", {{'a', 1, true}, stray(0x80), {'z', 1, true}}},
    {"Latin-1 byte", "caf\xE9!", {{'c', 1, true}, {'a', 1, true}, {'f', 1, true}, stray(0xE9), {'!', 1, true}}},
    {"lead then ascii", "\xE2\x82x", {stray(0xE2), stray(0x82), {'x', 1, true}}},
    {"truncated at end", "\xF0\x9F\x98", {stray(0xF0), stray(0x9F), stray(0x98)}},
    {"extra continuation", "\xC3\xA9\xA9", {{0xE9, 2, true}, stray(0xA9)}},
    {"lead before sequence", "\xE2\xE2\x82\xAC", {stray(0xE2), {0x20AC, 3, true}}},
    {"byte FF", "\xFF\xFE", {stray(0xFF), stray(0xFE)}},
};

std::vector<Expected> decoded(const std::string& bytes, TextMode mode) {
    std::vector<Expected> out;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (std::size_t at = 0; at < bytes.size();) {
        // The count of bytes left goes along with the pointer, which is how F0 9F 98 at the end of
        // the string is known to be truncated.
        const Character c = decode_character(data + at, bytes.size() - at, mode);
        out.push_back({c.code, c.length, c.well_formed});
        // The loop relies on a length of at least 1, for strays too; a length of 0 would never end
        // it.
        at += static_cast<std::size_t>(c.length);
    }
    return out;
}

// Declared in the namespace of Expected so that the comparison of whole vectors in EXPECT_EQ finds
// it by argument-dependent lookup.
bool operator==(const Expected& a, const Expected& b) {
    return a.code == b.code && a.length == b.length && a.well_formed == b.well_formed;
}
// GoogleTest picks this up by its name for failure messages. The code is printed as a decimal
// number, since a char32_t has no readable form on a narrow stream.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << "{" << static_cast<std::uint32_t>(e.code) << "," << e.length << (e.well_formed ? "" : ",stray") << "}";
}

// The text's characters read with next_character from position 1, and with
// prev_character from the end, reversed; both must give the same list.
std::vector<Expected> forwards(TextBuffer& b) {
    std::vector<Expected> out;
    seek(b, 1);
    // Positions count from 1, so length + 1 is the place after the last character and an empty
    // buffer gives an empty list.
    while (b.position <= b.length) {
        const std::int64_t before = b.position;
        const Character c = next_character(b);
        // The position must move by exactly the length reported, or the next read would start
        // inside a character or skip bytes.
        EXPECT_EQ(b.position, before + c.length);
        out.push_back({c.code, c.length, c.well_formed});
    }
    return out;
}

std::vector<Expected> backwards(TextBuffer& b) {
    std::vector<Expected> out;
    seek(b, b.length + 1);
    while (b.position > 1) {
        const std::int64_t before = b.position;
        const Character c = prev_character(b);
        EXPECT_EQ(b.position, before - c.length);
        // Each character goes in at the front, which puts the list in text order and lets it be
        // compared with the same expectation as the forward scan.
        out.insert(out.begin(), {c.code, c.length, c.well_formed});
    }
    return out;
}

TEST(CharacterDecoding, EveryLengthAndEveryIllFormedSequence) {
    for (const ScanCase& c : utf8_cases) {
        EXPECT_EQ(decoded(c.bytes, TextMode::utf8), c.characters) << c.name;
        std::string joined;
        // The way back: each expected character is turned into bytes again. Code E9 has to become
        // the single byte E9 when it is stray but C3 A9 when it is well formed, so the length and
        // the flag are passed along with the code.
        for (const Expected& e : c.characters) {
            CharacterBytes bytes;
            joined += character_bytes({e.code, e.length, e.well_formed}, TextMode::utf8, bytes);
        }
        EXPECT_EQ(joined, c.bytes) << c.name << ": each byte kept";
    }
}

// The first two bytes would be a single é in UTF-8. Here each byte is a character of its own, and
// even 80 and FF count as well formed.
TEST(CharacterDecoding, LatinOneTextIsOneByteACharacter) {
    const std::string bytes = "\xC3\xA9\x80\xFF";
    EXPECT_EQ(decoded(bytes, TextMode::latin1),
              (std::vector<Expected>{{0xC3, 1, true}, {0xA9, 1, true}, {0x80, 1, true}, {0xFF, 1, true}}));
}

class CharacterScanning : public StoreTest {
protected:
    // Unlike decode_character, next_character and prev_character are given no mode, so it is set
    // here before each test.
    void SetUp() override {
        StoreTest::SetUp();
        set_text_mode(TextMode::utf8);
    }
};

// Going backwards is the harder direction, because a sequence is met at its last byte. In C3 A9 A9
// the final A9 must come out as a stray before C3 A9 is read as one character.
TEST_F(CharacterScanning, EveryCaseReadsTheSameInTheStoreBothWays) {
    for (const ScanCase& c : utf8_cases) {
        empty_buffer(main_buffers[0]);
        load(main_buffers[0], c.bytes);
        EXPECT_EQ(forwards(main_buffers[0]), c.characters) << c.name;
        EXPECT_EQ(backwards(main_buffers[0]), c.characters) << c.name;
    }
}

// Text with the case's bytes placed so that they straddle position 1024/1025, the boundary
// of the first two blocks, at every split; read in pages and again from a spill file.
std::string straddling(const std::string& bytes, std::size_t split) {
    // With a split of 2, 1022 filler bytes put the first two bytes of the case at positions 1023
    // and 1024, and the rest opens the second block.
    return std::string(block_size - split, 'x') + bytes + std::string(2 * block_size, 'y');
}

// Mirrors straddling: one entry for each filler byte, with the case's own characters unchanged
// between them, since a block boundary must not alter how they are read.
std::vector<Expected> expected_straddling(const ScanCase& c, std::size_t split) {
    std::vector<Expected> out(block_size - split, Expected{'x', 1, true});
    out.insert(out.end(), c.characters.begin(), c.characters.end());
    out.insert(out.end(), 2 * block_size, Expected{'y', 1, true});
    return out;
}

TEST_F(CharacterScanning, ACharacterSplitAcrossTwoBlocksReadsWhole) {
    for (const bool spilled : {false, true}) {
        for (const ScanCase& c : utf8_cases) {
            // Every split leaves at least one byte on either side of the boundary, so a case of a
            // single byte is passed over.
            for (std::size_t split = 1; split < c.bytes.size(); ++split) {
                empty_buffer(main_buffers[0]);
                // The budget has to be set before the load, because that is when the text either
                // stays in pages or goes to the spill file; input_spilled then proves that the
                // second round took the other path.
                set_page_budget(spilled ? budget_of_pages(0) : ample_budget);
                load(main_buffers[0], straddling(c.bytes, split));
                if (spilled) {
                    EXPECT_TRUE(main_buffers[0].input_spilled) << c.name;
                }
                const auto expected = expected_straddling(c, split);
                EXPECT_EQ(forwards(main_buffers[0]), expected) << c.name << " split " << split;
                EXPECT_EQ(backwards(main_buffers[0]), expected) << c.name << " split " << split;
                EXPECT_SOUND(main_buffers[0]);
            }
        }
    }
}

// The characters start at positions 1, 2, 4, 7, 11 (the stray 80) and 12, and the length is 12.
// The result is the number of characters really passed, positive in both directions: asked for 10
// from position 11, only the stray and the z are left, so it is 2.
TEST_F(CharacterScanning, StepsCountCharactersAndStopAtTheEnds) {
    load(main_buffers[0], "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80z");
    TextBuffer& b = main_buffers[0];
    seek(b, 1);
    EXPECT_EQ(step_characters(b, 4, +1), 4);
    EXPECT_EQ(b.position, 11);  // after a, é, €, 😀
    EXPECT_EQ(step_characters(b, 10, +1), 2);
    EXPECT_EQ(b.position, b.length + 1);
    EXPECT_EQ(step_characters(b, 3, -1), 3);
    EXPECT_EQ(b.position, 7);  // before 😀
    EXPECT_EQ(step_characters(b, 10, -1), 3);
    EXPECT_EQ(b.position, 1);
}

TEST_F(CharacterScanning, CaseFormsAndClasses) {
    // Decodes only the first character of the string, whose length is taken up to the terminating
    // zero.
    const auto of = [](const char* bytes) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes);
        return decode_character(data, std::char_traits<char>::length(bytes), TextMode::utf8);
    };
    EXPECT_EQ(upper_case(of("\xC3\xA9")).code, 0xC9u);        // é -> É
    EXPECT_EQ(lower_case(of("\xC3\x89")).code, 0xE9u);        // É -> é
    EXPECT_EQ(upper_case(of("\xD0\xB4")).code, 0x414u);       // д -> Д
    // The case form is a complete character with a length of its own: C4 B1 takes two bytes, its
    // capital one. Code that replaces text must use the new length, not the old.
    EXPECT_EQ(upper_case(of("\xC4\xB1")).code, 'I');          // ı -> I, one byte shorter
    EXPECT_EQ(upper_case(of("\xC4\xB1")).length, 1);
    EXPECT_EQ(upper_case(of("\xE6\x97\xA5")).code, 0x65E5u);  // 日 has no case
    EXPECT_TRUE(is_letter_or_digit(of("\xE6\x97\xA5")));
    EXPECT_TRUE(is_letter_or_digit(of("\xD9\xA3")));          // Arabic-Indic digit three
    EXPECT_FALSE(is_letter_or_digit(of("\xE2\x80\x94")));     // em dash
    EXPECT_FALSE(is_letter_or_digit(of("\xE9")));             // a stray byte
    EXPECT_EQ(character_cells(of("\xE6\x97\xA5")), 2);
    EXPECT_EQ(character_cells(of("\xF0\x9F\x98\x80")), 2);
    // Zero cells and -1 are different answers: a combining mark is a valid character that takes no
    // column, whereas -1 is given for a control character or a stray byte.
    EXPECT_EQ(character_cells(of("\xCC\x81")), 0);            // combining acute
    EXPECT_EQ(character_cells(of("\xC3\xA9")), 1);
    EXPECT_EQ(character_cells(of("\xC2\x85")), -1);           // a C1 control
    EXPECT_EQ(character_cells(of("\xE9")), -1);
}

}  // namespace
}  // namespace vorn::buffer_test
