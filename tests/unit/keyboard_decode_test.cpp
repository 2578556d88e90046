// decode_key against the fake keyboard, which hands out one byte per read: each key
// sequence must give its key and consume exactly its own bytes, and each undefined
// sequence must be dropped whole with one "Undefined escape sequence".
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <cstdint>
#include <string>
#include <string_view>

#include "command/command.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editor_reset.h"
#include "fake_platform.h"
#include "terminal/keyboard.h"

namespace vorn {
namespace {

struct DecodeCase {
    std::string_view bytes;
    KeyCode expected;
};

// Every sequence the keyboard defines, and character keys at the edges of the byte range.
constexpr DecodeCase defined_cases[] = {
    {"a", 97}, {"\xc8", 200}, {std::string_view("\0", 1), 0}, {"\r", 13}, {"\x7f", 127},
    {"\xff", 255}, {"O", 79}, {"[", 91}, {"\x1b\x1b", 27},
    {"\x1b[10~", 256}, {"\x1b[14~", 260}, {"\x1b[17~", 262}, {"\x1b[18~", 263},
    {"\x1b[19~", 264}, {"\x1b[20~", 265}, {"\x1b[21~", 266}, {"\x1b[23~", 267},
    {"\x1b[24~", 268}, {"\x1b[25~", 269}, {"\x1b[26~", 270}, {"\x1b[28~", 271},
    {"\x1b[29~", 272}, {"\x1b[31~", 273}, {"\x1b[32~", 274}, {"\x1b[33~", 275},
    {"\x1b[34~", 276},
    {"\x1b[1~", 277}, {"\x1b[2~", 278}, {"\x1b[3~", 279}, {"\x1b[4~", 280},
    {"\x1b[5~", 281}, {"\x1b[6~", 282},
    {"\x1b[A", 283}, {"\x1bOA", 283}, {"\x1b[D", 284}, {"\x1bOD", 284},
    {"\x1b[B", 285}, {"\x1bOB", 285}, {"\x1b[C", 286}, {"\x1bOC", 286},
    {"\x1bOp", 287}, {"\x1bOq", 288}, {"\x1bOr", 289}, {"\x1bOs", 290}, {"\x1bOt", 291},
    {"\x1bOu", 292}, {"\x1bOv", 293}, {"\x1bOw", 294}, {"\x1bOx", 295}, {"\x1bOy", 296},
    {"\x1bOl", 297}, {"\x1bOm", 298}, {"\x1bOn", 299},
    {"\x1bOP", 300}, {"\x1bOQ", 301}, {"\x1bOR", 302}, {"\x1bOS", 303}, {"\x1bOM", 304},
};

// What xterm, VTE, tmux and the Linux console send for Home, End, F5 and F1 to F5.
constexpr DecodeCase compatibility_cases[] = {
    {"\x1b[H", 277}, {"\x1bOH", 277}, {"\x1b[F", 280}, {"\x1bOF", 280},
    {"\x1b[15~", 261},
    {"\x1b[[A", 257}, {"\x1b[[B", 258}, {"\x1b[[C", 259}, {"\x1b[[D", 260}, {"\x1b[[E", 261},
};

// Each of these is one undefined sequence, all of whose bytes are dropped.
constexpr std::string_view undefined_sequences[] = {
    "\x1bx", "\x1bo", "\x1b\xc8", "\x1b\r", "\x1b ",   // ESC and no introducer
    "\x1b[11~", "\x1b[12~", "\x1b[13~",                // gaps among the function keys
    "\x1b[22~", "\x1b[27~", "\x1b[30~", "\x1b[35~", "\x1b[16~", "\x1b[44~",
    "\x1b[7~", "\x1b[0~", "\x1b[100~", "\x1b[1000000000000000000000000000000~",
    "\x1b[1X", "\x1b[10X", "\x1b[a", "\x1b[Z", "\x1b[~", "\x1b[E", "\x1b[P",
    "\x1b[1;5C", "\x1b[1;2A", "\x1b[15;2~", "\x1b[3;5~",   // modified keys
    "\x1b[ q", "\x1b[?1h",                                 // intermediate and private bytes
    "\x1b[[F", "\x1b[[a", "\x1b[[1~",                      // beyond the console's F1 to F5
    "\x1b[\x1b", "\x1b[1\r", "\x1b[2\x7f", "\x1b[[\x1b",   // a control character ends it
    "\x1bOa", "\x1bOz", "\x1bOo", "\x1bOE", "\x1bO~", "\x1bO\x1b", "\x1bO ",
    "\x1bO2P", "\x1bO1;5A", "\x1bO5p",                     // modified keypad keys
};

std::string message_line() {
    const ScreenRow& row = editor.terminal.screen.characters[message_row()];
    std::string text(row.begin(), row.begin() + editor.terminal.screen_width);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class DecodeKey : public ::testing::Test {
protected:
    void SetUp() override {
        vorn::testing::reset_editor();
    }

    // Types the case followed by "x": the key must come out, then "x", with no error
    // and nothing left over, so the case consumed exactly its own bytes.
    void expect_key(const DecodeCase& c) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        fake_platform::type(c.bytes);
        fake_platform::type("x");
        EXPECT_EQ(decode_key(), c.expected);
        EXPECT_EQ(fake_platform::unread_key_bytes(), 1u);
        EXPECT_EQ(decode_key(), 'x');
        EXPECT_FALSE(editor.message_pending);
        EXPECT_EQ(message_line(), "");
    }
};

TEST_F(DecodeKey, TurnsEachDefinedSequenceIntoItsKey) {
    for (const DecodeCase& c : defined_cases) expect_key(c);
}

TEST_F(DecodeKey, TakesTheFormsOfTodaysTerminals) {
    for (const DecodeCase& c : compatibility_cases) expect_key(c);
}

TEST_F(DecodeKey, ReachesEveryFunctionKeyNumber) {
    bool reached[function_key_count] = {};
    for (const auto& cases : {std::span<const DecodeCase>(defined_cases), std::span<const DecodeCase>(compatibility_cases)})
        for (const DecodeCase& c : cases)
            if (is_function_key(c.expected)) reached[c.expected - function_key_base] = true;
    EXPECT_TRUE(std::ranges::all_of(reached, [](bool r) { return r; }));
    EXPECT_EQ(function_key(prefix_key_number), 300);
}

TEST_F(DecodeKey, DropsAnUndefinedSequenceWholeWithOneError) {
    for (const std::string_view sequence : undefined_sequences) {
        SCOPED_TRACE(::testing::PrintToString(std::string(sequence)));
        editor = {};
        fake_platform::take_output();
        fake_platform::type(sequence);
        fake_platform::type("x");
        // The key after the sequence comes out: the sequence took all of its bytes and
        // not one more.
        EXPECT_EQ(decode_key(), 'x');
        EXPECT_EQ(fake_platform::unread_key_bytes(), 0u);
        EXPECT_EQ(message_line(), "Undefined escape sequence");
        EXPECT_TRUE(editor.message_pending);
        // The error does not abort what the next key starts.
        EXPECT_FALSE(editor.aborted);
        const std::string output = fake_platform::take_output();
        EXPECT_EQ(std::ranges::count(output, '\a'), 1);
    }
}

TEST_F(DecodeKey, ReportsEachOfTwoUndefinedSequencesInARow) {
    fake_platform::type("\x1b[11~\x1bOa\x1b[C");
    EXPECT_EQ(decode_key(), 286);
    EXPECT_EQ(fake_platform::unread_key_bytes(), 0u);
    EXPECT_EQ(std::ranges::count(fake_platform::take_output(), '\a'), 2);
}

TEST_F(DecodeKey, ClearsTheAbortFlagOfAnEarlierError) {
    editor.aborted = true;
    fake_platform::type("a");
    EXPECT_EQ(decode_key(), 'a');
    EXPECT_FALSE(editor.aborted);
}

}  // namespace
}  // namespace vorn
