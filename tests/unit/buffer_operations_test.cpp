// The text operations, each against a plain string at the window's boundaries, and the
// position each change reports to the watcher.
#include <algorithm>
#include <functional>

#include "buffer_fixture.h"

namespace vorn::buffer_test {
namespace {

using BufferOperations = StoreTest;

// The cases run on the first main buffer, because contents needs a second one to copy into and
// main_buffers[1] is given up for that.
TextBuffer& main1 = main_buffers[0];

// One operation applied to the buffer and to the model text; `at` is the 1-based position
// it starts from, and the operation returns where the model's position ends.
struct OperationCase {
    // Shown in failure traces, and also compared with "overwrite_char" in the check of reported
    // changes, so renaming that entry changes what the test accepts.
    const char* name;
    bool needs_character;  // needs at <= length
    bool needs_previous;   // needs at > 1
    // Must make the same change to both texts. Buffer positions count from 1 and string indexes
    // from 0, so the byte at `at` is m[at - 1].
    std::function<std::int64_t(TextBuffer&, std::string&, std::int64_t)> apply;
};

const OperationCase operation_cases[] = {
    {"next_char", true, false,
     [](TextBuffer& b, std::string& m, std::int64_t at) {
         // Plain char may be signed; without the cast a model byte such as 0xff would compare as
         // -1 with the 255 read from the buffer.
         EXPECT_EQ(next_char(b), static_cast<std::uint8_t>(m[at - 1]));
         return at + 1;
     }},
    {"prev_char", false, true,
     [](TextBuffer& b, std::string& m, std::int64_t at) {
         EXPECT_EQ(prev_char(b), static_cast<std::uint8_t>(m[at - 2]));
         return at - 1;
     }},
    {"insert_char", false, false,
     [](TextBuffer& b, std::string& m, std::int64_t at) {
         insert_char(b, 0xff);
         m.insert(m.begin() + (at - 1), '\xff');
         return at + 1;
     }},
    {"insert_text 1500", false, false,
     [](TextBuffer& b, std::string& m, std::int64_t at) {
         const std::string run = numbered_text(1500);
         insert_text(b, run);
         m.insert(at - 1, run);
         return at + 1500;
     }},
    {"overwrite_char", true, false,
     [](TextBuffer& b, std::string& m, std::int64_t at) {
         overwrite_char(b, '\0');
         m[at - 1] = '\0';
         return at + 1;
     }},
    {"delete_next_char", true, false,
     [](TextBuffer& b, std::string& m, std::int64_t at) {
         EXPECT_EQ(delete_next_char(b), static_cast<std::uint8_t>(m[at - 1]));
         m.erase(at - 1, 1);
         return at;
     }},
    {"delete_chars to the end", false, false,
     [](TextBuffer& b, std::string& m, std::int64_t at) {
         // With `at` just past the last character the count is 0: nothing is deleted, and the
         // model's erase at its own size is valid too.
         delete_chars(b, b.length - at + 1);
         m.erase(at - 1);
         return at;
     }},
    {"delete_chars 2100", true, false,
     [](TextBuffer& b, std::string& m, std::int64_t at) {
         // Cut to what is left: from 2048 in a text of 3073 bytes this is 1026, from 1024 in one
         // of 7000 the full 2100.
         const std::int64_t n = std::min<std::int64_t>(2100, b.length - at + 1);
         delete_chars(b, n);
         m.erase(at - 1, n);
         return at;
     }},
    {"find_forward LF to the end", false, false,
     [](TextBuffer& b, std::string& m, std::int64_t at) {
         const auto hit = m.find('\n', at - 1);
         EXPECT_EQ(find_forward(b, '\n', b.length + 1), hit != std::string::npos);
         // A hit leaves the position after the byte found: index 9 is position 10, so the search
         // ends at 11, hence the + 2.
         return hit != std::string::npos ? static_cast<std::int64_t>(hit) + 2 : b.length + 1;
     }},
    {"find_backward LF to the start", false, false,
     [](TextBuffer& b, std::string& m, std::int64_t at) {
         // At position 1 there is nothing before. Without the test, at - 2 would be -1, which
         // converts to npos and makes rfind search the whole string.
         const auto hit = at > 1 ? m.rfind('\n', at - 2) : std::string::npos;
         EXPECT_EQ(find_backward(b, '\n', 1), hit != std::string::npos);
         // A backward hit leaves the position on the byte found, not after it: index 9 gives
         // position 10.
         return hit != std::string::npos ? static_cast<std::int64_t>(hit) + 1 : 1;
     }},
    {"find_forward absent byte", false, false,
     [](TextBuffer& b, std::string&, std::int64_t) {
         EXPECT_FALSE(find_forward(b, 0x01, b.length + 1));  // the pattern never makes 0x01
         return b.length + 1;
     }},
    {"copy_text 2500 from PAD", false, false,
     [](TextBuffer& b, std::string& m, std::int64_t at) {
         const std::string run = numbered_text(4000);
         // PAD keeps its text from one combination to the next, so it is emptied before the 4000
         // bytes go in.
         empty_buffer(pad_buffer);
         insert_text(pad_buffer, run);
         seek(pad_buffer, 1001);
         copy_text(pad_buffer, b, 2500);
         EXPECT_EQ(pad_buffer.position, 3501);
         EXPECT_EQ(pad_buffer.length, 4000);
         // Position 1001 is index 1000, and 2500 bytes on the source stands at 3501, with its
         // length still 4000.
         m.insert(at - 1, run.substr(1000, 2500));
         return at + 2500;
     }},
};

// The text holds no byte 0x01, so "absent byte" stays absent.
std::string text_of(std::int64_t size) {
    std::string text = numbered_text(size);
    std::replace(text.begin(), text.end(), '\x01', '\x02');
    return text;
}

TEST_F(BufferOperations, EachOperationAgreesWithAStringAtTheWindowBoundaries) {
    // Sizes and positions lie just below, at and above multiples of the 1024-byte block, where an
    // off-by-one in moving the window would show.
    for (const std::int64_t size : {1023, 1024, 1025, 3071, 3072, 3073, 7000}) {
        for (const std::int64_t at : {1, 2, 1024, 1025, 1026, 2048, 3072, 3073, 3074, 5000}) {
            for (const bool writing : {false, true}) {
                for (const OperationCase& op : operation_cases) {
                    // Position size + 1, the end of the text, stays in for operations that need no
                    // character there: with 1023 bytes, insert_char runs at 1024 and next_char is
                    // skipped.
                    if (at > size + 1 || (op.needs_character && at > size) || (op.needs_previous && at == 1)) continue;
                    SCOPED_TRACE(std::string(op.name) + " at " + std::to_string(at) + " of " + std::to_string(size) +
                                 (writing ? ", writing pass" : ", non-writing pass"));
                    empty_buffer(main1);
                    std::string model = text_of(size);
                    load(main1, model);
                    // Begun at position 1, before the seek, so that the way to `at` is already
                    // part of the writing pass.
                    if (writing) begin_writing(main1);
                    seek(main1, at);
                    EXPECT_SOUND(main1);
                    // Watching starts after the load and the seek; the insertions that built the
                    // text must not count as the operation's change.
                    watch_changes(main1);
                    const std::string before = model;
                    const std::int64_t expected_position = op.apply(main1, model, at);
                    EXPECT_SOUND(main1);
                    EXPECT_EQ(main1.position, expected_position);
                    // An overwrite with the byte already there may count as a change; a read never does.
                    const std::int64_t change = earliest_change(main1);
                    // An insertion of 1500 bytes at 1025 has to report 1025, not 2525 where it
                    // ended. If the model is unchanged, a value beyond length + 1, which is no
                    // position in the text, means that no change was seen.
                    if (model != before) EXPECT_EQ(change, at) << "a change is reported where it began";
                    else EXPECT_TRUE(change > main1.length + 1 || (change == at && std::string_view(op.name) == "overwrite_char")) << change;
                    EXPECT_EQ(main1.length, static_cast<std::int64_t>(model.size()));
                    // Stops the whole test at the first wrong text, while the checks above let it
                    // go on. It overwrites main_buffers[1].
                    ASSERT_EQ(contents(main1, main_buffers[1]), model);
                }
            }
        }
    }
}

TEST_F(BufferOperations, InsertCharIntoAnEmptyBuffer) {
    insert_char(main1, 'a');
    EXPECT_EQ(main1.length, 1);
    EXPECT_EQ(main1.position, 2);
    EXPECT_EQ(main1.window_fill, 1);
    EXPECT_SOUND(main1);
}

TEST_F(BufferOperations, InsertTextPastAWindowPushesBlocksAsItGoes) {
    const std::string text = numbered_text(5000);
    insert_text(main1, text);
    EXPECT_EQ(main1.position, 5001);
    EXPECT_EQ(main1.length, 5000);
    // Two blocks of 1024 bytes have left the window, so it starts at 2049 and holds the other 5000
    // - 2048 = 2952 bytes, with the cursor behind the last.
    EXPECT_EQ(main1.next_output_block, 2);
    EXPECT_EQ(main1.window_start, 2049);
    EXPECT_EQ(main1.window_fill, 2952);
    EXPECT_EQ(main1.window_offset, 2952);
    EXPECT_SOUND(main1);
    EXPECT_EQ(contents(main1, main_buffers[1]), text);
}

TEST_F(BufferOperations, DeleteCharsAcrossThreeBlocksKeepsThePosition) {
    std::string text = numbered_text(6000);
    load(main1, text);
    seek(main1, 1000);
    // Removes positions 1000 to 3499, over the block edges at 1024, 2048 and 3072; the 999 bytes
    // before and 2501 after remain.
    delete_chars(main1, 2500);
    EXPECT_EQ(main1.position, 1000);
    EXPECT_EQ(main1.length, 3500);
    EXPECT_SOUND(main1);
    text.erase(999, 2500);
    EXPECT_EQ(contents(main1, main_buffers[1]), text);
}

TEST_F(BufferOperations, FindForwardStopsAtItsLimit) {
    load(main1, "ab\ncd\nef");
    seek(main1, 2);
    EXPECT_FALSE(find_forward(main1, 'b', 2)) << "limit = position looks at nothing";
    EXPECT_EQ(main1.position, 2);
    // The search looks at positions 2 to 4; 'd' stands at 5, so it misses and the position is left
    // at the limit.
    EXPECT_FALSE(find_forward(main1, 'd', 5)) << "the character at the limit is not looked at";
    EXPECT_EQ(main1.position, 5);
    seek(main1, 4);
    EXPECT_TRUE(find_forward(main1, '\n', 9)) << "from a line start to the end of the line";
    EXPECT_EQ(main1.position, 7);
    EXPECT_SOUND(main1);
}

TEST_F(BufferOperations, FindBackwardStopsAtItsLimit) {
    load(main1, "ab\ncd\nef");
    seek(main1, 7);
    EXPECT_TRUE(find_backward(main1, '\n', 1)) << "the line feed just before is found at once";
    EXPECT_EQ(main1.position, 6);
    EXPECT_EQ(next_char(main1), '\n');
    seek(main1, 6);
    EXPECT_FALSE(find_backward(main1, 'a', 2)) << "the character before the limit is not looked at";
    EXPECT_EQ(main1.position, 2);
    // Now position and limit are both 2, so there is nothing to look at and the position stays.
    EXPECT_FALSE(find_backward(main1, 'a', 2));
    EXPECT_EQ(main1.position, 2);
    EXPECT_SOUND(main1);
}

TEST_F(BufferOperations, PrevCharAtTheStartIsFatal) {
    load(main1, "x");
    // load leaves the position at 1, with nothing before it. fatal_message returns "" if the call
    // comes back normally, which fails the match as well.
    EXPECT_PRED2(contains, fatal_message([] { prev_char(main1); }),
                 "Fatal Vorn error: Attempt to get before beginning: Session aborted");
}

TEST_F(BufferOperations, CopyTextLeavesTheSourceUnchanged) {
    const std::string pad_text = numbered_text(12000);
    const std::string main_text = numbered_text(3000);
    load(pad_buffer, pad_text);
    load(main1, main_text);
    seek(pad_buffer, 1500);
    seek(main1, 1200);
    // Nearly ten blocks go across in one call, so both windows have to move on while the copy
    // runs.
    copy_text(pad_buffer, main1, 10000);
    EXPECT_EQ(pad_buffer.position, 11500);
    EXPECT_EQ(main1.position, 11200);
    EXPECT_EQ(main1.length, 13000);
    EXPECT_SOUND(pad_buffer);
    EXPECT_SOUND(main1);
    EXPECT_EQ(contents(pad_buffer, main_buffers[1]), pad_text);
    std::string expected = main_text;
    // The source's position 1500 is index 1499, and the target's 1200 is index 1199.
    expected.insert(1199, pad_text.substr(1499, 10000));
    EXPECT_EQ(contents(main1, main_buffers[1]), expected);
}

}  // namespace
}  // namespace vorn::buffer_test
