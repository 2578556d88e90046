// Undeleting: a text register's text goes back into the buffer at the cursor, which stays
// before it, so that each command of the family puts back what the deletions of one kind of
// entity took last. A count of k inserts k copies one after the other.
#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"
#include "movement/movement.h"
#include "terminal/terminal.h"

namespace vorn {
namespace {

TextBuffer& text() { return *editor.current_text; }

void undelete(int r) {
    for (std::int32_t i = 0; i < editor.repeat_count; ++i) insert_register(r);
    mark_buffer_modified();
}

}  // namespace

void show_insertion(std::int64_t lines) {
    const std::int16_t bottom = editor.display.window_bottom_offset;
    if (lines == 0) return redisplay(0, 0);
    if (lines >= bottom) return redisplay(0, bottom);
    const auto moved = static_cast<std::int16_t>(lines);
    scroll_window(static_cast<std::int16_t>(-moved), 0, bottom);
    redisplay(0, moved);
}

bool insert_stored_text(StoredText stored) {
    seek(text(), editor.position);
    if (stored.position == 0 || stored.length == 0) return false;
    adjust_marks(stored.length);
    seek(pad_buffer, stored.position);
    copy_text(pad_buffer, text(), stored.length);
    show_insertion(count_line_breaks(text(), editor.position, editor.position + stored.length));
    seek(text(), editor.position);
    return true;
}

void insert_register(int r) { insert_stored_text(editor.command.text_registers[static_cast<std::size_t>(r)]); }

void undelete_characters() { undelete(character_register); }
void undelete_lines() { undelete(line_register); }
void undelete_other() { undelete(other_register); }
void undelete_select_range() { undelete(select_register); }
void undelete_words() { undelete(word_register); }
void undelete_paragraphs() { undelete(paragraph_register); }
void undelete_pages() { undelete(page_register); }
void undelete_sentences() { undelete(sentence_register); }

}  // namespace vorn
