// UTF-8 text against ASCII text in a UTF-8 session: redrawing a window of it, moving by
// characters through 100 MB of it, the way the character entity steps, and searching 32 MB. The two texts
// have the same lines of words; the UTF-8 one spells them with accented letters and CJK.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "buffer/buffer.h"
#include "buffer/characters.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "core/text_mode.h"
#include "display/display.h"
#include "movement/movement.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

constexpr std::int64_t big_text_bytes = std::int64_t{100} << 20;

// Lines of about 70 cells: words of ASCII letters, or the same cells in é, è, ü and 日本.
std::string sample_lines(bool utf8, std::int64_t bytes) {
    const std::string ascii_line = "cafe creme uber nihon cafe creme uber nihon cafe creme uber nihon end\n";
    const std::string utf8_line =
        "caf\xC3\xA9 cr\xC3\xA8me \xC3\xBC" "ber \xE6\x97\xA5\xE6\x9c\xAC caf\xC3\xA9 cr\xC3\xA8me \xC3\xBC"
        "ber \xE6\x97\xA5\xE6\x9c\xAC caf\xC3\xA9 cr\xC3\xA8me \xC3\xBC" "ber \xE6\x97\xA5\xE6\x9c\xAC end\n";
    const std::string& line = utf8 ? utf8_line : ascii_line;
    std::string text;
    text.reserve(static_cast<std::size_t>(bytes) + line.size());
    while (static_cast<std::int64_t>(text.size()) < bytes) text += line;
    return text;
}

void start_editor(const std::string& text) {
    empty_all_buffers();
    editor = {};
    set_text_mode(TextMode::utf8);
    open_all_buffers();
    editor.current_text = &main_buffers[0];
    for (std::size_t at = 0; at < text.size(); at += 1 << 16)
        insert_text(main_buffers[0], std::string_view(text).substr(at, 1 << 16));
    seek(main_buffers[0], 1);
}

// Arg 0: ASCII text, 1: UTF-8 text. The terminal's bytes go to /dev/null.
void BM_RedrawWindow(benchmark::State& state) {
    const bool utf8 = state.range(0) == 1;
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    std::FILE* null = std::fopen("/dev/null", "w");
    ::dup2(::fileno(null), STDOUT_FILENO);
    start_editor(sample_lines(utf8, 1 << 16));
    editor.terminal.terminal_utf8 = true;
    editor.position = 1;
    for (auto _ : state) {
        init_screen();
        redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
        flush_output();
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    std::fclose(null);
    state.SetLabel(utf8 ? "UTF-8 text" : "ASCII text");
}
BENCHMARK(BM_RedrawWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Steps through the whole text a character at a time.
void BM_MoveByCharacters(benchmark::State& state) {
    const bool utf8 = state.range(0) == 1;
    start_editor(sample_lines(utf8, big_text_bytes));
    TextBuffer& b = main_buffers[0];
    std::int64_t characters = 0;
    for (auto _ : state) {
        seek(b, 1);
        characters = step_characters(b, b.length, +1);
        benchmark::DoNotOptimize(characters);
    }
    state.SetBytesProcessed(state.iterations() * b.length);
    state.counters["characters"] = static_cast<double>(characters);
    state.SetLabel(utf8 ? "UTF-8 text" : "ASCII text");
    empty_all_buffers();
}
BENCHMARK(BM_MoveByCharacters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One search step from the start to an occurrence at the end of 32 MB, the string's first
// character common in the text: "nihonx" in the ASCII text, "日本x" in the UTF-8 one, both
// folded (in UTF-8 text by whole characters).
void BM_SearchToTheEnd(benchmark::State& state) {
    const bool utf8 = state.range(0) == 1;
    const std::string searched = utf8 ? "\xE6\x97\xA5\xE6\x9c\xACx" : "nihonx";
    start_editor(sample_lines(utf8, std::int64_t{32} << 20) + searched);
    append_stored_text(editor.command.text_registers[search_register], searched);
    TextBuffer& b = main_buffers[0];
    const std::int64_t occurrence = b.length - static_cast<std::int64_t>(searched.size()) + 1;
    for (auto _ : state) {
        rewind(b);
        editor.position = 1;
        editor.movement.range_start = editor.movement.range_end = 1;
        editor.movement.range_start_line = editor.movement.range_end_line = 1;
        editor.entity_direction = +1;
        seek(b, 1);
        search_step();
        if (editor.aborted || editor.movement.range_end != occurrence) state.SkipWithError("not found");
    }
    state.SetBytesProcessed(state.iterations() * b.length);
    state.SetLabel(utf8 ? "UTF-8 text" : "ASCII text");
    empty_all_buffers();
}
BENCHMARK(BM_SearchToTheEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vorn
