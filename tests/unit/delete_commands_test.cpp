// "D", "GE" and "EAP" on real buffers: each case starts from a text with the cursor at "|"
// and every register filled with a text of its own, runs command text, and compares the
// text, the cursor (position, line, column), the register the entity's kind names, and the
// other nine registers, which must keep their texts. A failing case changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "delete_fixture.h"
#include "editing/editing.h"
#include "movement/movement.h"

namespace vorn::delete_test {
namespace {

struct TransferCase {
    std::string_view before;    // the text, "|" at the cursor
    std::string_view commands;
    std::string_view after;     // the text and the cursor afterwards
    int target;                 // the register that gets the text
    std::string_view held;      // what it holds afterwards
    bool modifies;              // the buffer is marked modified
};

// Registers start out as filler(r): "<r>\n.".
// clang-format off
constexpr TransferCase transfer_cases[] = {
    // Characters: register 1.
    {"ab|cdef", ":D@C", "ab|def", 1, "c", true},
    {"abc|def", ":D-@C", "ab|def", 1, "c", true},
    {"a|bcdef", ":D3@C", "a|ef", 1, "bcd", true},
    {"abcd|ef", ":D-3@C", "a|ef", 1, "bcd", true},
    {"ab|\ncd", ":D@C", "ab|cd", 1, "\n", true},            // joins the lines
    {"ab\n|cd", ":D-@C", "ab|cd", 1, "\n", true},           // back onto the line before
    {"a|bc", ":D0@C", "a|bc", 1, "", true},                 // an empty range empties the register
    {"ab|c", ":B:D@C", "a|c", 1, "b", true},                // the editor's direction
    {"ab|c", ":B:D+@C", "ab|", 1, "c", true},               // a sign overrides it
    {"ab|", ":D-2@C", "|", 1, "ab", true},                  // the whole buffer
    // Lines: register 2.
    {"ab|c\ndef\n", ":D+@L", "ab|def\n", 2, "c\n", true},
    {"|abc\ndef\nghi", ":D2@L", "|ghi", 2, "abc\ndef\n", true},
    {"abc\nde|f", ":D-@L", "abc\n|f", 2, "de", true},
    {"abc\n|def", ":D-@L", "|def", 2, "abc\n", true},
    {"ab\ncd\ne|f", ":D-2@L", "ab\n|f", 2, "cd\ne", true},
    {"ab\nc|d", ":D@L", "ab\nc|", 2, "d", true},             // a last line without a newline
    {"a|bc\nd", ":D@EL", "a|\nd", 2, "bc", true},
    {"ab|c\ndef", ":D@V", "ab|f", 2, "c\nde", true},
    {"abc\nde|f", ":D-@V", "ab|f", 2, "c\nde", true},
    // Words: register 5.
    {"|one two", ":D@W", "|two", 5, "one ", true},
    {"|one two three", ":D2@W", "|three", 5, "one two ", true},
    {"one two| three", ":D-@W", "one | three", 5, "two", true},
    {"one\n  |two", ":D-@W", "one|two", 5, "\n  ", true},
    // Sentences, paragraphs, pages: 9, 7, 8.
    {"|One. Two.", ":D@SEN", "|Two.", 9, "One. ", true},
    {"One. Two.|", ":D-@SEN", "One. |", 9, "Two.", true},
    {"|a\n\nb", ":D@PAR", "|b", 7, "a\n\n", true},
    {"|a\fb\fc", ":D@PAG", "|b\fc", 8, "a\f", true},
    // Buffer ends and marks: register 3.
    {"ab\nc|d", ":D@BB", "|d", 3, "ab\nc", true},
    {"a|b\ncd", ":D@EB", "a|", 3, "b\ncd", true},
    {"ab|", ":D@EB", "ab|", 3, "", true},
    {"a|bcdef", "2:M3@C:D2@M", "a|ef", 3, "bcd", true},      // the mark before the cursor
    {"a|bcdef", "4@C2:M-3@C:D2@M", "ab|f", 3, "cde", true},  // after it
    // Up to a search's find: register 3 too (register 0, the search string, is "<0>\n.").
    {"|ab <0>\n.x", ":D@N", "|<0>\n.x", 3, "ab ", true},
    {"<0>\n. ab|", ":D-@N", "|", 3, "<0>\n. ab", true},
    // The select range: register 4.
    {"a|bcdef", ":SEL3@C:D@SR", "a|ef", 4, "bcd", true},
    {"ab|cdef", ":SEL-2@C:D@SR", "|cdef", 4, "ab", true},
    {"|a\nb\nc\nd", "3@L:SEL-3@L:D@SR", "|d", 4, "a\nb\nc\n", true},
    {"a\nb\nc|\nd", ":SEL-2@L:D@SR", "a\n|\nd", 4, "b\nc", true},
    {"ab|cd", ":SEL:D@SR", "ab|cd", 4, "", true},           // the cursor on the select point

    // "GE" copies and leaves the buffer alone.
    {"ab|cdef", ":GE2@C", "ab|cdef", 1, "cd", false},
    {"one two|", ":GE-@W", "one two|", 5, "two", false},
    {"a|b\nc", ":GE@L", "a|b\nc", 2, "b\n", false},
    {"ab\nc|d", ":GE@BB", "ab\nc|d", 3, "ab\nc", false},
    {"a|bcdef", ":SEL3@C:GE@SR", "abcd|ef", 4, "bcd", false},

    // "EAP" appends to what the register holds.
    {"|one two", ":EAP@W", "|two", 5, "<5>\n.one ", true},
    {"|one two three", ":EAP@W:EAP@W", "|three", 5, "<5>\n.one two ", true},
    {"one two|", ":EAP-@W", "one |", 5, "<5>\n.two", true},
    {"one two three|", ":EAP-@W:EAP-@W", "one |", 5, "<5>\n.threetwo ", true},
    {"ab\ncd\nef|", ":EAP-2@L", "ab\n|", 2, "<2>\n.cd\nef", true},
    {"a|bcd", ":SEL2@C:EAP@SR", "a|d", 4, "<4>\n.bc", true},
    {"a|bc", ":EAP@C:D@C", "a|", 1, "c", true},            // "D" replaces what "EAP" gathered
};
// clang-format on

class DeleteTransfers : public DeleteTest {};

TEST_F(DeleteTransfers, MoveTheRangeIntoTheRegisterOfItsKind) {
    for (const TransferCase& c : transfer_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.before)) + " " + std::string(c.commands));
        fresh_editor();
        start(c.before);
        fill_registers();
        auto expected = all_registers();
        expected[static_cast<std::size_t>(c.target)] = c.held;

        run(c.commands);

        EXPECT_FALSE(editor.aborted) << message_line();
        EXPECT_EQ(shown(), c.after);
        expect_cursor_consistent();
        EXPECT_EQ(all_registers(), expected);
        expect_pad_holds_only_registers();
        EXPECT_EQ(state().modified, c.modifies);
        EXPECT_EQ(select_point(), 0);  // a use of the select range clears it
        EXPECT_EQ(main_buffers[0].position, editor.position);
    }
}

TEST(DeleteRegisters, EachKindOfEntityHasItsRegister) {
    constexpr int expected[] = {character_register, line_register,      select_register,
                                other_register,     word_register,      paragraph_register,
                                page_register,      sentence_register,  other_register};
    for (std::size_t kind = 0; kind < std::size(expected); ++kind) {
        EXPECT_EQ(register_for_entity_kind(static_cast<EntityKind>(kind)), expected[kind]) << "kind " << kind;
    }
}

struct FailureCase {
    std::string_view before;
    std::string_view commands;
    std::string_view message;
};

constexpr std::string_view eob = "End of buffer reached";
constexpr std::string_view bob = "Beginning of buffer reached";
constexpr std::string_view syntax = "Command syntax error";

// clang-format off
constexpr FailureCase failure_cases[] = {
    {"abc|", ":D@C", eob},
    {"|abc", ":D-@C", bob},
    {"a|bc", ":D3@C", eob},
    {"abc|", ":D@W", eob},
    {"|abc", ":EAP-@W", bob},
    {"ab|c", ":GE2@C", eob},
    {"a|bc", ":D@SR", "No select point"},
    {"a|bc", ":GE@SR", "No select point"},
    {"a|bc", ":EAP@SR", "No select point"},
    {"a|bc", ":D@M", "Mark not set"},
    {"a|bc", ":D@Q", "Unknown entity"},
    {"a|bc", ":D", syntax},
    {"a|bc", ":EAP+", syntax},
    {"a|bc", ":GE2", syntax},
};
// clang-format on

TEST_F(DeleteTransfers, AFailingEntityChangesNothing) {
    for (const FailureCase& c : failure_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.before)) + " " + std::string(c.commands));
        fresh_editor();
        start(c.before);
        fill_registers();
        const auto registers = all_registers();

        run(c.commands);

        EXPECT_TRUE(editor.aborted);
        EXPECT_EQ(message_line(), c.message);
        EXPECT_EQ(shown(), c.before);
        EXPECT_EQ(all_registers(), registers);
        EXPECT_FALSE(state().modified);
    }
}

TEST_F(DeleteTransfers, AFailingSelectRangeKeepsTheSelectPoint) {
    start("ab|c");
    run(":SEL:D5@C");
    EXPECT_EQ(message_line(), eob);
    EXPECT_EQ(select_point(), 3);
}

TEST_F(DeleteTransfers, DeleteAndAppendIntoAnEmptyRegisterDeletesAsDeleteDoes) {
    for (const std::string_view command : {":D-@W", ":EAP-@W"}) {
        SCOPED_TRACE(std::string(command));
        fresh_editor();
        start("one\ntwo three|");
        run(command);
        EXPECT_EQ(shown(), "one\ntwo |");
        EXPECT_EQ(register_text(word_register), "three");
        EXPECT_EQ(pad_buffer.length, 5);
        EXPECT_TRUE(state().modified);
    }
}

// Texts stored after the register in the PAD make room for what "EAP" adds, and a key
// definition stored there keeps its characters.
TEST_F(DeleteTransfers, DeleteAndAppendKeepsTheTextsStoredAfterTheRegister) {
    start("|one two");
    append_stored_text(editor.command.text_registers[word_register], "w:");
    append_stored_text(key_entry(KeyTable::a, 1), ":D@W.");
    append_stored_text(editor.command.text_registers[line_register], "line");
    run(":EAP@W");
    EXPECT_EQ(register_text(word_register), "w:one ");
    EXPECT_EQ(stored_text(key_entry(KeyTable::a, 1)), ":D@W.");
    EXPECT_EQ(register_text(line_register), "line");
    EXPECT_EQ(pad_buffer.length, 6 + 5 + 4);
}

// The register transfers as other commands use them: the range registers as an entity
// left them, the modified flag left to the caller.
TEST_F(DeleteTransfers, TransfersTakeTheRangeRegisters) {
    start("ab\nc|def");
    reset_range();
    editor.entity_count = 2;
    character_entity();
    copy_range_to_register(search_register);
    EXPECT_EQ(register_text(search_register), "de");
    EXPECT_EQ(shown(), "ab\nc|def");

    reset_range();
    editor.entity_direction = -1;
    editor.entity_count = 3;
    character_entity();
    delete_range_to_register(replacement_register);
    EXPECT_EQ(register_text(replacement_register), "b\nc");
    EXPECT_EQ(shown(), "a|def");
    EXPECT_EQ(editor.line_number, 1);
    EXPECT_EQ(editor.terminal.cursor_col, 2);
    EXPECT_FALSE(state().modified);
}

TEST_F(DeleteTransfers, ADeletionWithTheAbortFlagSetOnlyEmptiesTheRegister) {
    start("a|bc");
    fill_registers();
    reset_range();
    character_entity();
    editor.aborted = true;
    delete_range_to_register(character_register);
    EXPECT_EQ(register_text(character_register), "");
    EXPECT_EQ(shown(), "a|bc");
    expect_pad_holds_only_registers();
}

}  // namespace
}  // namespace vorn::delete_test
