// Key dispatch with typed bytes: printable keys insert themselves, counts after the prefix
// key, the four key tables, definitions that wait for a continuation key, and what
// read_key does around the key it reads.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "command/command.h"
#include "dispatch/dispatch.h"
#include "movement_fixture.h"

namespace vorn::movement_test {
namespace {

constexpr std::string_view prefix = "\x1bOP";
constexpr std::string_view right_arrow = "\x1b[C";   // function key 30
constexpr std::string_view f16 = "\x1b[29~";         // function key 16

// Tests type raw bytes into fake_platform, then handle them through handle_all(), handle_key() or
// read_key(), and look at the text, the cursor, the message row or the bytes sent.
class Dispatch : public MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        // Thirty-six characters on one line, room for the longest move asked for below (12
        // characters, to position 13). The cursor starts at 1, which inserted() relies on.
        load("0123456789abcdefghijklmnopqrstuvwxyz", 1);
    }
    // Handles every typed key; COM is empty after each.
    static void handle_all() {
        while (key_waiting()) {  // also the keys a check point read ahead
            handle_key();
            // Holds after an error too: a definition cut short by an unprogrammed continuation
            // must leave nothing behind for the next key.
            EXPECT_EQ(com_buffer.length, 0);
        }
    }
    static void define(StoredText& entry, std::string_view definition) {
        append_stored_text(entry, definition);
    }
    // Positions count from 1, so position - 1 characters stand before the cursor: after "yyy" it
    // is at 4 and the first three are returned. This is the typed text only if typing began at
    // position 1.
    static std::string inserted() { return contents().substr(0, static_cast<std::size_t>(editor.position - 1)); }
};

struct CountCase {
    std::string_view name;
    std::string keys;
    std::string_view inserted;  // before the cursor, where the text was typed
    std::string_view message;   // row 24 afterwards
};

TEST_F(Dispatch, PrintableKeysAndCounts) {
    const std::string p(prefix);
    // A literal is split after \x7f where a digit follows, because a hex escape takes in every hex
    // digit after it. In "12", DEL, "3" the count goes 12, 1, 13. Of the eleven nines only nine
    // are kept, as a tenth would pass 2147483647; eight DELs then leave a single 9, hence nine
    // v's.
    const CountCase cases[] = {
        {"a printable key inserts itself", "ab", "ab", ""},
        {"a count of 12", p + "12x", "xxxxxxxxxxxx", ""},
        {"the prefix key twice is the prefix key", p + p + "3y", "yyy", ""},
        {"a count of 0 inserts nothing", p + "0z", "", ""},
        {"DEL takes back a digit", p + "12\x7f" "3q", "qqqqqqqqqqqqq", ""},
        {"DEL at column 1 does nothing", p + "1\x7f\x7f" "2r", "rr", ""},
        {"^U abandons the count", p + "12\x15s", "s", ""},
        {"^U and a fresh count", p + "9\x15" + p + "2t", "tt", ""},
        {"a prefixed digit during the count is a digit", p + "1" + p + "1u", "uuuuuuuuuuu", ""},
        {"high codes insert themselves", "\xe9\xa1\xff", "\xe9\xa1\xff", ""},
        {"a count past 2147483647 stops growing", p + "99999999999" + "\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f" "v",
         "vvvvvvvvv", ""},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        // Each case needs its own fresh text with the cursor at 1, or inserted() would also return
        // what earlier cases typed.
        SetUp();
        fake_platform::type(c.keys);
        handle_all();
        EXPECT_EQ(inserted(), c.inserted);
        // Expected for the count of 0 as well, although that case puts nothing into the text.
        EXPECT_TRUE(editor.buffers[0].modified);
        EXPECT_EQ(message_line(), c.message);
        EXPECT_FALSE(editor.aborted);
        TearDown();
    }
}

struct KeyCase {
    std::string_view name;
    std::string keys;
    std::int64_t position;       // the cursor afterwards, from position 1
    std::string_view message;
};

// The counts in the definitions differ so that the final position tells which table entry ran:
// from position 1, F[30] ends at 2, GF[30] at 3, A[1] at 4, A[127] at 5, A[133] at 6 and GA['A']
// at 7.
TEST_F(Dispatch, DefinitionsFromTheFourTables) {
    const std::string p(prefix);
    define(editor.command.keys_f[30], "@C.");
    define(editor.command.keys_gf[30], "2@C.");
    define(editor.command.keys_a[1], "3@C.");
    define(editor.command.keys_a[127], "4@C.");
    define(editor.command.keys_a[133], "5@C.");    // never given by the key file; still looked up
    define(editor.command.keys_ga['A'], "6@C.");
    define(editor.command.keys_ga['b'], "7@C.");   // lower case is never reached after the prefix
    // The continuation's own definition is joined to this one: F16 then "w" runs "2@C." and ends
    // at 3. That also shows a count of 1 being left out, since "12@C." would end at 13.
    define(editor.command.keys_f[16], "2");         // waits for a continuation key
    define(editor.command.keys_a['w'], "@C.");     // reachable only as a continuation
    define(editor.command.keys_ga['5'], "@C.");
    const KeyCase cases[] = {
        {"a function key", std::string(right_arrow), 2, ""},
        {"a count is written before the definition", p + "12" + std::string(right_arrow), 13, ""},
        {"a count of 1 is not written", p + "1" + std::string(f16) + "w", 3, ""},
        {"prefix and a function key use GF", p + std::string(right_arrow), 3, ""},
        {"a control character uses A", "\x01", 4, ""},
        {"DEL uses A", "\x7f", 5, ""},
        {"a code 128..160 uses A", "\x85", 6, ""},
        {"prefix and a lower-case letter use GA of the upper-case one", p + "a", 7, ""},
        {"prefix and B use GA of B", p + "B", 1, "Unprogrammed Key"},
        {"a printable continuation is looked up in A", std::string(f16) + "w", 3, ""},
        {"a prefixed digit as continuation is looked up in GA", std::string(f16) + p + "5", 3, ""},
        {"an unprogrammed continuation runs neither", std::string(f16) + "x", 1, "Unprogrammed Key"},
        {"an unprogrammed key", "\x02", 1, "Unprogrammed Key"},
        {"an unprogrammed code above 160 cannot be: it inserts", "\xa1", 2, ""},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        // Only the cursor is put back, because a new SetUp() would come after the definitions made
        // above. The text stays the same until the last case, the one that inserts a character.
        editor.position = 1;
        editor.line_number = 1;
        editor.terminal.cursor_col = 1;
        fake_platform::type(c.keys);
        handle_all();
        EXPECT_EQ(editor.position, c.position);
        EXPECT_EQ(message_line(), c.message);
        // Nothing here clears the flag between cases, so a case that follows an unprogrammed key
        // also checks that reading its own key removed the old error.
        EXPECT_EQ(editor.aborted, c.message == "Unprogrammed Key");
        if (c.keys == "\xa1") {
            EXPECT_EQ(contents()[0], '\xa1');
        }
    }
}

TEST_F(Dispatch, AnErrorStaysUntilTheNextKeyIsRead) {
    fake_platform::type("\x02");
    handle_key();
    EXPECT_EQ(message_line(), "Unprogrammed Key");
    EXPECT_TRUE(editor.message_pending);
    // The bell may be sent already or still be waiting in the editor's output, so bytes are taken
    // both with and without a flush. C++ does not fix which operand of + runs first, but a search
    // for one byte succeeds in either order.
    const std::string bytes = fake_platform::take_output() + (flush_output(), fake_platform::take_output());
    EXPECT_NE(bytes.find('\a'), std::string::npos);
    fake_platform::type("k");
    handle_key();
    EXPECT_FALSE(editor.aborted);
    EXPECT_FALSE(editor.message_pending);
    EXPECT_EQ(message_line(), "");
    EXPECT_EQ(inserted(), "k");
}

TEST_F(Dispatch, ReadKeyGivesFunctionKeyNumbers) {
    // The value alone is ambiguous: 30 can be a function key's number or a character code, and
    // function_key tells them apart. The prefix key is not returned as a key; it shows only in
    // prefixed, which stays true when it is typed twice.
    struct ReadCase {
        std::string keys;
        std::int16_t value;
        bool function_key;
        bool prefixed;
    };
    const ReadCase cases[] = {
        {"a", 'a', false, false},
        {std::string(right_arrow), 30, true, false},
        {std::string(prefix) + "a", 'a', false, true},
        {std::string(prefix) + std::string(prefix) + "\x1bOM", 48, true, true},
        {"\x1b\x1b", 27, false, false},
        {std::string(prefix) + ",", ',', false, true},  // "," is no prefix key
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        // Both fields start with values that read_key() must replace; left at 0 and false, they
        // would pass even if it never touched them.
        editor.buffer.working_count = 3;
        editor.command.prefixed = true;
        fake_platform::type(c.keys);
        EXPECT_EQ(read_key(), c.value);
        EXPECT_EQ(editor.command.function_key, c.function_key);
        EXPECT_EQ(editor.command.prefixed, c.prefixed);
        EXPECT_EQ(editor.buffer.working_count, 0);
        // A whole escape sequence counts as one key, so no byte of it may be left to be read as
        // the next one.
        EXPECT_EQ(fake_platform::unread_key_bytes(), 0u);
    }
}

TEST_F(Dispatch, StatusWaitsWhileKeysAreWaiting) {
    // Drawn while the buffer is still unmodified, so the blank checked below proves that the flag
    // set next has not reached the screen.
    show_status();
    editor.buffers[0].modified = true;
    fake_platform::type("a");
    read_key();
    EXPECT_EQ(editor.terminal.screen.characters[1][0], ' ');  // typed ahead: not refreshed
    // Nothing waiting: the status line is brought up to date before the wait (the fake
    // keyboard then ends the test's program, having no key to give).
    EXPECT_THROW(read_key(), fake_platform::ProgramExit);
    EXPECT_EQ(editor.terminal.screen.characters[1][0], '*');
}

TEST_F(Dispatch, TheTerminalCursorGoesToTheTextCursor) {
    // Empties the pending output first, since the comparisons below are with the exact bytes sent.
    flush_output();
    fake_platform::take_output();
    set_cursor(12, 7);
    fake_platform::type("a");
    read_key();
    // The editor's record of the terminal's cursor has to follow the move; the second read_key()
    // can then find it in place and send nothing.
    EXPECT_EQ(editor.terminal.terminal_row, 12);
    EXPECT_EQ(editor.terminal.terminal_col, 7);
    flush_output();
    EXPECT_EQ(fake_platform::take_output(), "\x1b[12;7H");
    fake_platform::type("b");
    read_key();
    flush_output();
    EXPECT_EQ(fake_platform::take_output(), "");  // already there
}

}  // namespace
}  // namespace vorn::movement_test
