// Undeleting: a text register's text goes back into the buffer at the cursor, which stays
// before it, so that each command of the family puts back what the deletions of one kind of
// entity took last. A count of k inserts k copies one after the other.
#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/delete_internal.h"
#include "editing/editing.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

TextBuffer& text() { return *editor.current_text; }

void undelete(int r) {
    for (std::int16_t i = 0; i < editor.repeat_count; ++i) insert_register(r);
    mark_buffer_modified();
}

}  // namespace

void show_insertion(std::int64_t lines) {
    const std::int16_t bottom = editor.window_bottom_offset;
    if (lines == 0) return redisplay(0, 0);
    if (lines >= bottom) return redisplay(0, bottom);
    const auto moved = static_cast<std::int16_t>(lines);
    scroll_window(static_cast<std::int16_t>(-moved), 0, bottom);
    redisplay(0, moved);
}

void insert_register(int r) {
    seek(text(), editor.position);
    const StoredText slot = editor.text_registers[static_cast<std::size_t>(r)];
    if (slot.position == 0 || slot.length == 0) return;
    adjust_marks(slot.length);
    seek(pad_buffer, slot.position);
    copy_text(pad_buffer, text(), slot.length);
    show_insertion(count_line_breaks(text(), editor.position, editor.position + slot.length));
    seek(text(), editor.position);
}

void undelete_characters() { undelete(character_register); }
void undelete_lines() { undelete(line_register); }
void undelete_other() { undelete(other_register); }
void undelete_select_range() { undelete(select_register); }
void undelete_words() { undelete(word_register); }
void undelete_paragraphs() { undelete(paragraph_register); }
void undelete_pages() { undelete(page_register); }
void undelete_sentences() { undelete(sentence_register); }

}  // namespace vorn
