// The text store over 100 MB of text. Each benchmark also times the plain library routine
// over the same bytes in the same run and reports its rate as a fraction of that one
// (rate_vs_memcpy, rate_vs_memchr), with the peak page memory it needed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "sample_text.h"

namespace vorn {
namespace {

constexpr std::int64_t text_bytes = std::int64_t{100} << 20;
constexpr char absent = '#';

// Lines of 1 to 128 characters ending in a line feed; letters and spaces only.
const std::string& sample_text() {
    static const std::string text = [] {
        std::string t;
        bench::append_sample_lines(t, text_bytes, 7);
        return t;
    }();
    return text;
}

// The pieces insert_text is given: one line each, so every piece ends after a line feed.
const std::vector<std::string_view>& sample_lines() {
    static const std::vector<std::string_view> lines = [] {
        std::vector<std::string_view> pieces;
        const std::string_view text = sample_text();
        std::size_t from = 0;
        while (from < text.size()) {
            const std::size_t end = text.find('\n', from) + 1;
            pieces.push_back(text.substr(from, end - from));
            from = end;
        }
        return pieces;
    }();
    return lines;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plain routines over the same bytes, timed beside the store's runs so that both
// see the same machine.
double memcpy_seconds() {
    static std::string destination(sample_text().size(), '\0');
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(destination.data(), sample_text().data(), sample_text().size());
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
    return seconds_since(start);
}

double memchr_seconds() {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(std::memchr(sample_text().data(), absent, sample_text().size()));
    return seconds_since(start);
}

TextBuffer& subject = main_buffers[0];

// No screen here: "Working..." would only disturb the table.
void prepare_store() {
    set_working_hook(nullptr);
    set_page_budget(std::int64_t{4} << 30);
}

// MAIN1 holding the sample text in a non-writing pass at position 1.
void load_subject() {
    prepare_store();
    if (subject.length != static_cast<std::int64_t>(sample_text().size())) {
        empty_buffer(subject);
        open_buffer(subject, "MAIN1");
        for (const std::string_view line : sample_lines()) insert_text(subject, line);
    }
    rewind(subject);
    seek(subject, 1);
}

// Runs `measured` once per iteration, after the untimed `setup` and a run of the plain
// routine over the same bytes, and reports the store's best rate as a fraction of the
// routine's best, with the page memory the store needed.
template <typename Setup, typename Measured>
void compare(benchmark::State& state, double (*reference)(), const char* against, Setup setup, Measured measured) {
    double best = 1e30;
    double best_reference = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        setup();
        best_reference = std::min(best_reference, reference());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        measured();
        best = std::min(best, seconds_since(start));
    }
    const auto size = static_cast<std::int64_t>(sample_text().size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
    state.counters[against] = best_reference / best;
    const PagePoolStats pages = page_pool_stats();
    state.counters["peak_page_MB"] = static_cast<double>(pages.peak_in_use_bytes) / (1 << 20);
    // Pages beyond the ones the text itself fills: what a pass needs on top.
    const std::int64_t text_pages = (size + block_size - 1) / block_size;
    state.counters["peak_pages_beyond_text"] =
        static_cast<double>(pages.peak_in_use_bytes / static_cast<std::int64_t>(sizeof(PageNode)) - text_pages);
}

void nothing() {}

void load_through_insert_text(benchmark::State& state) {
    prepare_store();
    sample_lines();  // made before the clock starts
    const auto start_empty = [] {
        empty_buffer(subject);
        open_buffer(subject, "MAIN1");
        reset_page_peak();
    };
    compare(state, memcpy_seconds, "rate_vs_memcpy", start_empty, [] {
        for (const std::string_view line : sample_lines()) insert_text(subject, line);
    });
}
BENCHMARK(load_through_insert_text)->Unit(benchmark::kMillisecond)->Iterations(3);

void read_all_with_next_char(benchmark::State& state) {
    load_subject();
    reset_page_peak();
    compare(state, memcpy_seconds, "rate_vs_memcpy", nothing, [] {
        seek(subject, 1);
        std::uint64_t sum = 0;
        while (subject.position <= subject.length) sum += next_char(subject);
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(read_all_with_next_char)->Unit(benchmark::kMillisecond)->Iterations(3);

void find_forward_absent_character(benchmark::State& state) {
    load_subject();
    reset_page_peak();
    compare(state, memchr_seconds, "rate_vs_memchr", nothing, [] {
        seek(subject, 1);
        benchmark::DoNotOptimize(find_forward(subject, absent, subject.length + 1));
    });
}
BENCHMARK(find_forward_absent_character)->Unit(benchmark::kMillisecond)->Iterations(5);

// Insert at position 1, then seek to the end: every block streams to the output side.
void stream_writing_pass(benchmark::State& state) {
    load_subject();
    reset_page_peak();
    const auto end_previous_pass = [] { seek(subject, 1); };
    compare(state, memcpy_seconds, "rate_vs_memcpy", end_previous_pass, [] {
        insert_char(subject, '>');
        seek(subject, subject.length + 1);
    });
}
BENCHMARK(stream_writing_pass)->Unit(benchmark::kMillisecond)->Iterations(5);

// Going to the end after a change at position 1: the newlines are counted as every block
// streams to the output side.
void count_lines_of_writing_pass(benchmark::State& state) {
    load_subject();
    reset_page_peak();
    const auto end_previous_pass = [] { seek(subject, 1); };
    compare(state, memcpy_seconds, "rate_vs_memcpy", end_previous_pass, [] {
        insert_char(subject, '>');
        benchmark::DoNotOptimize(count_line_breaks(subject, subject.position, subject.length + 1));
    });
}
BENCHMARK(count_lines_of_writing_pass)->Unit(benchmark::kMillisecond)->Iterations(5);

// A non-writing seek from 1 to the end jumps: it reads at most 3 blocks.
void seek_to_end_without_writing(benchmark::State& state) {
    load_subject();
    reset_page_peak();
    std::int64_t most_blocks = 0;
    for (auto _ : state) {
        rewind(subject);
        seek(subject, 1);
        editor.buffer.working_count = 0;
        seek(subject, subject.length + 1);
        most_blocks = std::max<std::int64_t>(most_blocks, editor.buffer.working_count);
    }
    state.counters["blocks_read"] = static_cast<double>(most_blocks);
    state.counters["peak_page_MB"] = static_cast<double>(page_pool_stats().peak_in_use_bytes) / (1 << 20);
}
BENCHMARK(seek_to_end_without_writing);

}  // namespace
}  // namespace vorn
