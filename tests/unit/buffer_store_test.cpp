// The buffer store: passes, seeking, the block transfers, the page pool and budget, and
// "Working...".
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "buffer_fixture.h"
#include "fake_platform.h"

namespace vorn::buffer_test {
namespace {

using BufferStore = StoreTest;

TextBuffer& main1 = main_buffers[0];

// Sizes fall one below, at and one above a block (1024) and a full window of three blocks (3072),
// where an off-by-one in filling or pushing blocks would show. 5000 does not fit in the window, so
// a pass over it has to push blocks out.
constexpr std::int64_t boundary_sizes[] = {0, 1, 1023, 1024, 1025, 3071, 3072, 3073, 5000};

TEST_F(BufferStore, FixturesReadBackEveryWayWithAmpleAndTinyBudgets) {
    // The ample budget keeps every pass in pages. With two pages the larger texts start in pages
    // and run out on the way, and with none the first block pushed out already has to go to a
    // spill file.
    for (const std::int64_t pages : {std::int64_t{1} << 20, std::int64_t{2}, std::int64_t{0}}) {
        for (const std::int64_t size : boundary_sizes) {
            SCOPED_TRACE("size " + std::to_string(size) + ", pages " + std::to_string(pages));
            set_page_budget(budget_of_pages(pages));
            const std::string text = numbered_text(size);
            load(main1, text);
            EXPECT_EQ(main1.length, size);
            EXPECT_EQ(contents(main1, main_buffers[1]), text);
            // Positions count from 1, and size + 1 is the place after the last character. For size
            // 0 the list is 1, 1, 0, 1, and the 0 is skipped because it is no position.
            for (const std::int64_t p : {std::int64_t{1}, size / 2 + 1, size, size + 1}) {
                if (p < 1) continue;
                seek(main1, p);
                EXPECT_EQ(main1.position, p);
                EXPECT_SOUND(main1);
                // At size + 1 there is no character to read, so window_offset may equal
                // window_fill there. At any earlier position the seek must have pulled the block
                // that holds the character.
                if (p <= size) {
                    EXPECT_LT(main1.window_offset, main1.window_fill) << "the character at p is in the window";
                    EXPECT_EQ(next_char(main1), static_cast<std::uint8_t>(text[p - 1]));
                }
            }
            empty_buffer(main1);
            EXPECT_SOUND(main1);
        }
    }
}

TEST_F(BufferStore, EmptyBufferSeeksWithoutReading) {
    EXPECT_EQ(main1.length, 0);
    EXPECT_EQ(main1.position, 1);
    seek(main1, 1);
    EXPECT_EQ(editor.buffer.working_count, 0);
    EXPECT_EQ(main1.window_fill, 0);
    EXPECT_SOUND(main1);
}

// 1025 is one past the only block, so the cursor rests at the window's end with window_offset
// equal to window_fill. A working_count of 1 proves that no pull was tried beyond the text.
TEST_F(BufferStore, SeekToTheEndOfOneBlockReadsOnlyThatBlock) {
    load(main1, numbered_text(1024));
    rewind(main1);
    editor.buffer.working_count = 0;
    seek(main1, 1025);
    EXPECT_EQ(main1.window_offset, 1024);
    EXPECT_EQ(main1.window_fill, 1024);
    EXPECT_EQ(editor.buffer.working_count, 1);
    EXPECT_SOUND(main1);
}

TEST_F(BufferStore, NonWritingSeekJumpsToTheBlockOfItsTarget) {
    const std::string text = numbered_text(20000);
    load(main1, text);
    rewind(main1);
    editor.buffer.working_count = 0;
    // Position 10000 is index 9999, and 9999 / 1024 gives block 9, which starts at position 9217.
    // Without a writing pass nothing has to be carried to an output side, so the blocks before it
    // need not be read.
    seek(main1, 10000);
    EXPECT_EQ(editor.buffer.working_count, 1) << "blocks 0 to 8 are skipped";
    EXPECT_EQ(main1.window_start, 9 * 1024 + 1);
    EXPECT_EQ(main1.window_fill, 1024);
    EXPECT_EQ(main1.next_input_block, 10);
    EXPECT_EQ(next_char(main1), static_cast<std::uint8_t>(text[9999]));
    EXPECT_SOUND(main1);

    rewind(main1);
    editor.buffer.working_count = 0;
    seek(main1, main1.length + 1);
    // The end lies in block 19 of a 20-block text. Three pulls are at most one window's worth, so
    // the seek cannot have streamed the text from its start.
    EXPECT_LE(editor.buffer.working_count, 3);
    EXPECT_EQ(main1.position, 20001);
    EXPECT_SOUND(main1);
}

TEST_F(BufferStore, ShortForwardSeekStreamsThroughTheWindow) {
    load(main1, numbered_text(8000));
    rewind(main1);
    // This leaves blocks 0 and 1 in the window, with window_start at 1. Position 3073 is then
    // exactly 3072 further on, the last distance that is still streamed: blocks 2 and 3 are
    // pulled, and block 0 drops out to make room.
    seek(main1, 2000);
    editor.buffer.working_count = 0;
    seek(main1, 3073);  // within a window's reach of window_start: streamed, not jumped
    EXPECT_EQ(editor.buffer.working_count, 2);
    EXPECT_EQ(main1.window_start, 1025);
    EXPECT_EQ(main1.window_fill, 3072);
    EXPECT_EQ(main1.next_output_block, 1) << "dropped blocks are still counted";
    EXPECT_SOUND(main1);
    // Position 4098 is 3073 past window_start. The jump discards the window and pulls block 4
    // alone, so the count rises by one and window_fill is a single block.
    seek(main1, 1025 + 3072 + 1);  // one beyond: jumped
    EXPECT_EQ(editor.buffer.working_count, 3);
    EXPECT_EQ(main1.window_start, 4097);
    EXPECT_EQ(main1.window_fill, 1024);
    EXPECT_SOUND(main1);
}

TEST_F(BufferStore, WritingPassThatRunsOutOfPagesSpillsTheOnesItHas) {
    constexpr std::int64_t k = 3;
    set_page_budget(budget_of_pages(k));
    // That is 6644 characters. The window keeps up to 3072 of them, so the other 3572 force four
    // blocks out: three take the pages of the budget, and the fourth triggers the spill, which
    // takes the three earlier blocks along.
    const std::string text = numbered_text(3072 + k * 1024 + 500);
    seek(main1, 1);
    insert_text(main1, text);  // pushes k + 1 blocks; the last finds no page
    EXPECT_TRUE(main1.output_spilled);
    EXPECT_EQ(main1.next_output_block, k + 1);
    EXPECT_EQ(main1.output_pages, nullptr);
    EXPECT_EQ(page_pool_stats().in_use_bytes, 0) << "the k pages went back to the pool";
    // Written behind: the spill file holds the blocks, on disk once its run is written.
    EXPECT_EQ(main1.spill[1].blocks, k + 1);
    EXPECT_SOUND(main1);
    EXPECT_EQ(contents(main1, main_buffers[1]), text);
}

TEST_F(BufferStore, SpilledPassesUseTheTwoFilesInTurnAndReturnToPages) {
    set_page_budget(budget_of_pages(0));
    const std::string text = numbered_text(6000);
    load(main1, text);  // the loading pass spilled to the second file
    EXPECT_TRUE(main1.input_spilled);
    EXPECT_EQ(main1.output_file, 1);
    EXPECT_EQ(files_on_disk(), std::vector<std::string>{"MAIN1.$$2"});

    insert_char(main1, 'x');  // a second writing pass, spilled to the first file
    seek(main1, main1.length + 1);
    EXPECT_TRUE(main1.output_spilled);
    EXPECT_EQ(files_on_disk(), (std::vector<std::string>{"MAIN1.$$1", "MAIN1.$$2"}));
    // Going back before the window ends the pass: the output side becomes the input side, and the
    // file that was being read is deleted. output_file now selects the first file, the one just
    // written.
    seek(main1, 1);
    EXPECT_EQ(files_on_disk(), std::vector<std::string>{"MAIN1.$$1"});
    EXPECT_EQ(main1.output_file, 0);
    EXPECT_SOUND(main1);

    set_page_budget(ample_budget);
    // The cursor is at 1, so this removes the 'x' again and the final text equals the original.
    // The input is still the spill file during this pass. It goes only when the rewind makes the
    // new pages the input side.
    delete_next_char(main1);  // a third pass, in pages again
    seek(main1, main1.length + 1);
    EXPECT_FALSE(main1.output_spilled);
    EXPECT_NE(main1.output_pages, nullptr);
    rewind(main1);
    EXPECT_FALSE(main1.input_spilled);
    EXPECT_NE(main1.input_pages, nullptr);
    EXPECT_EQ(files_on_disk(), std::vector<std::string>{});
    EXPECT_EQ(contents(main1, main_buffers[1]), text);
}

TEST_F(BufferStore, SeekBeforeTheWindowOfAWritingPassStreamsTheRestFirst) {
    const std::string text = numbered_text(10000);
    load(main1, text);
    seek(main1, 6000);
    insert_char(main1, '#');
    ASSERT_TRUE(main1.writing);
    // Position 100 lies before the window, whose earlier blocks are already on the output side.
    // The pass can't step back, so it must first stream the rest of the input behind the edit.
    // Stopping early would lose the tail of the text.
    seek(main1, 100);
    EXPECT_FALSE(main1.writing);
    EXPECT_EQ(main1.position, 100);
    EXPECT_EQ(main1.window_start, 1);
    std::int64_t input_blocks = 0;
    for (const BlockNode* page = main1.input_pages; page != nullptr; page = page->next) ++input_blocks;
    // The text is now 10001 characters long, so ten blocks (10240) are the fewest that can hold
    // it.
    EXPECT_GE(input_blocks * 1024, 10001) << "the whole text went to the output side";
    EXPECT_SOUND(main1);
    std::string expected = text;
    expected.insert(5999, "#");
    EXPECT_EQ(contents(main1, main_buffers[1]), expected);
}

TEST_F(BufferStore, InsertIntoAFullWindowWithTheCursorInItsFirstBlockRestartsThePass) {
    const std::string text = numbered_text(10000);
    load(main1, text);
    seek(main1, 5000);
    overwrite_char(main1, '@');  // a writing pass whose window holds blocks 2 to 4
    ASSERT_EQ(main1.window_start, 2049);
    ASSERT_EQ(main1.window_fill, 3072);
    // 2100 is inside the window, at offset 51 of its first block, so the writing pass goes on. The
    // insert then needs room in a full window, but pushing out the first block would take the
    // cursor's place with it.
    seek(main1, 2100);
    ASSERT_LT(main1.window_offset, 1024);
    insert_char(main1, '+');
    // The cursor's block (2) came last in the window; the pass restarted from block 0.
    EXPECT_EQ(main1.window_start, 1025);
    EXPECT_EQ(main1.window_fill, 2049);
    EXPECT_EQ(main1.window_offset, 1076);
    EXPECT_EQ(main1.next_output_block, 1);
    EXPECT_SOUND(main1);
    std::string expected = text;
    // The '@' is set at its old index first. Done after the insert, the same index would hit the
    // character before it, as the '+' moves everything from 2099 on by one.
    expected[4999] = '@';
    expected.insert(2099, "+");
    EXPECT_EQ(contents(main1, main_buffers[1]), expected);
}

TEST_F(BufferStore, BeginWritingKeepsThePositionAndStartsFromBlockZero) {
    const std::string text = numbered_text(9000);
    load(main1, text);
    seek(main1, 7777);
    begin_writing(main1);
    EXPECT_TRUE(main1.writing);
    EXPECT_EQ(main1.position, 7777);
    // In a writing pass the blocks before the window are exactly those already given to the output
    // side, so window_start follows from next_output_block. Starting anywhere but block 0 would
    // leave a gap at the front of the output.
    EXPECT_EQ(main1.window_start, 1024 * main1.next_output_block + 1);
    EXPECT_EQ(main1.input_pages->index, main1.next_input_block) << "pulled input pages went back";
    EXPECT_SOUND(main1);
    EXPECT_EQ(contents(main1, main_buffers[1]), text);
}

TEST_F(BufferStore, StreamingWritingPassHoldsAboutOneTextOfPages) {
    constexpr std::int64_t blocks = 200;
    load(main1, numbered_text(blocks * 1024));
    rewind(main1);
    // The peak is reset after loading so that only the pass below is measured. The insert at the
    // front makes all 200 blocks move from input to output.
    reset_page_peak();
    seek(main1, 1);
    insert_char(main1, '>');
    seek(main1, main1.length + 1);
    seek(main1, 1);
    const std::int64_t page = sizeof(PageNode);
    // Input pages must go back to the pool as their blocks are pulled. If they were held until the
    // pass ended, the peak would approach 400 pages instead of 204.
    EXPECT_LE(page_pool_stats().peak_in_use_bytes, (blocks + 4) * page);
    EXPECT_SOUND(main1);
}

// A change after going back: the pages before the window go to the output side as they
// are, and the window holds what streaming from the start would have left in it (the
// position's block and the two before), so a change just before the position stays in it.
TEST_F(BufferStore, AChangeAfterGoingBackCarriesThePagesBeforeTheWindowOver) {
    constexpr std::int64_t size = 40 * 1024 + 17;
    const std::string text = numbered_text(size);
    // The positions take the last character of block 0 and the first of block 1, then the first
    // two of block 3, where a whole window precedes the position's block. The last ones lie near
    // the end, where the seek back may stay inside the window and the first pass simply continues.
    for (const std::int64_t p : {std::int64_t{1}, std::int64_t{1024}, std::int64_t{1025}, std::int64_t{3073},
                                 std::int64_t{3074}, size / 2, size, size + 1}) {
        for (const std::int64_t pages : {std::int64_t{1} << 20, std::int64_t{6}}) {
            SCOPED_TRACE("position " + std::to_string(p) + ", pages " + std::to_string(pages));
            set_page_budget(budget_of_pages(pages));
            load(main1, text);
            seek(main1, size + 1);
            insert_char(main1, '!');  // a writing pass to the end, then back
            seek(main1, p);
            editor.buffer.working_count = 0;
            insert_char(main1, '<');
            // The text takes 41 blocks, so a budget of six pages spills it. The limit on blocks
            // read is checked only where all of the text stays in pages.
            if (pages > 40) {
                EXPECT_LE(editor.buffer.working_count, 3) << "only the window's blocks were read";
            }
            EXPECT_LE(main1.window_start, std::max<std::int64_t>(1, p - 1024)) << "the block before stays in the window";
            // The '!' was typed first, so the model adds it before the '<'. At p = size + 1 the
            // '<' lands in front of the '!', not after it.
            std::string model = text + "!";
            model.insert(static_cast<std::size_t>(p - 1), "<");
            const std::string got = contents(main1, main_buffers[1]);
            // The mismatch gives the index of the first difference instead of printing two 40 KB
            // texts. When no byte differs, it stops at the end of the shorter text, and the size
            // check above rules out a missing tail.
            const auto differs = std::mismatch(got.begin(), got.end(), model.begin(), model.end());
            EXPECT_EQ(got.size(), model.size());
            EXPECT_EQ(differs.first - got.begin(), static_cast<std::ptrdiff_t>(std::min(got.size(), model.size())))
                << "the first byte that differs";
            EXPECT_SOUND(main1);
            empty_buffer(main1);
        }
    }
}

// A change near the start of a mapped file, one that shifts the rest of the text or one
// that does not: the blocks that the pass to the end leaves as they were refer to the
// file instead of being copied into pages, and they keep the text once another program
// truncates the file (the lease broken first, as the system does).
TEST_F(BufferStore, BlocksAPassLeavesUnchangedReferToTheMappedFile) {
    constexpr std::int64_t size = 64 * 1024 + 17;
    const std::string text = numbered_text(size);
    fake_platform::grant_leases(true);
    for (const char change : {'i', 'd', 'o'}) {
        SCOPED_TRACE(std::string("change ") + change);
        // The file is written anew in each round, because the round before cut it to 10 bytes.
        std::ofstream("mapped.txt", std::ios::binary | std::ios::trunc) << text;
        const int fd = ::open("mapped.txt", O_RDONLY);
        ASSERT_TRUE(map_input_file(main1, fd, size));
        ::close(fd);
        std::string model = text;
        // Position 2 is index 1 of the model. The insert moves the rest of the text one byte on
        // and the deletion moves it three bytes back, so it no longer lines up with the file's
        // blocks. The overwrite leaves it in line.
        seek(main1, 2);
        if (change == 'i') {
            insert_char(main1, '<');
            model.insert(1, "<");
        } else if (change == 'd') {
            delete_chars(main1, 3);
            model.erase(1, 3);
        } else {
            overwrite_char(main1, '<');
            model[1] = '<';
        }
        seek(main1, main1.length + 1);
        EXPECT_LE(page_pool_stats().in_use_bytes, 4 * static_cast<std::int64_t>(sizeof(PageNode)))
            << "the unchanged blocks were copied";
        // size / block_size is 64, so at least 61 blocks must refer to the file. The few left over
        // allow for the changed block and those still in the window.
        EXPECT_GE(main1.mapped_references, size / block_size - 3);
        EXPECT_SOUND(main1);
        // The order matters: breaking the lease is the buffer's chance to save the mapped text.
        // After the truncation the file has only 10 bytes left, so the comparison below passes
        // only if the text was kept elsewhere.
        fake_platform::break_leases();
        std::filesystem::resize_file("mapped.txt", 10);
        EXPECT_TRUE(contents(main1, main_buffers[1]) == model);
        EXPECT_SOUND(main1);
        empty_buffer(main1);
        EXPECT_EQ(fake_platform::leases_held(), 0U);
    }
}

TEST_F(BufferStore, EmptyBufferGivesEveryPageBack) {
    load(main1, numbered_text(7000));
    seek(main1, 3000);
    insert_char(main1, 'z');  // pages on both sides
    empty_buffer(main1);
    EXPECT_EQ(page_pool_stats().in_use_bytes, 0);
    EXPECT_EQ(main1.length, 0);
    EXPECT_EQ(main1.position, 1);
    EXPECT_FALSE(main1.writing);
    EXPECT_SOUND(main1);
}

// ---- "Working..." ----

std::int16_t hook_calls = 0;
std::int64_t position_at_hook = 0;

// Noting the position shows when the hook ran: during the pull, before the cursor moved on, and
// not after the read was done.
void count_hook() {
    ++hook_calls;
    position_at_hook = main1.position;
}

TEST_F(BufferStore, WorkingShowsAtTheFourthPulledBlockAfterTheReset) {
    load(main1, numbered_text(12 * 1024));
    rewind(main1);
    hook_calls = 0;
    set_working_hook(count_hook);
    // The second round shows that setting working_count to 0 arms the hook again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        editor.buffer.working_count = 0;
        hook_calls = 0;
        seek(main1, 1);
        while (main1.position <= 3 * 1024) next_char(main1);
        EXPECT_EQ(hook_calls, 0) << "three blocks pulled";
        // The loop above ends at position 3073 with the window's three blocks used up. The fourth
        // block is pulled only when its first character is asked for, so this single call makes
        // the count reach four.
        next_char(main1);
        EXPECT_EQ(hook_calls, 1);
        EXPECT_EQ(position_at_hook, 3 * 1024 + 1) << "while pulling the fourth block";
        while (main1.position <= main1.length) next_char(main1);
        EXPECT_EQ(hook_calls, 1) << "once per reset";
        rewind(main1);
    }
    editor.buffer.working_count = 0;
    hook_calls = 0;
    // The insert pulls block 0, and the seek to 4500 pulls blocks 1 to 4, giving a count of 5. The
    // hook runs as the count passes four, not once per seek.
    insert_char(main1, 'w');  // a writing pass from block 0
    seek(main1, 4500);        // four more blocks in one seek
    EXPECT_EQ(editor.buffer.working_count, 5);
    EXPECT_EQ(hook_calls, 1);
}

TEST_F(BufferStore, WorkingCountSaturatesInsteadOfWrapping) {
    load(main1, numbered_text(4 * 1024));
    set_working_hook(count_hook);
    hook_calls = 0;
    // One more pull would wrap a 16-bit count to -32768, from where it could climb to four again
    // and show the message a second time without a reset.
    editor.buffer.working_count = INT16_MAX;
    rewind(main1);
    seek(main1, 4000);
    EXPECT_EQ(editor.buffer.working_count, INT16_MAX);
    EXPECT_EQ(hook_calls, 0);
}

// ---- The page budget ----

struct SizeCase {
    const char* text;
    // No value means that the text must be refused as a whole, with no partial result from its
    // leading digits.
    std::optional<std::int64_t> bytes;
};

TEST_F(BufferStore, MemorySizesTakeBytesOrASuffix) {
    // The two overflow cases differ. 9223372036854775808 is one above INT64_MAX in its digits
    // alone, while 9000000000 fits and passes the limit only when multiplied by 2^30, so the
    // multiplication needs its own check.
    const SizeCase cases[] = {
        {"4096", 4096},
        {"0", 0},
        {"64K", 64 << 10},
        {"64k", 64 << 10},
        {"3M", std::int64_t{3} << 20},
        {"2G", std::int64_t{2} << 30},
        {"1g", std::int64_t{1} << 30},
        {"9223372036854775807", INT64_MAX},
        {"", std::nullopt},
        {"K", std::nullopt},
        {"12X", std::nullopt},
        {"1.5G", std::nullopt},
        {"-5", std::nullopt},
        {" 5", std::nullopt},
        {"5KB", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"9000000000G", std::nullopt},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_memory_size(c.text), c.bytes);
    }
}

TEST_F(BufferStore, DefaultBudgetIsVornmemElseAQuarterOfMemory) {
    const char* saved = std::getenv("VORNMEM");
    // The value is copied because setenv and unsetenv may change or free the storage that getenv
    // points to.
    const std::string saved_value = saved != nullptr ? saved : "";
    fake_platform::set_physical_memory(std::int64_t{8} << 30);
    ::setenv("VORNMEM", "12M", 1);
    EXPECT_EQ(default_page_budget(), std::int64_t{12} << 20);
    ::setenv("VORNMEM", "lots", 1);
    // A value that does not parse counts as if none were set: a quarter of the 8 GB reported by
    // the fake platform is 2 GB.
    EXPECT_EQ(default_page_budget(), std::int64_t{2} << 30);
    ::unsetenv("VORNMEM");
    EXPECT_EQ(default_page_budget(), std::int64_t{2} << 30);
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (saved != nullptr) ::setenv("VORNMEM", saved_value.c_str(), 1);
}

TEST_F(BufferStore, BudgetCapsThePagesHeldByAllBuffers) {
    set_page_budget(budget_of_pages(4));
    // The text fills the budget exactly and must not spill: the limit is reached but not passed.
    load(main1, numbered_text(4 * 1024));  // four pages on MAIN1's input side
    EXPECT_FALSE(main1.input_spilled);
    load(pad_buffer, numbered_text(5000));  // none left for PAD
    EXPECT_TRUE(pad_buffer.input_spilled);
    // Only MAIN1's four pages are counted, so PAD holds none once it has spilled.
    EXPECT_EQ(page_pool_stats().in_use_bytes, 4 * static_cast<std::int64_t>(sizeof(PageNode)));
    EXPECT_EQ(contents(pad_buffer, main_buffers[2]), numbered_text(5000));
    EXPECT_EQ(contents(main1, main_buffers[2]), numbered_text(4 * 1024));
}

// Pages made ready ahead of a large read: never more than the budget lets the buffers
// hold, and the text read into them, past the budget into a spill file, intact.
TEST_F(BufferStore, PagesPreparedForAReadStayWithinTheBudgetAndHoldTheText) {
    const std::string text = numbered_text(std::int64_t{12} << 20);
    for (const std::int64_t budget : {std::int64_t{9} << 20, ample_budget}) {
        SCOPED_TRACE("budget " + std::to_string(budget));
        set_page_budget(budget);
        prepare_pages(static_cast<std::int64_t>(text.size()));
        load(main1, text);
        EXPECT_EQ(main1.input_spilled, budget < ample_budget);
        // The text is exactly 12288 blocks, so the division drops nothing. Each block costs a
        // whole PageNode, so the need is counted in nodes and not in bytes of text.
        const std::int64_t needed = static_cast<std::int64_t>(text.size()) / block_size * sizeof(PageNode);
        // allocated_bytes is checked rather than in_use_bytes, so pages made ready but not yet
        // held by a buffer count too. With the ample budget, the bound is the need plus 4 MB.
        EXPECT_LE(page_pool_stats().allocated_bytes, std::min(budget, needed + (std::int64_t{4} << 20)));
        EXPECT_SOUND(main1);
        std::string read(text.size(), '\0');
        seek(main1, 1);
        read_chars(main1, reinterpret_cast<std::uint8_t*>(read.data()), main1.length);
        EXPECT_TRUE(read == text);
        empty_buffer(main1);
    }
}

}  // namespace
}  // namespace vorn::buffer_test
