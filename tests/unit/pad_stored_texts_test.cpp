// The stored texts of the PAD: whatever is stored, replaced, extended or freed, every other
// key and register keeps its characters, and the PAD holds exactly the stored texts.
#include <map>
#include <random>
#include <string>
#include <vector>

#include "interpreter_fixture.h"

namespace vorn::command_test {
namespace {

// Changes the stored texts of keys and registers and checks that the others survive and that the
// PAD has no gaps or leftovers. The random test makes each change twice, in the PAD through the
// stored text functions and in a plain vector of strings, and compares the two after every step.
// The shorter tests after it compare exact positions. Entries are held as pointers or references
// into the editor's tables, so a position that a later change moves is seen through them.
class StoredTexts : public CommandTest {
protected:
    // The slots a sequence works on: some of every table and all registers.
    static std::vector<StoredText*> slots() {
        std::vector<StoredText*> all;
        // 0 and 127 are the ends of the definable range of the A and GA tables, as 0 and 48 below
        // are for F and GF.
        for (const std::int16_t i : {0, 13, 65, 127}) {
            all.push_back(&key_entry(KeyTable::a, i));
            all.push_back(&key_entry(KeyTable::ga, i));
        }
        for (const std::int16_t i : {0, 30, 48}) {
            all.push_back(&key_entry(KeyTable::f, i));
            all.push_back(&key_entry(KeyTable::gf, i));
        }
        for (StoredText& r : editor.command.text_registers) all.push_back(&r);
        return all;
    }

    // Each slot reads back as the model says; the PAD holds the texts and nothing else, so
    // the non-empty ones tile it without overlap.
    static void expect_model(const std::vector<StoredText*>& all, const std::vector<std::string>& model) {
        // The map sorts by position, which the walk over neighbours below depends on.
        std::map<std::int64_t, std::int64_t> extents;  // position -> length of non-empty texts
        std::int64_t total = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            ASSERT_EQ(stored_text(*all[i]), model[i]) << "slot " << i;
            ASSERT_EQ(all[i]->length, static_cast<std::int64_t>(model[i].size())) << "slot " << i;
            // An empty text may stand one past the end of the PAD, but no further.
            ASSERT_LE(all[i]->position, pad_buffer.length + 1) << "slot " << i;
            if (all[i]->length > 0) {
                // Fails when two non-empty texts claim the same start.
                ASSERT_TRUE(extents.emplace(all[i]->position, all[i]->length).second) << "slot " << i;
                total += all[i]->length;
            }
        }
        // Characters of a replaced or freed text left behind would make the PAD longer than this
        // sum.
        ASSERT_EQ(total, pad_buffer.length);
        // Walks the texts in order: after one of 4 characters at 1 the next must begin at 5.
        std::int64_t next = 1;
        for (const auto& [position, length] : extents) {
            ASSERT_EQ(position, next);
            next = position + length;
        }
        ASSERT_EQ(check_buffer_invariants(pad_buffer), "");
    }
};

// Lengths run from 0 to longest inclusive, so empty texts occur, and the bytes take all 256
// values, zero and line feed among them.
std::string random_text(std::mt19937& random, int longest) {
    std::uniform_int_distribution<int> length(0, longest);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text(static_cast<std::size_t>(length(random)), ' ');
    for (char& ch : text) ch = static_cast<char>(byte(random));
    return text;
}

TEST_F(StoredTexts, KeepEveryOtherTextUnderRandomChanges) {
    // Fixed seeds make a failure repeatable, though only with the same standard library, since the
    // results of the distributions are left to each implementation.
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        fresh_editor();
        std::mt19937 random(seed);
        const std::vector<StoredText*> all = slots();
        std::vector<std::string> model(all.size());
        std::uniform_int_distribution<std::size_t> pick(0, all.size() - 1);
        std::uniform_int_distribution<int> operation(0, 4);
        // A source buffer for the copying forms, long enough to cross window blocks.
        TextBuffer& source = main_buffers[1];
        std::string source_text(5000, ' ');
        // The pattern repeats only after 251 bytes, so a copy that starts one byte off differs
        // from the model.
        for (std::size_t k = 0; k < source_text.size(); ++k) source_text[k] = static_cast<char>(k * 7 % 251);
        insert_text(source, source_text);
        std::uniform_int_distribution<std::int64_t> from(1, 4000);
        for (int step = 0; step < 600; ++step) {
            const std::size_t i = pick(random);
            // Long texts now and then, so that the PAD streams through several blocks.
            const int longest = step % 50 == 0 ? 3000 : 40;
            switch (operation(random)) {
                case 0: {
                    const std::string text = random_text(random, longest);
                    append_stored_text(*all[i], text);
                    model[i] = text;
                    break;
                }
                case 1: {
                    const std::string text = random_text(random, longest);
                    extend_stored_text(*all[i], text);
                    model[i] += text;
                    break;
                }
                case 2: {
                    // Freeing is given a position and a length, not the entry, so the entry is
                    // emptied separately, and only after its values have been used here.
                    free_stored_text(all[i]->position, all[i]->length);
                    *all[i] = {};
                    model[i].clear();
                    break;
                }
                case 3: {
                    const std::int64_t start = from(random);
                    // The second remainder keeps the copy inside the 5000 bytes: from start 4000
                    // the length is at most 1000, which ends at 4999. Up to start 3501 it changes
                    // nothing.
                    const std::int64_t length = random() % 1500 % (5001 - start);
                    append_stored_text(*all[i], source, start, length);
                    // Positions in a buffer count from 1, offsets in a string from 0.
                    model[i] = source_text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
                    break;
                }
                default: {
                    const std::int64_t start = from(random);
                    const std::int64_t length = random() % 60;  // start + 60 stays inside
                    extend_stored_text(*all[i], source, start, length);
                    model[i] += source_text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
                    break;
                }
            }
            // A failed ASSERT leaves only the function it stands in, so the call is wrapped to end
            // the test at the first bad step.
            ASSERT_NO_FATAL_FAILURE(expect_model(all, model)) << "step " << step;
        }
    }
}

TEST_F(StoredTexts, MoveOnlyTheTextsStoredAfterAFreedOne) {
    StoredText& first_key = key_entry(KeyTable::a, 1);
    StoredText& reg = editor.command.text_registers[search_register];
    StoredText& third_key = key_entry(KeyTable::gf, 48);
    append_stored_text(first_key, ":NL.");
    append_stored_text(reg, "needle");
    append_stored_text(third_key, "+@W.");
    EXPECT_EQ(reg.position, 5);
    EXPECT_EQ(third_key.position, 11);

    // Replacing frees the 6 characters of "needle", which moves the third text from 11 to 5, and
    // puts the new text at the end, at 9. The first text lies before the gap and stays.
    append_stored_text(reg, "a longer needle");
    EXPECT_EQ(first_key.position, 1);
    EXPECT_EQ(third_key.position, 5);
    EXPECT_EQ(reg.position, 9);
    EXPECT_EQ(stored_text(first_key), ":NL.");
    EXPECT_EQ(stored_text(reg), "a longer needle");
    EXPECT_EQ(stored_text(third_key), "+@W.");
    EXPECT_EQ(text_of(pad_buffer), ":NL.+@W.a longer needle");
}

TEST_F(StoredTexts, ExtendInPlaceAndMoveTheTextsBehind) {
    StoredText& words = editor.command.text_registers[word_register];
    StoredText& key = key_entry(KeyTable::f, 30);
    append_stored_text(words, "one ");
    append_stored_text(key, "+@C.");
    // The 4 new characters go in at 5, where the key's text began, so that text moves to 9.
    extend_stored_text(words, "two ");
    EXPECT_EQ(text_of(pad_buffer), "one two +@C.");
    EXPECT_EQ(key.position, 9);
    EXPECT_EQ(stored_text(key), "+@C.");

    // A register that never held anything starts its text at the end of the PAD.
    StoredText& lines = editor.command.text_registers[line_register];
    extend_stored_text(lines, "line\n");
    EXPECT_EQ(lines.position, 13);
    EXPECT_EQ(stored_text(lines), "line\n");
}

TEST_F(StoredTexts, FreeNothingForATextNeverStored) {
    append_stored_text(key_entry(KeyTable::a, 2), "abc");
    // Position 0 lies before the first character; with length 0 the call must do nothing.
    free_stored_text(0, 0);
    EXPECT_EQ(text_of(pad_buffer), "abc");
}

TEST_F(StoredTexts, ReachTheFourTables) {
    // The table reaches further than the 128 entries that can be defined, so its size is no
    // measure of the valid key numbers.
    EXPECT_EQ(&key_entry(KeyTable::a, 200), &editor.command.keys_a[200]);
    EXPECT_EQ(&key_entry(KeyTable::f, 48), &editor.command.keys_f[48]);
    EXPECT_EQ(&key_entry(KeyTable::ga, 65), &editor.command.keys_ga[65]);
    EXPECT_EQ(&key_entry(KeyTable::gf, 0), &editor.command.keys_gf[0]);
    EXPECT_EQ(definable_entries(KeyTable::a), 128);
    EXPECT_EQ(definable_entries(KeyTable::ga), 128);
    EXPECT_EQ(definable_entries(KeyTable::f), 49);
    EXPECT_EQ(definable_entries(KeyTable::gf), 49);
}

}  // namespace
}  // namespace vorn::command_test
