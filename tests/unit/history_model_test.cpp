// Undo and redo against a model that keeps every state of the text: random keys of the
// bundled layout, with ^Z and ^Y at random points, under a page budget so small that the
// buffers and the history log spill. After every undo the text, the cursor and the
// modified flag are those the model kept from before the step; after every redo those
// from after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "command/command.h"
#include "dispatch/dispatch.h"
#include "editing/editing.h"
#include "files/files.h"
#include "interpreter_fixture.h"
#include "terminal/keyboard.h"

namespace vorn::command_test {
namespace {

constexpr std::string_view undo_key = "\x1a";  // ^Z
constexpr std::string_view redo_key = "\x19";  // ^Y
constexpr std::string_view save_key = "\x13";  // ^S

// The editing keys the model draws from, as the terminal sends them.
constexpr std::string_view editing_keys[] = {
    "a", "b", "e", " ", "x", "word ", "\r",                  // typing, Return
    "\x1b[3~", "\x7f", "\x0b", "\x15", "\x17", "\x04",       // Delete, Backspace, ^K, ^U, ^W, ^D
    "\x1bOP\x7f", "\x1bOP\x04",                              // put back characters, words
    "\x1b[24~",                                              // F12: fill the paragraph
    "\x12" "e\r" "EE\r",                                     // ^R: replace e with EE
    "\x12" "EE\r" "\r",                                      // ^R: replace EE with nothing
    "\x1b\x1b" ":CU@W\r", "\x1b\x1b" "2:CC@C\r",             // case change
    "\x1bOP ", "\x1bOPx", "\x1bOPc", "\x1b[2~",              // select, cut, copy, paste
    "\x1bOP" "50x", "\x1bOP" "3\r",                          // counts
    "\x0f", "\t",                                            // ^O, Tab
    "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x05", "\x01",  // moves
    "\x1b[5~", "\x1b[6~", "\x1bOP\x1b[F",                      // Page Up, Page Down, end of text
    "\x1bOP \x1b[6~\x1b[6~\x1bOPx",                              // cut 40 lines
    "\x1bOP \x1bOP\x1b[F\x1bOPx",                                // cut to the end
};

constexpr std::string_view paragraphs =
    "The first paragraph has a few short lines\nthat a fill joins into one\n\n"
    "and a second paragraph here, with more\nwords than one line holds when it is filled "
    "again and again\nend\n\n";

// Text enough for the buffer, and the history of its larger deletions, to spill.
std::string first_text() {
    std::string text;
    for (int i = 0; i < 150; ++i) text += paragraphs;
    return text;
}

struct State {
    std::string text;
    std::int64_t position = 1;
    std::int64_t line = 1;
};

class HistoryModel : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        ::unsetenv("VORNKEYS");
        load_key_definitions(key_definition_file_name());
        set_page_budget(16 << 10);
        set_text(first_text());
        start_history_afresh();
        state().output_name = "model.txt";
    }

    static State now() { return {current_text(), editor.position, editor.line_number}; }

    static const EditHistory& history() { return editor.editing.histories[0]; }

    // Types the keys' bytes and handles keys until they are used up. Returns the state
    // when the key that made a step began, or when the first began.
    static State press(std::string_view keys) {
        fake_platform::type(keys);
        State step_began = now();
        while (key_waiting()) {  // also the keys a check point read ahead
            const State before = now();
            const std::int64_t steps_before = history().done;
            handle_key();
            if (history().done > steps_before) step_began = before;
        }
        EXPECT_EQ(check_buffer_invariants(main_buffers[0]), "");
        EXPECT_EQ(check_page_pool(), "");
        return step_began;
    }

    static void expect_state(const State& expected, bool modified) {
        const State actual = now();
        ASSERT_EQ(actual.text, expected.text);
        EXPECT_EQ(actual.position, expected.position);
        EXPECT_EQ(actual.line, expected.line);
        EXPECT_EQ(state().modified, modified);
    }
};

// A key that types: printable characters, with or without a count.
bool typing_key(std::string_view key) {
    if (key.starts_with("\x1bOP")) key.remove_prefix(3);
    while (!key.empty() && key.front() >= '0' && key.front() <= '9' && key.size() > 1) key.remove_prefix(1);
    return !key.empty() && std::ranges::all_of(key, [](char c) { return c >= ' ' && c < 127; });
}

TEST_F(HistoryModel, UndoAndRedoGiveBackEveryStateOfTheText) {
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        SetUp();
        std::mt19937 random(seed);
        // Each step as the model saw it: the state when its first key began and when its
        // last key ended. `done` steps are done; the text was saved after `saved` steps
        // (-1: the steps since have dropped that text).
        struct Step {
            State before, after;
        };
        std::vector<Step> steps;
        std::size_t done = 0;
        std::int64_t saved = 0;
        bool typing = false;
        for (int round = 0; round < 300; ++round) {
            const std::uint32_t choice = random() % 10;
            const State before = now();
            if (choice <= 1) {
                SCOPED_TRACE("undo in round " + std::to_string(round));
                press(undo_key);
                if (done == 0) {
                    expect_state(before, state().modified);
                    EXPECT_EQ(message_line(), "Nothing to undo");
                } else {
                    --done;
                    expect_state(steps[done].before, static_cast<std::int64_t>(done) != saved);
                }
                typing = false;
            } else if (choice == 2) {
                SCOPED_TRACE("redo in round " + std::to_string(round));
                press(redo_key);
                if (done == steps.size()) {
                    expect_state(before, state().modified);
                    EXPECT_EQ(message_line(), "Nothing to redo");
                } else {
                    expect_state(steps[done].after, static_cast<std::int64_t>(done + 1) != saved);
                    ++done;
                }
                typing = false;
            } else if (choice == 3 && random() % 4 == 0) {
                press(save_key);
                saved = static_cast<std::int64_t>(done);
                EXPECT_FALSE(state().modified);
                typing = false;
            } else {
                const std::string_view key = editing_keys[random() % std::size(editing_keys)];
                SCOPED_TRACE(::testing::PrintToString(std::string(key)) + " in round " + std::to_string(round));
                const std::int64_t steps_before = history().done;
                const State step_began = press(key);
                const bool typed = typing_key(key);
                if (history().done > steps_before) {
                    // A new step: the undone ones are gone.
                    steps.resize(done);
                    if (saved > static_cast<std::int64_t>(done)) saved = -1;
                    steps.push_back({step_began, now()});
                    ++done;
                } else if (now().text != before.text) {
                    // Only a run of typing goes on with the step before.
                    ASSERT_TRUE(typed && typing && done > 0);
                    steps[done - 1].after = now();
                }
                typing = typed;
            }
            ASSERT_EQ(history().done, static_cast<std::int64_t>(done));
        }
        // The history's log went to disk at some point.
        EXPECT_FALSE(history_logs[0].spill.path.empty());
        TearDown();
    }
}

}  // namespace
}  // namespace vorn::command_test
