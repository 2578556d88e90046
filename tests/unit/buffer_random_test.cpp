// Long random sequences of the text operations on three buffers, each step checked
// against a plain string and the store's invariants. A failure names its seed and step;
// VORN_STORE_SEED=<n> runs that seed alone.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "buffer_fixture.h"

namespace vorn::buffer_test {
namespace {

using RandomOperations = StoreTest;

// The text is indexed from 0 and position from 1: the character at the cursor is text[position -
// 1], and position text.size() + 1 is the end of the text. The buffer is one of the global ones
// and is not owned.
struct Model {
    TextBuffer* buffer;
    std::string text;
    std::int64_t position = 1;
};

// What the run has gone through; the tiny-budget runs must see all of it.
struct Coverage {
    bool spilled_to_first = false;   // an output side in the ".$$1" file
    bool spilled_to_second = false;  // an output side in the ".$$2" file
    bool back_to_pages = false;      // a writing pass in pages reading a spilled input side
    bool full_window_in_first_block = false;  // an operation met a full window, cursor in block 0
    bool appended_whole_blocks = false;  // a long insertion at the end, as loading makes
    bool wrote_over_mapping = false;     // a writing pass pulled blocks of a mapped file
    bool mapping_kept_after_change = false;  // a mapped file changed on disk while still the input
    bool referred_after_pass = false;    // blocks referred to a mapped file after the pass over it
    bool references_kept_after_change = false;  // a mapped file changed on disk while blocks referred to it

    void observe(const TextBuffer& b) {
        if (b.output_spilled && b.output_file == 1) spilled_to_first = true;
        if (b.output_spilled && b.output_file == 0) spilled_to_second = true;
        if (b.writing && b.input_spilled && b.output_pages != nullptr) back_to_pages = true;
        if (b.writing && b.input_mapping != nullptr && b.next_input_block > 0) wrote_over_mapping = true;
        if (b.mapped_references > 0 && b.input_mapping == nullptr) referred_after_pass = true;
    }
    void add(const Coverage& run) {
        spilled_to_first |= run.spilled_to_first;
        spilled_to_second |= run.spilled_to_second;
        back_to_pages |= run.back_to_pages;
        full_window_in_first_block |= run.full_window_in_first_block;
        appended_whole_blocks |= run.appended_whole_blocks;
        wrote_over_mapping |= run.wrote_over_mapping;
        mapping_kept_after_change |= run.mapping_kept_after_change;
        referred_after_pass |= run.referred_after_pass;
        references_kept_after_change |= run.references_kept_after_change;
    }
};

class Run {
public:
    Run(std::uint32_t seed, std::int64_t budget_pages) : random(seed), seed(seed), budget_pages(budget_pages) {
        models[0].buffer = &main_buffers[0];
        models[1].buffer = &main_buffers[1];
        models[2].buffer = &pad_buffer;
    }

    // The two main buffers start as mapped files, of sizes at and around window and block
    // edges, as opening a file makes them; the budget applies from then on.
    void start_from_mapped_files() {
        fake_platform::grant_leases(true);
        for (std::size_t i = 0; i < 2; ++i) {
            const std::int64_t size = mapped_sizes[static_cast<std::size_t>(pick(0, mapped_sizes.size() - 1))];
            models[i].text = random_text(static_cast<int>(size));
            mapped_names[i] = "mapped" + std::to_string(i) + ".txt";
            std::ofstream(mapped_names[i], std::ios::binary) << models[i].text;
            const int fd = ::open(mapped_names[i].c_str(), O_RDONLY);
            EXPECT_TRUE(map_input_file(*models[i].buffer, fd, size));
            ::close(fd);
        }
        set_page_budget(budget_of_pages(budget_pages));
    }

    // Returns false at the first disagreement, having reported it.
    bool step(int number) {
        Model& m = models[pick(0, 2)];
        TextBuffer& b = *m.buffer;
        const auto length = static_cast<std::int64_t>(m.text.size());
        // Every operation starts from the model's position; seeking there is part of the test.
        seek(b, m.position);
        if (!agree(m, "seek")) return false;

        if (fake_platform::leases_held() > 0 && pick(0, 19) == 0) {
            change_mapped_files();
            if (!agree(m, "a change of the mapped files")) return false;
        }
        const int choice = pick(0, 104);
        if (b.window_fill == window_size && b.window_offset < block_size) coverage.full_window_in_first_block = true;
        const char* name = "?";
        if (choice < 8) {
            name = "seek";
            m.position = random_position(length + 1);
            seek(b, m.position);
        } else if (choice < 15 && m.position <= length) {
            name = "next_char";
            for (int n = pick(1, 1500); n > 0 && m.position <= length; --n) {
                if (next_char(b) != static_cast<std::uint8_t>(m.text[m.position - 1])) return report(m, name);
                ++m.position;
            }
        } else if (choice < 20) {
            name = "read_chars";
            const std::int64_t n = std::min<std::int64_t>(length + 1 - m.position, pick(0, 9000));
            std::string read(static_cast<std::size_t>(n), '\0');
            read_chars(b, reinterpret_cast<std::uint8_t*>(read.data()), n);
            if (read != m.text.substr(m.position - 1, n)) return report(m, name);
            m.position += n;
        } else if (choice < 30 && m.position > 1) {
            name = "prev_char";
            for (int n = pick(1, 1500); n > 0 && m.position > 1; --n) {
                if (prev_char(b) != static_cast<std::uint8_t>(m.text[m.position - 2])) return report(m, name);
                --m.position;
            }
        } else if (choice < 38) {
            name = "insert_char";
            const char c = random_char();
            insert_char(b, static_cast<std::uint8_t>(c));
            m.text.insert(m.text.begin() + (m.position - 1), c);
            ++m.position;
        } else if (choice < 50 && length < 40000) {
            name = "insert_text";
            // At the end, now and then a run as long as loading inserts.
            const bool long_run = m.position == length + 1 && pick(0, 2) == 0;
            const std::string run = random_text(long_run          ? pick(4000, 14000)
                                                : pick(0, 3) == 0 ? pick(1000, 5000)
                                                                  : pick(0, 130));
            if (long_run) coverage.appended_whole_blocks = true;
            insert_text(b, run);
            m.text.insert(static_cast<std::size_t>(m.position - 1), run);
            m.position += static_cast<std::int64_t>(run.size());
        } else if (choice < 58 && m.position <= length) {
            name = "overwrite_char";
            for (int n = pick(1, 40); n > 0 && m.position <= length; --n) {
                const char c = random_char();
                overwrite_char(b, static_cast<std::uint8_t>(c));
                m.text[m.position - 1] = c;
                ++m.position;
            }
        } else if (choice < 64 && m.position <= length) {
            name = "delete_next_char";
            if (delete_next_char(b) != static_cast<std::uint8_t>(m.text[m.position - 1])) return report(m, name);
            m.text.erase(m.position - 1, 1);
        } else if (choice < 72) {
            name = "delete_chars";
            const std::int64_t rest = length - m.position + 1;
            const std::int64_t n = pick(0, 4) == 0 ? rest : std::min<std::int64_t>(rest, pick(0, 4000));
            delete_chars(b, n);
            m.text.erase(m.position - 1, n);
        } else if (choice < 80) {
            name = "copy_text";
            Model& s = models[(&m - models.data() + pick(1, 2)) % 3];
            const std::int64_t rest = static_cast<std::int64_t>(s.text.size()) - s.position + 1;
            const std::int64_t n = std::min<std::int64_t>(rest, pick(0, 6000));
            if (length + n < 60000) {
                seek(*s.buffer, s.position);
                copy_text(*s.buffer, b, n);
                m.text.insert(m.position - 1, s.text.substr(s.position - 1, n));
                m.position += n;
                s.position += n;
                if (!agree(s, "copy_text source")) return false;
            }
        } else if (choice < 84 && pick(0, 2) == 0) {
            // As after loading: the line feeds of the whole text known, the pass ended. Once
            // known, the count is kept through the changes that follow, also in the writing
            // pass that the count may start from.
            name = "count_line_breaks";
            if (known_line_breaks(b) < 0 || pick(0, 1) == 0) {
                rewind(b);
                know_line_breaks(b, std::count(m.text.begin(), m.text.end(), '\n'));
            }
            const std::int64_t from = pick(0, 1) == 0 ? b.position : random_position(length + 1);
            const std::int64_t to = pick(0, 1) == 0 ? length + 1 : from + pick(0, static_cast<int>(length + 1 - from));
            const auto expected = std::count(m.text.begin() + (from - 1), m.text.begin() + (to - 1), '\n');
            if (count_line_breaks(b, from, to) != expected) return report(m, name);
            m.position = to;
        } else if (choice < 84) {
            name = "count_chars";
            const std::int64_t limit = m.position + pick(0, static_cast<int>(length + 1 - m.position));
            const char c = random_char();
            const auto expected = std::count(m.text.begin() + (m.position - 1), m.text.begin() + (limit - 1), c);
            if (count_chars(b, static_cast<std::uint8_t>(c), limit) != expected) return report(m, name);
            m.position = limit;
        } else if (choice < 90) {
            name = "find_forward";
            const std::int64_t limit = m.position + pick(0, static_cast<int>(length + 1 - m.position));
            const char c = random_char();
            const auto hit = m.text.find(c, m.position - 1);
            const bool found = hit != std::string::npos && static_cast<std::int64_t>(hit) < limit - 1;
            if (find_forward(b, static_cast<std::uint8_t>(c), limit) != found) return report(m, name);
            m.position = found ? static_cast<std::int64_t>(hit) + 2 : limit;
        } else if (choice >= 100) {
            name = "find_many_forward";
            const std::int64_t limit = m.position + pick(0, static_cast<int>(length + 1 - m.position));
            const char c = random_char();
            const std::int64_t n = pick(0, 3) == 0 ? pick(1, 3) : pick(1, 3000);
            FoundChars expected;
            for (auto at = m.text.find(c, m.position - 1);
                 at != std::string::npos && static_cast<std::int64_t>(at) < limit - 1 && expected.count < n;
                 at = m.text.find(c, at + 1)) {
                ++expected.count;
                expected.after_last = static_cast<std::int64_t>(at) + 2;
            }
            const FoundChars found = find_many_forward(b, static_cast<std::uint8_t>(c), n, limit);
            if (found.count != expected.count || found.after_last != expected.after_last) return report(m, name);
            m.position = expected.count == n ? expected.after_last : limit;
        } else {
            name = "find_backward";
            const std::int64_t limit = pick(1, static_cast<int>(m.position));
            const char c = random_char();
            const auto hit = m.position > 1 ? m.text.rfind(c, m.position - 2) : std::string::npos;
            const bool found = hit != std::string::npos && static_cast<std::int64_t>(hit) >= limit - 1;
            if (find_backward(b, static_cast<std::uint8_t>(c), limit) != found) return report(m, name);
            m.position = found ? static_cast<std::int64_t>(hit) + 1 : limit;
        }
        for (const Model& each : models) coverage.observe(*each.buffer);
        if (!agree(m, name)) return false;
        if (number % 400 == 0) return whole_texts_agree();
        return true;
    }

    // Reads each buffer back with com_buffer as the helper, which is why that buffer has no model.
    bool whole_texts_agree() {
        for (Model& m : models) {
            const std::string text = contents(*m.buffer, com_buffer);
            if (text != m.text) {
                ADD_FAILURE() << "text of " << m.buffer->spill[0].name << " differs from the model";
                return false;
            }
            // Back to the model's position, whatever reading the text did to the cursor.
            seek(*m.buffer, m.position);
        }
        return true;
    }

    // Changes the budget now and then, so that pages run out and come back.
    void vary_budget() {
        // One time in four the budget drops to nothing, otherwise it is the run's own. A run with
        // a budget of 0 therefore stays at 0.
        set_page_budget(budget_of_pages(pick(0, 3) == 0 ? 0 : budget_pages));
    }

    Coverage coverage;

private:
    // Every choice draws from the one generator, so an added or removed pick changes the rest of
    // the sequence for every seed.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // Gives a position from 1 to end, both included, and favours the places where blocks and
    // windows meet.
    std::int64_t random_position(std::int64_t end) {
        switch (pick(0, 3)) {
        case 0: return 1;
        case 1: return end;
        // The last character of a block, or one to either side of it: 3 * 1024 gives 3071, 3072 or
        // 3073, the last being the first character of block 3. The clamp brings 0 and -1 up to 1.
        case 2: return std::clamp<std::int64_t>(1024 * pick(0, 40) + pick(-1, 1), 1, end);
        default: return pick(1, static_cast<int>(end));
        }
    }

    static constexpr std::array<std::int64_t, 9> mapped_sizes = {1, 1023, 1024, 1025, 3072, 3073, 4096, 9000, 30001};

    // Another program appends to the files, truncates them or renames a file over them,
    // each seed starting with another of the three. The first two break the leases first,
    // as the system does before it lets them write.
    void change_mapped_files() {
        const auto how = static_cast<int>((seed + changes++) % 3);
        if (how < 2) fake_platform::break_leases();
        for (const std::string& name : mapped_names) {
            if (how == 0) std::ofstream(name, std::ios::app) << "appended by another program\n";
            if (how == 1) std::filesystem::resize_file(name, 10);
            if (how == 2) {
                std::ofstream("other.txt") << "another file\n";
                std::filesystem::rename("other.txt", name);
            }
        }
        coverage.mapping_kept_after_change = true;
        for (const Model& m : models) {
            if (m.buffer->mapped_references > 0) coverage.references_kept_after_change = true;
        }
    }

    // Few distinct characters, so that searches find and miss; line feeds, NUL and 0xff.
    char random_char() {
        // The letters a and b stand twice and so come up twice as often. The braces add no
        // terminating NUL, so the bound below is 9, the last index.
        static constexpr char alphabet[] = {'a', 'b', 'c', '\n', '\0', '\xff', 'e', 'a', 'b', 'q'};
        return alphabet[pick(0, sizeof alphabet - 1)];
    }

    std::string random_text(int n) {
        std::string text(static_cast<std::size_t>(n), ' ');
        for (char& c : text) c = random_char();
        return text;
    }

    bool agree(const Model& m, const char* name) {
        const TextBuffer& b = *m.buffer;
        const std::string fault = check_buffer_invariants(b);
        const std::string pool_fault = check_page_pool();
        // Also where the text lies in spill files, which the invariants do not read.
        const std::int64_t known = known_line_breaks(b);
        const bool count_kept =
            known < 0 || known == count_bytes(reinterpret_cast<const std::uint8_t*>(m.text.data()), m.text.size(), '\n');
        if (fault.empty() && pool_fault.empty() && count_kept && b.position == m.position &&
            b.length == static_cast<std::int64_t>(m.text.size())) {
            return true;
        }
        ADD_FAILURE() << "after " << name << " on " << b.spill[0].name << ": known line feeds " << known
                      << (count_kept ? "" : " (wrong)") << ", invariants \"" << fault
                      << "\", pool \"" << pool_fault << "\", position " << b.position << " (model " << m.position
                      << "), length " << b.length << " (model " << m.text.size() << ")";
        return false;
    }

    // Returns false so that a step can end with it. The position is the model's, which the loops
    // advance character by character, so it shows where the reading went wrong.
    bool report(const Model& m, const char* name) {
        ADD_FAILURE() << name << " on " << m.buffer->spill[0].name << " disagrees with the model at "
                      << m.position;
        return false;
    }

    std::mt19937 random;
    std::uint32_t seed;
    std::uint32_t changes = 0;
    std::int64_t budget_pages;
    std::array<Model, 3> models{};
    std::array<std::string, 2> mapped_names;
};

std::vector<std::uint32_t> seeds(std::initializer_list<std::uint32_t> defaults) {
    if (const char* chosen = std::getenv("VORN_STORE_SEED")) {
        // Text that is not a number gives seed 0. The coverage a test expects must then come from
        // this one seed.
        return {static_cast<std::uint32_t>(std::strtoul(chosen, nullptr, 10))};
    }
    return defaults;
}

enum class Start : std::int8_t { empty, mapped_files };

void run_seed(std::uint32_t seed, std::int64_t budget_pages, int steps, Coverage& seen, Start start = Start::empty) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VORN_STORE_SEED=" + std::to_string(seed) + ")");
    set_page_budget(budget_of_pages(budget_pages));
    Run run(seed, budget_pages);
    if (start == Start::mapped_files) {
        set_page_budget(ample_budget);
        run.start_from_mapped_files();
    }
    for (int number = 1; number <= steps; ++number) {
        if (budget_pages < 100 && number % 50 == 0) run.vary_budget();
        if (!run.step(number)) {
            ADD_FAILURE() << "at step " << number;
            return;
        }
    }
    EXPECT_TRUE(run.whole_texts_agree());
    seen.add(run.coverage);
    empty_all_buffers();
    EXPECT_EQ(fake_platform::leases_held(), 0U) << "a lease outlived its mapping";
    open_all_buffers();
}

TEST_F(RandomOperations, AgreeWithAStringModelWithAmplePages) {
    Coverage seen;
    // 1 << 20 pages of 1024 characters hold 1 GiB of text, far more than the three texts reach, so
    // nothing may spill.
    for (const std::uint32_t seed : seeds({1, 2, 3})) run_seed(seed, 1 << 20, 20000, seen);
    EXPECT_TRUE(seen.full_window_in_first_block);
    EXPECT_TRUE(seen.appended_whole_blocks);
    EXPECT_FALSE(seen.spilled_to_first || seen.spilled_to_second);
}

TEST_F(RandomOperations, AgreeWithAStringModelWhenPagesRunOut) {
    Coverage seen;
    // Six pages hold 6144 characters for all buffers together, while a single text may pass 40000.
    // The changes between 6 and 0 pages bring passes in pages that read a spilled input side.
    for (const std::uint32_t seed : seeds({11, 12, 13})) run_seed(seed, 6, 20000, seen);
    EXPECT_TRUE(seen.spilled_to_first);
    EXPECT_TRUE(seen.spilled_to_second);
    EXPECT_TRUE(seen.back_to_pages);
    EXPECT_TRUE(seen.full_window_in_first_block);
    EXPECT_TRUE(seen.appended_whole_blocks);
}

// No page at all, or two: every block that leaves a window goes to a spill file, and the
// runs of blocks read ahead and written behind meet every window and block edge.
TEST_F(RandomOperations, AgreeWithAStringModelWithNoPagesOrTwo) {
    for (const std::int64_t pages : {0, 2}) {
        SCOPED_TRACE("budget of " + std::to_string(pages) + " pages");
        Coverage seen;
        for (const std::uint32_t seed : seeds({21, 22})) run_seed(seed, pages, 10000, seen);
        EXPECT_TRUE(seen.spilled_to_first);
        EXPECT_TRUE(seen.spilled_to_second);
        EXPECT_TRUE(seen.appended_whole_blocks);
        if (pages == 0) {
            // The varied budget is also 0 in this run, so no output side can ever hold a page.
            EXPECT_FALSE(seen.back_to_pages);
        }
    }
}

// The main buffers start as mapped files (what opening a file makes), with ample pages,
// six, two or none: the passes read the mapping at every window and block edge, blocks
// left unchanged refer to it, and the files are appended to, truncated or replaced while
// still the input side or referred to.
TEST_F(RandomOperations, AgreeWithAStringModelFromMappedFiles) {
    for (const std::int64_t pages : {std::int64_t{1} << 20, std::int64_t{6}, std::int64_t{2}, std::int64_t{0}}) {
        SCOPED_TRACE("budget of " + std::to_string(pages) + " pages");
        Coverage seen;
        for (const std::uint32_t seed : seeds({31, 32, 33, 34})) run_seed(seed, pages, 3000, seen, Start::mapped_files);
        EXPECT_TRUE(seen.wrote_over_mapping);
        EXPECT_TRUE(seen.mapping_kept_after_change);
        EXPECT_TRUE(seen.references_kept_after_change);
        // With few pages the first changed block to leave a window spills the output side,
        // references and all.
        EXPECT_EQ(seen.referred_after_pass, pages > 6);
    }
}

}  // namespace
}  // namespace vorn::buffer_test
