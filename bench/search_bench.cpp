// The search step over 32 MB of text with the string only at its start and its end: forward
// from the start to the end, and backward from the end to the start. The
// string's first letter is common in the text, so most of the time goes into candidates.
// Each run also times a plain case-folding std::search over the same bytes in memory and
// reports the step's rate as a fraction of it (rate_vs_std_search).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "movement/movement.h"
#include "sample_text.h"

namespace vorn {
namespace {

constexpr std::int64_t text_bytes = std::int64_t{32} << 20;
constexpr std::string_view searched = "needle!";

// Lines of 1 to 128 letters and spaces; "NEEDLE!" only at the start and at the end.
const std::string& sample_text() {
    static const std::string text = [] {
        std::string t = "NEEDLE!\n";
        bench::append_sample_lines(t, text_bytes, 11);
        t += "NEEDLE!";
        return t;
    }();
    return text;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

double std_search_seconds() {
    const std::string& text = sample_text();
    const auto start = std::chrono::steady_clock::now();
    const auto found = std::search(text.begin() + 1, text.end(), searched.begin(), searched.end(),
                                   [](char a, char b) { return fold(a) == fold(b); });
    benchmark::DoNotOptimize(found);
    return seconds_since(start);
}

TextBuffer& subject = main_buffers[0];

// MAIN1 holds the sample text, the search string is register 0, and nothing draws.
void prepare() {
    set_working_hook(nullptr);
    set_page_budget(std::int64_t{4} << 30);
    if (subject.length == static_cast<std::int64_t>(sample_text().size())) return;
    empty_all_buffers();
    open_all_buffers();
    editor.current_text = &subject;
    std::string_view rest = sample_text();
    while (!rest.empty()) {
        const std::size_t piece = std::min<std::size_t>(rest.size(), 4096);
        insert_text(subject, rest.substr(0, piece));
        rest.remove_prefix(piece);
    }
    append_stored_text(editor.command.text_registers[search_register], searched);
}

// One step from `from` in `direction`, as the entity "N" takes it.
void step_from(std::int64_t from, std::int16_t direction) {
    rewind(subject);
    editor.position = from;
    editor.movement.range_start = editor.movement.range_end = from;
    editor.movement.range_start_line = editor.movement.range_end_line = 1;
    editor.entity_direction = direction;
    seek(subject, from);
    search_step();
}

void compare(benchmark::State& state, std::int64_t from, std::int16_t direction, std::int64_t expected) {
    prepare();
    double best = 1e30;
    double best_reference = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        best_reference = std::min(best_reference, std_search_seconds());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        step_from(from, direction);
        best = std::min(best, seconds_since(start));
        const std::int64_t found = direction > 0 ? editor.movement.range_end : editor.movement.range_start;
        if (editor.aborted || found != expected) state.SkipWithError("the search did not find its string");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * subject.length);
    state.counters["rate_vs_std_search"] = best_reference / best;
}

void search_forward_to_the_end(benchmark::State& state) {
    const auto length = static_cast<std::int64_t>(sample_text().size());
    compare(state, 1, +1, length - static_cast<std::int64_t>(searched.size()) + 1);
}
BENCHMARK(search_forward_to_the_end)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the start of the occurrence at the end, which therefore does not count.
void search_backward_to_the_start(benchmark::State& state) {
    const auto length = static_cast<std::int64_t>(sample_text().size());
    compare(state, length - static_cast<std::int64_t>(searched.size()) + 1, -1, 1);
}
BENCHMARK(search_backward_to_the_start)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vorn
