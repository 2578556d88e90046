// Shared set-up for the tests of searching, substitution and case change: the fixture of
// the delete tests (texts written with a "|" at the cursor, registers read back), with the
// search and replacement strings set directly and the case folding that search uses, as
// a plain model to compare with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "command/command.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/terminal.h"
#include "delete_fixture.h"

namespace vorn::search_test {

class SearchTest : public delete_test::DeleteTest {
protected:
    static void set_register(int r, std::string_view text) {
        append_stored_text(editor.command.text_registers[static_cast<std::size_t>(r)], text);
    }
    static void set_search(std::string_view text) { set_register(search_register, text); }

    // The cursor's display column, line and position agree with the text shown.
    static void expect_cursor_at(std::string_view marked) {
        const auto bar = static_cast<std::int64_t>(marked.find('|'));
        std::string text(marked);
        text.erase(static_cast<std::size_t>(bar), 1);
        EXPECT_EQ(shown(), marked);
        EXPECT_EQ(editor.line_number, line_of(text, bar + 1));
        EXPECT_EQ(editor.terminal.cursor_col, column_of(text, bar + 1));
    }

    // Drawing the whole window again changes no cell of it: what a command drew is right.
    static void expect_window_as_redrawn() {
        const ScreenImage shown = editor.terminal.screen;
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        seek(*editor.current_text, editor.position);
        for (int row = 3; row <= 22; ++row)
            EXPECT_EQ(shown.characters[static_cast<std::size_t>(row)],
                      editor.terminal.screen.characters[static_cast<std::size_t>(row)])
                << "row " << row;
    }
};

// Letters fold to capitals: ASCII and the Latin-1 small letters 224..254.
constexpr std::uint8_t model_fold(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 224 && c <= 254) ? static_cast<std::uint8_t>(c - 32) : c;
}

// Where an occurrence of searched starts in text: forward, the first start after position p;
// reverse, the last start before it. The occurrence must lie wholly inside the text.
inline std::optional<std::int64_t> model_search(const std::string& text, const std::string& searched,
                                                std::int64_t p, int direction) {
    const auto length = static_cast<std::int64_t>(text.size());
    const auto n = static_cast<std::int64_t>(searched.size());
    const auto matches = [&](std::int64_t q) {
        if (q + n - 1 > length) return false;
        for (std::int64_t i = 0; i < n; ++i) {
            if (model_fold(static_cast<std::uint8_t>(text[static_cast<std::size_t>(q - 1 + i)])) !=
                model_fold(static_cast<std::uint8_t>(searched[static_cast<std::size_t>(i)])))
                return false;
        }
        return true;
    };
    if (direction > 0) {
        for (std::int64_t q = p + 1; q <= length; ++q)
            if (matches(q)) return q;
    } else {
        for (std::int64_t q = p - 1; q >= 1; --q)
            if (matches(q)) return q;
    }
    return std::nullopt;
}

}  // namespace vorn::search_test
