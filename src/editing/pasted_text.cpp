// A bracketed paste: the text between the terminal's start and end markers goes into the
// text at the cursor as it is, without word wrap, key definitions or prompts, and the
// cursor ends after it. Only line ends change: CR LF and a lone CR become the buffer's line
// end (LF), which a file of CR LF lines saves as CR LF again.
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"
#include "movement/movement.h"
#include "terminal/keyboard.h"

namespace vorn {
namespace {

constexpr char escape = '\x1b';
constexpr char carriage_return = '\r';
constexpr char line_feed = '\n';

// The pasted text gathered so far, its line ends already the buffer's.
struct PastedText {
    std::string text;
    bool after_carriage_return = false;  // the last byte was a CR, already a line end

    void add(char byte) {
        const bool pair_end = after_carriage_return && byte == line_feed;
        after_carriage_return = byte == carriage_return;
        if (pair_end) return;
        text += byte == carriage_return ? line_feed : byte;
    }
};

// Reads the pasted bytes up to the end marker. A part of the marker that turns out not to
// be one is text too.
std::string read_pasted_text() {
    const std::string_view end_marker = paste_end_marker;
    PastedText pasted;
    std::size_t matched = 0;
    while (matched < end_marker.size()) {
        // A replay that ends here closes the paste with the rest of the marker.
        editor.editing.paste_end_read = static_cast<std::int16_t>(matched);
        const auto byte = static_cast<char>(read_key_byte());
        if (byte == end_marker[matched]) {
            ++matched;
            continue;
        }
        for (std::size_t i = 0; i < matched; ++i) pasted.add(end_marker[i]);
        matched = byte == escape ? 1 : 0;
        if (matched == 0) pasted.add(byte);
    }
    return std::move(pasted.text);
}

}  // namespace

void insert_pasted_text() {
    editor.editing.reading_paste = true;
    const std::string pasted = read_pasted_text();
    editor.editing.reading_paste = false;
    editor.editing.paste_end_read = 0;
    if (pasted.empty()) return;
    TextBuffer& text = *editor.current_text;
    const auto n = static_cast<std::int64_t>(pasted.size());
    seek(text, editor.position);
    insert_text(text, pasted);
    adjust_marks(n);
    const std::int64_t lines = count_bytes(reinterpret_cast<const std::uint8_t*>(pasted.data()),
                                           pasted.size(), static_cast<std::uint8_t>(line_feed));
    show_insertion(lines);
    reset_range();
    set_range_end(editor.position + n, editor.line_number + lines);
    move_to_range_end();
}

}  // namespace vorn
