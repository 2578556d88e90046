// Shared set-up for the tests of deleting, undeleting and the select point: the command
// language's fixture, with texts written with a "|" where the cursor stands, the ten text
// registers filled with texts of their own, and readers for what the registers hold.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "interpreter_fixture.h"

namespace vorn::delete_test {

class DeleteTest : public command_test::CommandTest {
protected:
    // The current buffer holds marked without its "|", the cursor where the "|" stood,
    // with its line number and display column.
    static void start(std::string_view marked) {
        const auto bar = marked.find('|');
        ASSERT_NE(bar, std::string_view::npos) << "no cursor in " << marked;
        std::string text(marked);
        text.erase(bar, 1);
        const auto position = static_cast<std::int64_t>(bar) + 1;
        set_text(text, position, line_of(text, position));
        seek(*editor.current_text, position);
        column_from_line_start(position);
    }

    // The current buffer's text with a "|" at the cursor.
    static std::string shown() {
        std::string text = current_text();
        text.insert(static_cast<std::size_t>(editor.position - 1), "|");
        return text;
    }

    static std::int64_t line_of(std::string_view text, std::int64_t position) {
        std::int64_t line = 1;
        for (std::int64_t i = 0; i + 1 < position; ++i)
            if (text[static_cast<std::size_t>(i)] == '\n') ++line;
        return line;
    }
    // The display column of the cursor in text without tabs or control characters.
    static std::int64_t column_of(std::string_view text, std::int64_t position) {
        if (position == 1) return 1;
        const auto newline = text.rfind('\n', static_cast<std::size_t>(position) - 2);
        if (newline == std::string_view::npos) return position;
        return position - 1 - static_cast<std::int64_t>(newline);
    }

    // Each register r holds "<r>" followed by a second line, so that a transfer into the
    // wrong register, or one that disturbs the others, shows.
    static std::string filler(int r) { return "<" + std::to_string(r) + ">\n."; }
    static void fill_registers() {
        for (int r = 0; r < text_register_count; ++r)
            append_stored_text(editor.command.text_registers[static_cast<std::size_t>(r)], filler(r));
    }

    static std::string register_text(int r) {
        return stored_text(editor.command.text_registers[static_cast<std::size_t>(r)]);
    }
    static std::array<std::string, text_register_count> all_registers() {
        std::array<std::string, text_register_count> texts;
        for (int r = 0; r < text_register_count; ++r) texts[static_cast<std::size_t>(r)] = register_text(r);
        return texts;
    }

    // The PAD holds the registers' texts and nothing else (no key is defined in these tests).
    static void expect_pad_holds_only_registers() {
        std::int64_t total = 0;
        for (const StoredText& slot : editor.command.text_registers) total += slot.length;
        EXPECT_EQ(pad_buffer.length, total);
    }

    static std::int64_t& select_point() { return state().marks[0]; }

    // The cursor's line number and column agree with its position in the text.
    static void expect_cursor_consistent() {
        const std::string text = current_text();
        EXPECT_EQ(editor.line_number, line_of(text, editor.position));
        EXPECT_EQ(editor.terminal.cursor_col, column_of(text, editor.position));
    }
};

// Command text run on a text with the cursor at "|", and the text and cursor it leaves.
struct EditCase {
    std::string_view before;
    std::string_view commands;
    std::string_view after;
};

}  // namespace vorn::delete_test
