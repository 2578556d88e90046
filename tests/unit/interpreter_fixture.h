// Shared set-up for the tests of the command language, the stored texts and the key
// definition file: a fresh editor and store in a private working directory, MAIN1 current
// and shown, and helpers that run command text and read back what it did.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "buffer_fixture.h"
#include "command/command.h"
#include "files_fixture.h"

namespace vorn::command_test {

class CommandTest : public buffer_test::StoreTest {
protected:
    void SetUp() override;
    // The editor and its buffers as the program starts them, for each row of a table.
    static void fresh_editor();

    // The current buffer holds text; the cursor stands at position on line.
    static void set_text(std::string_view text, std::int64_t position = 1, std::int64_t line = 1);
    // The whole text of a buffer; its position is kept.
    static std::string text_of(TextBuffer& b) { return files_test::buffer_text(b); }
    static std::string current_text() { return text_of(*editor.current_text); }
    static std::string com_text() { return text_of(com_buffer); }
    static void set_com(std::string_view text);
    // COM holds commands; they run from its first position, as one key's text runs: the
    // abort flag of an earlier run is cleared first.
    static void run(std::string_view commands);
    // Row 24 of the screen image, trailing blanks removed.
    static std::string message_line() { return files_test::message_line(); }
    // Whether the bell went out since the output was last taken.
    static bool bell_rang();
    static MainBufferState& state() { return editor.buffers[editor.current_buffer]; }
};

// Typed bytes for the prefix key and some function keys.
inline constexpr std::string_view prefix_key = "\x1bOP";
inline constexpr std::string_view right_arrow = "\x1b[C";
inline constexpr std::string_view keypad_enter = "\x1bOM";
inline constexpr std::string_view function_key_16 = "\x1b[29~";

}  // namespace vorn::command_test
