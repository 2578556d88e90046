// Shared set-up for the tests of the menus: the delete tests' fixture (texts with a "|" at
// the cursor, the registers), and a runner that types keys at "CM" and tells whether the
// menus were left or are still waiting for a key.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "delete_fixture.h"
#include "fake_platform.h"
#include "terminal/terminal.h"

namespace vorn::menu_test {

class MenuTest : public delete_test::DeleteTest {
protected:
    // Runs commands (":CM" unless given) with keys typed. True when the command text ended
    // with every key read; false when the menus wait for another key, the screen and the
    // editor as they were while waiting.
    static bool run_with_keys(std::string_view keys, std::string_view commands = ":CM") {
        fake_platform::type(keys);
        try {
            run(commands);
        } catch (const fake_platform::ProgramExit& waiting) {
            EXPECT_EQ(waiting.status, -1);
            return false;
        }
        EXPECT_EQ(fake_platform::unread_key_bytes(), 0u) << "keys left after the menus";
        return true;
    }

    // A row of the screen image, trailing blanks removed.
    static std::string row_text(int row) {
        const auto& cells = editor.terminal.screen.characters[row];
        std::string text(cells.begin(), cells.begin() + editor.terminal.screen_width);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    // How many bells went out since the output was last taken.
    static std::size_t bells() {
        flush_output();
        const std::string output = fake_platform::take_output();
        return static_cast<std::size_t>(std::count(output.begin(), output.end(), '\a'));
    }
};

// The menu lines as row 23 shows them.
inline constexpr std::string_view main_menu_line =
    "Select: Quit Again Back Del File Forward Get Move Reverse Undel";
inline constexpr std::string_view entity_menu_line =
    "Select: Quit Repeat Begin End Char Doc Find Line Mark Page Par Reg Sen Word";
inline constexpr std::string_view find_menu_line = "Select: Quit Same String New String";
inline constexpr std::string_view undelete_menu_line =
    "Select: Quit Char Line Other Page Par Paste Sen Word";
inline constexpr std::string_view file_menu_line = "Select: Quit Edit Execute Get Save";

}  // namespace vorn::menu_test
