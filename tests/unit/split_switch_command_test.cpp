// "WI" as command text runs it: the count picks the buffer, a count past the four main
// buffers is an error that changes nothing, and a journal being replayed passes over it.
#include <gtest/gtest.h>

#include <string>

#include "interpreter_fixture.h"

namespace vorn::command_test {
namespace {

class SwitchCommand : public CommandTest {};

TEST_F(SwitchCommand, CountPicksTheBuffer) {
    struct Case {
        std::string_view commands;
        std::int16_t buffer;
    };
    constexpr Case cases[] = {
        {":WI", 1},  // no count is a count of 1
        {"0:WI", 0},
        {"2:WI", 2},
        {"3:WI", 3},
        {"-3:WI", 3},  // a sign gives a direction, not a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        fresh_editor();
        set_text("zero\n", 3);
        run(c.commands);
        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(editor.current_buffer, c.buffer);
        EXPECT_EQ(editor.current_text, &main_buffers[c.buffer]);
        EXPECT_EQ(editor.display.other_buffer, 0);
        EXPECT_EQ(editor.display.window_mode, WindowMode::split);
        EXPECT_EQ(editor.buffers[0].view.position, 3);
    }
}

TEST_F(SwitchCommand, BufferNumberPastTheLastIsAnError) {
    for (const std::string_view commands : {"4:WI", "99:WI"}) {
        SCOPED_TRACE(commands);
        fresh_editor();
        set_text("zero\n", 3);
        run(std::string(commands) + "@C");
        EXPECT_EQ(message_line(), "Illegal window number");
        EXPECT_TRUE(editor.aborted);
        EXPECT_TRUE(bell_rang());
        EXPECT_EQ(editor.current_buffer, 0);
        EXPECT_EQ(editor.position, 3);  // the movement after it did not run
        EXPECT_EQ(editor.display.window_mode, WindowMode::single);
        EXPECT_EQ(editor.display.other_buffer, -1);
        EXPECT_EQ(editor.buffers[0].view.column, 0);
    }
}

TEST_F(SwitchCommand, ReplayingJournalSwitchesAsTheLiveSessionDid) {
    // The session's one journal holds the keys of every buffer: a replayed switch sends
    // the keys after it to the other buffer, as they went live.
    set_text("zero\n", 3);
    editor.buffers[0].files.replaying = 5;
    run("2:WI");
    EXPECT_EQ(editor.current_buffer, 2);
    editor.buffers[0].files.replaying = 0;
}

// Each buffer keeps its own cursor through a round of switches, and the status line and
// the buffer's text follow the switch.
TEST_F(SwitchCommand, EveryBufferKeepsItsCursorThroughARoundOfSwitches) {
    const std::string texts[] = {"zero\nzero\n", "one one\n", "two\ntwo\ntwo\n", "three\n"};
    for (int n = 0; n < 4; ++n) insert_text(main_buffers[n], texts[n]);
    // Visit each buffer and leave its cursor at position 2 + n.
    for (std::int16_t n = 0; n < 4; ++n) {
        run(std::to_string(n) + ":WI" + std::to_string(n + 1) + "@C");
        EXPECT_EQ(editor.position, n + 2);
    }
    for (const std::int16_t n : {2, 0, 3, 1, 1}) {
        SCOPED_TRACE(n);
        const std::int16_t left = editor.current_buffer;
        run(std::to_string(n) + ":WI");
        EXPECT_EQ(editor.current_buffer, n);
        EXPECT_EQ(editor.display.other_buffer, left);
        EXPECT_EQ(editor.position, n + 2);
        EXPECT_EQ(editor.terminal.cursor_col, n + 2);
        EXPECT_EQ(current_text(), texts[n]);
        const auto& status = editor.terminal.screen.characters[1];
        EXPECT_EQ(std::string(status.begin() + 69, status.begin() + 77), "Buffer=" + std::to_string(n));
    }
}

}  // namespace
}  // namespace vorn::command_test
