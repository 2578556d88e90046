// Undoing a deletion of 100 MB against making it, in the same run: MAIN1 holds 150 MB of
// text under a page budget of 64 MB, "D" takes 100 MB out of its middle (into its register
// and the history), and "UNDO" puts it back. Reported: both times and their ratio, the
// page memory the undo needed at its peak against the budget, and how far the process's
// resident memory rose above what it was before the undo (pages not yet taken from the
// heap, and the history's own bookkeeping).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "editing/editing.h"
#include "sample_text.h"

namespace vorn {
namespace {

constexpr std::int64_t text_bytes = std::int64_t{150} << 20;
constexpr std::int64_t deleted_bytes = std::int64_t{100} << 20;
constexpr std::int64_t deletion_start = std::int64_t{25} << 20;
constexpr std::int64_t budget_bytes = std::int64_t{64} << 20;

const std::string& sample_text() {
    static const std::string text = [] {
        std::string t;
        bench::append_sample_lines(t, text_bytes, 11);
        return t;
    }();
    return text;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A field of /proc/self/status in bytes ("VmRSS", resident now; "VmHWM", the peak).
std::int64_t status_bytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            return std::stoll(line.substr(field.size() + 1)) << 10;
        }
    }
    return 0;
}

// From now on VmHWM is the peak since this call.
void reset_resident_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The window is drawn into the screen image; what would reach the terminal goes nowhere.
class QuietOutput {
public:
    QuietOutput() : saved_(::dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        if (std::FILE* null = std::fopen("/dev/null", "w")) {
            ::dup2(::fileno(null), STDOUT_FILENO);
            std::fclose(null);
        }
    }
    ~QuietOutput() {
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    int saved_;
};

// MAIN1 holds the text as loaded, its history empty, the cursor where the deletion starts
// and the range registers over the 100 MB.
void prepare_deletion() {
    editor = {};
    set_working_hook(nullptr);
    empty_all_buffers();
    open_all_buffers();
    set_page_budget(budget_bytes);
    editor.current_text = &main_buffers[0];
    TextBuffer& b = main_buffers[0];
    insert_text(b, sample_text());
    start_history_afresh();
    const std::int64_t start = deletion_start + 1;
    editor.position = editor.movement.range_start = start;
    editor.movement.range_end = start + deleted_bytes;
    editor.line_number = editor.movement.range_start_line = 1 + count_line_breaks(b, 1, start);
    editor.movement.range_end_line = editor.movement.range_start_line + count_line_breaks(b, start, editor.movement.range_end);
    seek(b, start);
}

void undo_of_a_100_MB_deletion(benchmark::State& state) {
    QuietOutput quiet;
    double delete_seconds = 0;
    double undo_seconds = 0;
    std::int64_t undo_peak = 0;
    std::int64_t resident_growth = 0;
    bool restored = true;
    for (auto _ : state) {
        state.PauseTiming();
        prepare_deletion();
        begin_key_step(false);
        auto start = std::chrono::steady_clock::now();
        delete_range_to_register(other_register);
        delete_seconds = seconds_since(start);
        begin_key_step(false);
        reset_page_peak();
        const std::int64_t resident_before = status_bytes("VmRSS");
        reset_resident_peak();
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        editor.repeat_count = 1;
        undo_step_command();
        undo_seconds = seconds_since(start);
        state.PauseTiming();
        undo_peak = page_pool_stats().peak_in_use_bytes;
        resident_growth = status_bytes("VmHWM") - resident_before;
        restored = restored && main_buffers[0].length == static_cast<std::int64_t>(sample_text().size());
        state.ResumeTiming();
    }
    empty_all_buffers();
    state.counters["delete_s"] = delete_seconds;
    state.counters["undo_s"] = undo_seconds;
    state.counters["undo_vs_delete"] = undo_seconds / delete_seconds;
    state.counters["budget_MB"] = static_cast<double>(budget_bytes) / (1 << 20);
    state.counters["undo_peak_page_MB"] = static_cast<double>(undo_peak) / (1 << 20);
    state.counters["undo_peak_beyond_budget_blocks"] =
        static_cast<double>(undo_peak - budget_bytes) / static_cast<double>(sizeof(PageNode));
    state.counters["resident_growth_MB"] = static_cast<double>(resident_growth) / (1 << 20);
    if (!restored) state.SkipWithError("the undo did not give the text back");
}
BENCHMARK(undo_of_a_100_MB_deletion)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace vorn
