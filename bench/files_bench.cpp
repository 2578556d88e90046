// What loading and saving a 100 MB file costs, against `cp` of the same file as the
// floor: any copy reads and writes every byte once. Saving does more than a copy by
// design (the text is fsynced, the old version kept as the backup), so the cp figure is
// given with and without a sync. Counters: the most memory buffer pages held at once,
// with the default page budget and with a budget of 1 MB, where the text spills to disk.
//
// The terminal output of the messages goes to /dev/null while a benchmark runs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "files/files.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::int64_t file_bytes = std::int64_t{100} << 20;

// A folder with the 100 MB file, made once: lines of 60 to 100 characters.
const std::filesystem::path& bench_folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorn-files-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::ofstream out(std::filesystem::path(pattern) / "big.txt", std::ios::binary);
        std::string line;
        std::uint32_t seed = 1;
        for (std::int64_t written = 0; written < file_bytes;) {
            seed = seed * 1103515245 + 12345;
            line.assign(60 + seed % 41, static_cast<char>('a' + seed % 26));
            line.push_back('\n');
            out << line;
            written += static_cast<std::int64_t>(line.size());
        }
        return std::filesystem::path(pattern);
    }();
    // Registered once the folder is made, so that it runs before the folder's name is gone.
    [[maybe_unused]] static const bool removed_at_exit =
        std::atexit([] { std::filesystem::remove_all(bench_folder()); }) == 0;
    return folder;
}

class QuietTerminal {
public:
    QuietTerminal() : saved_(::dup(STDOUT_FILENO)) {
        std::cout.flush();
        std::fflush(stdout);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~QuietTerminal() {
        flush_output();
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;

private:
    int saved_;
};

void load_and_save(benchmark::State& state, std::int64_t page_budget) {
    const std::filesystem::path& folder = bench_folder();
    const std::string source = (folder / "big.txt").string();
    const std::string saved = (folder / "saved.txt").string();
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(source));
    std::int64_t peak = 0;
    for (auto _ : state) {
        QuietTerminal quiet;
        empty_all_buffers();
        editor = {};
        open_all_buffers();
        editor.current_text = &main_buffers[0];
        if (page_budget > 0) set_page_budget(page_budget);
        reset_page_peak();
        open_file(source);
        save_file(saved);
        peak = std::max(peak, page_pool_stats().peak_in_use_bytes);
        if (editor.aborted || main_buffers[0].length != size) state.SkipWithError("load or save failed");
        close_journal();
        empty_all_buffers();
        set_page_budget(default_page_budget());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["peak_page_bytes"] = static_cast<double>(peak);
}

void BM_LoadAndSave(benchmark::State& state) { load_and_save(state, 0); }
BENCHMARK(BM_LoadAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadAndSaveSpilling(benchmark::State& state) { load_and_save(state, std::int64_t{1} << 20); }
BENCHMARK(BM_LoadAndSaveSpilling)->Unit(benchmark::kMillisecond)->UseRealTime();

void copy_with_cp(benchmark::State& state, bool synced) {
    const std::filesystem::path& folder = bench_folder();
    const std::string command = "cp " + (folder / "big.txt").string() + " " + (folder / "copy.txt").string() +
                                (synced ? " && sync " + (folder / "copy.txt").string() : "");
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * file_bytes);
}

void BM_CopyWithCp(benchmark::State& state) { copy_with_cp(state, false); }
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyWithCpAndSync(benchmark::State& state) { copy_with_cp(state, true); }
BENCHMARK(BM_CopyWithCpAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorn
