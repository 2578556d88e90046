// What redisplay costs. Time: redrawing the cursor row of one 50 MB line, against a plain
// memchr over the same bytes (the line's end must be found either way). Wire: the bytes a
// redraw sends to the terminal, for the redraws the editor does most.
//
// The terminal output goes to an unlinked temporary file while a benchmark runs, so the
// bytes can be counted and the benchmark's own report stays readable.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::int64_t long_line_bytes = std::int64_t{50} << 20;

class CapturedTerminal {
public:
    CapturedTerminal() : file_(std::tmpfile()), saved_(::dup(STDOUT_FILENO)) {
        std::cout.flush();
        std::fflush(stdout);
        ::dup2(::fileno(file_), STDOUT_FILENO);
    }
    ~CapturedTerminal() {
        flush_output();
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        std::fclose(file_);
    }
    CapturedTerminal(const CapturedTerminal&) = delete;
    CapturedTerminal& operator=(const CapturedTerminal&) = delete;

    // Bytes written to the terminal so far.
    std::int64_t sent() {
        flush_output();
        return ::lseek(::fileno(file_), 0, SEEK_CUR);
    }

private:
    std::FILE* file_;
    int saved_;
};

// A fresh editor whose current buffer holds text, with a blank screen.
void start_editor(const std::string& text) {
    empty_all_buffers();
    editor = {};
    open_all_buffers();
    editor.current_text = &main_buffers[0];
    for (std::size_t at = 0; at < text.size(); at += 1 << 16)
        insert_text(main_buffers[0], std::string_view(text).substr(at, 1 << 16));
    seek(main_buffers[0], 1);
    init_screen();
    set_cursor(editor.display.cursor_line_row, 1);
}

const std::string& long_line() {
    static const std::string line(static_cast<std::size_t>(long_line_bytes), 'x');
    return line;
}

void BM_MemchrOverLongLine(benchmark::State& state) {
    const std::string& line = long_line();
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(line.data(), '\n', line.size()));
    state.SetBytesProcessed(state.iterations() * long_line_bytes);
}
BENCHMARK(BM_MemchrOverLongLine)->Unit(benchmark::kMillisecond);

// What redrawing the row would cost if the line were read on to its end character by
// character once nothing more of it shows.
void BM_NextCharOverLongLine(benchmark::State& state) {
    CapturedTerminal terminal;
    start_editor(long_line());
    for (auto _ : state) {
        seek(main_buffers[0], 1);
        std::uint8_t last = 0;
        for (std::int64_t i = 0; i < long_line_bytes; ++i) last = next_char(main_buffers[0]);
        benchmark::DoNotOptimize(last);
    }
    state.SetBytesProcessed(state.iterations() * long_line_bytes);
}
BENCHMARK(BM_NextCharOverLongLine)->Unit(benchmark::kMillisecond);

// Argument 0: the cursor at the line's start (the rest of the line is skipped forwards);
// 1: at its end (the line's start is searched backwards first).
void BM_RedrawCursorRowOfLongLine(benchmark::State& state) {
    CapturedTerminal terminal;
    start_editor(long_line());
    editor.position = state.range(0) == 0 ? 1 : long_line_bytes + 1;
    for (auto _ : state) redisplay(0, 0);
    state.SetBytesProcessed(state.iterations() * long_line_bytes);
}
BENCHMARK(BM_RedrawCursorRowOfLongLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A file of 10000 lines of 40 to 70 characters.
const std::string& many_lines() {
    static const std::string text = [] {
        std::string t;
        for (int line = 1; line <= 10000; ++line) {
            t += "Line " + std::to_string(line) + " of the text:";
            t.append(static_cast<std::size_t>(25 + line % 31), static_cast<char>('a' + line % 26));
            t += '\n';
        }
        return t;
    }();
    return text;
}

std::int64_t start_of_line(std::int64_t line) {
    seek(main_buffers[0], 1);
    for (std::int64_t l = 1; l < line; ++l) find_forward(main_buffers[0], '\n', main_buffers[0].length + 1);
    return main_buffers[0].position;
}

// Where the editor waits for the next key, the terminal's cursor is brought to the text.
void wait_for_key() { place_cursor(editor.terminal.cursor_row, editor.terminal.cursor_col); }

void report_bytes(benchmark::State& state, std::int64_t bytes) {
    state.counters["bytes_per_redraw"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void BM_WireFullRedrawOfBlankWindow(benchmark::State& state) {
    CapturedTerminal terminal;
    start_editor(many_lines());
    editor.position = start_of_line(500);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        init_screen();
        const std::int64_t before = terminal.sent();
        state.ResumeTiming();
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        wait_for_key();
        bytes += terminal.sent() - before;
    }
    report_bytes(state, bytes);
}
BENCHMARK(BM_WireFullRedrawOfBlankWindow);

void BM_WireFullRedrawOfUnchangedWindow(benchmark::State& state) {
    CapturedTerminal terminal;
    start_editor(many_lines());
    editor.position = start_of_line(500);
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    wait_for_key();
    const std::int64_t before = terminal.sent();
    for (auto _ : state) {
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        wait_for_key();
        terminal.sent();
    }
    report_bytes(state, terminal.sent() - before);
}
BENCHMARK(BM_WireFullRedrawOfUnchangedWindow);

void BM_WireScrollOneLineAndDrawNewRow(benchmark::State& state) {
    CapturedTerminal terminal;
    start_editor(many_lines());
    std::int64_t line = 1;
    editor.position = 1;
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    wait_for_key();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (line == 9000) {
            line = 1;
            editor.position = 1;
            redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
            wait_for_key();
        }
        seek(main_buffers[0], editor.position);
        find_forward(main_buffers[0], '\n', main_buffers[0].length + 1);
        editor.position = main_buffers[0].position;
        ++line;
        const std::int64_t before = terminal.sent();
        state.ResumeTiming();
        scroll_window(1, editor.display.window_top_offset, editor.display.window_bottom_offset);
        redisplay(editor.display.window_bottom_offset, editor.display.window_bottom_offset);
        wait_for_key();
        bytes += terminal.sent() - before;
    }
    report_bytes(state, bytes);
}
BENCHMARK(BM_WireScrollOneLineAndDrawNewRow);

void BM_WireOneCharacterChangeOnCursorLine(benchmark::State& state) {
    CapturedTerminal terminal;
    start_editor(many_lines());
    const std::int64_t line_start = start_of_line(500);
    editor.position = line_start + 10;
    editor.terminal.cursor_col = 11;
    editor.terminal.cursor_row = editor.display.cursor_line_row;
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
    wait_for_key();
    std::int64_t bytes = 0;
    bool upper = true;
    for (auto _ : state) {
        state.PauseTiming();
        seek(main_buffers[0], editor.position);
        overwrite_char(main_buffers[0], upper ? 'Q' : 'q');
        upper = !upper;
        const std::int64_t before = terminal.sent();
        state.ResumeTiming();
        redisplay(0, 0);
        wait_for_key();
        bytes += terminal.sent() - before;
    }
    report_bytes(state, bytes);
}
BENCHMARK(BM_WireOneCharacterChangeOnCursorLine);

}  // namespace
}  // namespace vorn
