// Shared set-up for the tests of the ruler editor, the ruler files and the indent column
// commands: the command language's fixture (a private working directory, MAIN1 shown),
// the ruler state as one comparable value, and "RL" run on typed keys.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor_state.h"
#include "fake_platform.h"
#include "interpreter_fixture.h"
#include "terminal/terminal.h"

namespace vorn::ruler_test {

// The five ruler fields; stops lists the columns whose tab stop is set.
struct Ruler {
    std::int16_t left = 1;
    std::int16_t wrap = 1;
    std::int16_t right = 80;
    std::int16_t indent = 1;
    std::vector<int> stops;
    bool operator==(const Ruler&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Ruler& r) {
    out << "L" << r.left << " W" << r.wrap << " R" << r.right << " I" << r.indent << " T:";
    for (const int column : r.stops) out << " " << column;
    return out;
}

inline Ruler ruler_now() {
    const EditingState& e = editor.editing;
    Ruler r{e.left_margin, e.wrap_column, e.right_margin, e.indent_column, {}};
    for (int column = 1; column <= ruler_columns; ++column)
        if (e.tab_stops[static_cast<std::size_t>(column)]) r.stops.push_back(column);
    return r;
}

inline void set_ruler(const Ruler& r) {
    editor.editing.left_margin = r.left;
    editor.editing.wrap_column = r.wrap;
    editor.editing.right_margin = r.right;
    editor.editing.indent_column = r.indent;
    editor.editing.tab_stops.fill(false);
    for (const int column : r.stops) editor.editing.tab_stops[static_cast<std::size_t>(column)] = true;
}

// The tab stops a new editor has: every column 8k + 1.
inline std::vector<int> initial_stops() {
    std::vector<int> stops;
    for (int column = 1; column <= ruler_columns; column += 8) stops.push_back(column);
    return stops;
}

// Keys as the terminal sends them.
inline constexpr std::string_view right_key = "\x1b[C";
inline constexpr std::string_view left_key = "\x1b[D";
inline constexpr std::string_view up_key = "\x1b[A";
inline constexpr std::string_view prefix = "\x1bOP";

inline std::string repeated(std::string_view keys, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += keys;
    return all;
}

class RulerTest : public command_test::CommandTest {
protected:
    // Runs "RL" on the keys (the last of them Return) and returns what it sent to the
    // terminal: the messages it showed are in there even once the next key blanked them.
    static std::string edit_ruler(std::string_view keys) {
        flush_output();
        fake_platform::take_output();
        fake_platform::type(keys);
        run(":RL");
        EXPECT_EQ(fake_platform::unread_key_bytes(), 0u);
        flush_output();
        return fake_platform::take_output();
    }

    // Row 2 of the screen image.
    static std::string ruler_line() {
        const auto& row = editor.terminal.screen.characters[2];
        return std::string(row.begin(), row.begin() + editor.terminal.screen_width);
    }
};

inline bool shows(const std::string& output, std::string_view message) {
    return output.find(message) != std::string::npos;
}

}  // namespace vorn::ruler_test
