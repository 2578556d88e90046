// The command table: its rows in their order, the handlers they resolve to, and the
// report of a command the editor does not have yet.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "command/command_internal.h"
#include "core/core.h"
#include "dispatch/dispatch.h"
#include "editing/editing.h"
#include "files/files.h"
#include "interpreter_fixture.h"

namespace vorn::command_test {
namespace {

constexpr auto command_names = std::to_array<std::string_view>({
    "A",   "B",   "CC",  "CD",   "CE",   "CH",   "CL",  "CM", "CU", "D",   "EAP", "FE",
    "FG",  "FS",  "FX",  "GE",   "H",    "I",    "K",   "LD", "LI", "LK",  "LS",  "M",
    "NL",  "NS",  "PR",  "OL",   "PL",   "PR",   "PS",  "REP", "RF", "RL", "RS",  "SEL",
    "SK",  "SUB", "TAB", "TF",   "TI",   "UC",   "UL",  "UM", "UPAG", "UPAR", "USEN",
    "USR", "UU",  "UW",  "Q",    "WC",   "WD",   "WI",  "X",  "Z",  "UNDO", "REDO",
    "LCUT", "WW",
});

TEST(CommandTable, HoldsItsRowsInOrder) {
    const std::span<const CommandEntry> rows = command_entries();
    ASSERT_EQ(rows.size(), command_names.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].name, command_names[i]) << "row " << i;
}

TEST(CommandTable, FindsTheFirstEqualRow) {
    const std::span<const CommandEntry> rows = command_entries();
    EXPECT_EQ(find_command("PR"), &rows[26]);
    EXPECT_EQ(rows[26].handler, rows[29].handler);
    EXPECT_EQ(find_command("UPAG"), &rows[44]);
    EXPECT_EQ(find_command("UP"), nullptr);
    EXPECT_EQ(find_command("nl"), nullptr);  // the interpreter folds case before the lookup
    EXPECT_EQ(find_command(""), nullptr);
}

struct WiredCase {
    std::string_view name;
    CommandHandler handler;
};

const WiredCase wired_cases[] = {
    {"NL", new_line_command},     {"OL", open_line_command}, {"TAB", tab_command},
    {"FG", file_get_command},     {"FE", file_edit_command}, {"FS", file_save_command},
    {"Z", zap_command},           {"X", exit_command},       {"Q", quit_command},
};

TEST(CommandTable, ResolvesCommandsOfOtherModulesToTheirHandlers) {
    for (const WiredCase& c : wired_cases) {
        SCOPED_TRACE(std::string(c.name));
        const CommandEntry* row = find_command(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->handler, c.handler);
    }
}

class CommandRows : public CommandTest {};

// Every row either does its work or says why not: no row may pass silently over its
// command. Rows that need arguments or keys get what they ask for from the text or fail.
TEST_F(CommandRows, NeverIgnoreACommandSilently) {
    for (const CommandEntry& row : command_entries()) {
        const std::string name(row.name);
        if (name == "X" || name == "Q" || name == "A" || name == "B" || name == "M" ||
            name == "TI" || name == "CH" || name == "TAB" || name == "LS" || name == "LD" ||
            name == "LI" || name == "RL" || name == "WW") {
            continue;  // these change only state or read keys, tested with their commands
        }
        // With no search string given yet there is nothing to substitute, and, as for a
        // search, nothing to report.
        if (name == "NS") continue;
        // These redraw the screen, show the help file until a key, or print.
        if (name == "WC" || name == "WD" || name == "RF" || name == "H" || name == "PR") continue;
        SCOPED_TRACE(name);
        fresh_editor();
        set_text("abc\n", 2);
        if (name == "CM") fake_platform::type("q");  // the menu's "Quit": the abort flag stays
        const auto marks_before = state().marks;
        run(":" + name);
        const bool changed =
            current_text() != "abc\n" || editor.position != 2 || state().marks != marks_before;
        EXPECT_TRUE(editor.aborted || changed || state().modified) << message_line();
    }
}

}  // namespace
}  // namespace vorn::command_test
