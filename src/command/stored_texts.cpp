// The stored texts: every key definition and text register is a {position, length}
// reference into the PAD buffer, which holds their characters and nothing else. Texts are
// appended at the PAD's end, extended in place, and removed when their slot gets a new
// text; each of these moves the references stored after the change, so that no two
// non-empty texts ever overlap and each keeps its characters.
#include <string>

#include "buffer/buffer.h"
#include "command/command.h"
#include "core/editor_state.h"

namespace vorn {
namespace {

// Every reference that can hold text: entries 0..127 of A and GA, 0..48 of F and GF, and
// the registers. Entries 128..255 of A and GA never get a definition.
template <typename Visit>
void for_each_stored_text(Visit visit) {
    for (int i = 0; i < definable_character_keys; ++i) {
        visit(editor.command.keys_a[i]);
        visit(editor.command.keys_ga[i]);
    }
    for (StoredText& entry : editor.command.keys_f) visit(entry);
    for (StoredText& entry : editor.command.keys_gf) visit(entry);
    for (StoredText& entry : editor.command.text_registers) visit(entry);
}

// Makes room for n characters at the end of slot's text: the references stored from that
// point on move up by n. Returns the point, where the PAD now stands.
std::int64_t open_gap_after(StoredText& slot, std::int64_t n) {
    if (slot.position == 0) slot = {pad_buffer.length + 1, 0};
    const std::int64_t point = slot.position + slot.length;
    for_each_stored_text([&](StoredText& other) {
        if (&other != &slot && other.position >= point) other.position += n;
    });
    seek(pad_buffer, point);
    return point;
}

void start_new_text(StoredText& slot) {
    free_stored_text(slot.position, slot.length);
    slot = {pad_buffer.length + 1, 0};
    seek(pad_buffer, slot.position);
}

}  // namespace

StoredText& text_register(int r) { return editor.command.text_registers[static_cast<std::size_t>(r)]; }

StoredText& key_entry(KeyTable table, std::int16_t index) {
    // A key that no table holds (a character typed in UTF-8) has an empty entry of its
    // own, made empty again at every look-up, so it reads as unprogrammed.
    const bool function_table = table == KeyTable::f || table == KeyTable::gf;
    if (index < 0 || index >= (function_table ? function_key_entries : character_key_entries)) {
        static StoredText no_entry;
        no_entry = {};
        return no_entry;
    }
    switch (table) {
        case KeyTable::a: return editor.command.keys_a[index];
        case KeyTable::f: return editor.command.keys_f[index];
        case KeyTable::ga: return editor.command.keys_ga[index];
        case KeyTable::gf: return editor.command.keys_gf[index];
    }
    return editor.command.keys_a[index];
}

std::int16_t definable_entries(KeyTable table) {
    return table == KeyTable::a || table == KeyTable::ga ? definable_character_keys
                                                         : function_key_entries;
}

void free_stored_text(std::int64_t position, std::int64_t length) {
    if (position == 0) return;
    for_each_stored_text([&](StoredText& other) {
        if (other.position > position) other.position -= length;
    });
    seek(pad_buffer, position);
    delete_chars(pad_buffer, length);
}

void append_stored_text(StoredText& slot, std::string_view text) {
    start_new_text(slot);
    insert_text(pad_buffer, text);
    slot.length = static_cast<std::int64_t>(text.size());
}

void append_stored_text(StoredText& slot, TextBuffer& source, std::int64_t from,
                        std::int64_t length) {
    start_new_text(slot);
    seek(source, from);
    copy_text(source, pad_buffer, length);
    slot.length = length;
}

void extend_stored_text(StoredText& slot, std::string_view text) {
    const auto n = static_cast<std::int64_t>(text.size());
    open_gap_after(slot, n);
    insert_text(pad_buffer, text);
    slot.length += n;
}

void extend_stored_text(StoredText& slot, TextBuffer& source, std::int64_t from,
                        std::int64_t length) {
    open_gap_after(slot, length);
    seek(source, from);
    copy_text(source, pad_buffer, length);
    slot.length += length;
}

std::string stored_text(const StoredText& slot) {
    std::string text;
    if (slot.position == 0) return text;
    seek(pad_buffer, slot.position);
    for (std::int64_t i = 0; i < slot.length; ++i) text.push_back(static_cast<char>(next_char(pad_buffer)));
    return text;
}

}  // namespace vorn
