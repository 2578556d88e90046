// The snapshot a journal starts with: the whole state that later keys can use, so that
// replaying them onto it gives the session again. One list of fields (visit_fields) serves
// both the writing and the reading, so the two cannot drift apart.
//
// Payload: the fields in order, a number as decimal digits and a blank, a text as its
// length, ":" and its bytes. A main buffer's text is "F" and the file's name and hash when
// that file holds exactly the bytes a save would write, else "T" and the text.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"
#include "files/file_io.h"
#include "files/files.h"
#include "files/recovery.h"

namespace vorn {
namespace {

constexpr std::string_view snapshot_version = "3";

std::string whole_text(TextBuffer& text) {
    std::string all;
    all.reserve(static_cast<std::size_t>(text.length));
    seek(text, 1);
    while (text.position <= text.length) all.push_back(static_cast<char>(next_char(text)));
    return all;
}

struct Writer {
    std::string out;
    template <typename Number>
    void number(Number& value) {
        out += std::to_string(static_cast<std::int64_t>(value));
        out += ' ';
    }
    void text(std::string& value) {
        out += std::to_string(value.size());
        out += ':';
        out += value;
    }
};

struct Reader {
    std::string_view in;
    bool failed = false;
    bool keep = true;  // false: the fields are read and checked, and the editor keeps its own

    std::optional<std::int64_t> next_number(char end) {
        const std::size_t stop = in.find(end);
        std::int64_t value = 0;
        if (stop == std::string_view::npos ||
            std::from_chars(in.data(), in.data() + stop, value).ptr != in.data() + stop) {
            failed = true;
            return std::nullopt;
        }
        in.remove_prefix(stop + 1);
        return value;
    }
    template <typename Number>
    void number(Number& value) {
        const std::optional<std::int64_t> read = next_number(' ');
        if (read && keep) value = static_cast<Number>(*read);
    }
    void text(std::string& value) {
        const std::optional<std::int64_t> size = next_number(':');
        if (!size || *size < 0 || static_cast<std::size_t>(*size) > in.size()) {
            failed = true;
            return;
        }
        if (keep) value = in.substr(0, static_cast<std::size_t>(*size));
        in.remove_prefix(static_cast<std::size_t>(*size));
    }
};

template <typename Visitor, typename Entries>
void visit_stored_texts(Visitor& v, Entries& entries) {
    for (StoredText& entry : entries) {
        v.number(entry.position);
        v.number(entry.length);
    }
}

template <typename Visitor, std::size_t n>
void visit_tabs(Visitor& v, std::array<bool, n>& tabs) {
    std::string marks(n, '0');
    for (std::size_t i = 0; i < n; ++i) marks[i] = tabs[i] ? '1' : '0';
    v.text(marks);
    for (std::size_t i = 0; i < n && i < marks.size(); ++i) tabs[i] = marks[i] == '1';
}

// The fields besides the texts of the buffers, in the order of the payload.
template <typename Visitor>
void visit_fields(Visitor& v) {
    v.number(editor.current_buffer);
    v.number(editor.position);
    v.number(editor.line_number);
    v.number(editor.terminal.cursor_col);
    v.number(editor.direction);
    v.number(editor.editing.left_margin);
    v.number(editor.editing.wrap_column);
    v.number(editor.editing.right_margin);
    v.number(editor.editing.indent_column);
    visit_tabs(v, editor.editing.tab_stops);
    v.number(editor.editing.word_wrap);
    v.number(editor.editing.case_mode);
    v.number(editor.display.window_mode);
    v.number(editor.display.wide_columns_asked);
    v.number(editor.display.other_buffer);
    v.number(editor.display.window_shift);
    v.number(editor.display.cursor_line_row);
    v.number(editor.display.window_top_offset);
    v.number(editor.display.window_bottom_offset);
    v.number(editor.movement.entity_index);
    v.number(editor.movement.previous_entity_index);
    v.number(editor.command.last_command_kind);
    v.number(editor.command.previous_command_kind);
    v.number(editor.command.last_move_distance);
    v.number(editor.command.last_move_lines);
    v.number(editor.movement.range_start);
    v.number(editor.movement.range_end);
    v.number(editor.movement.range_start_line);
    v.number(editor.movement.range_end_line);
    v.number(editor.movement.goal_column);
    v.number(editor.movement.last_vertical_line);
    v.number(editor.movement.last_vertical_column);
    visit_stored_texts(v, editor.command.keys_a);
    visit_stored_texts(v, editor.command.keys_f);
    visit_stored_texts(v, editor.command.keys_ga);
    visit_stored_texts(v, editor.command.keys_gf);
    visit_stored_texts(v, editor.command.text_registers);
    for (MainBufferState& buffer : editor.buffers) {
        v.number(buffer.modified);
        v.text(buffer.input_name);
        v.text(buffer.output_name);
        v.text(buffer.file_name_slot);
        v.number(buffer.files.crlf_lines);
        for (std::int64_t& mark : buffer.marks) v.number(mark);
        v.number(buffer.view.column);
        v.number(buffer.view.position);
        v.number(buffer.view.line);
        v.number(buffer.view.shift);
        v.number(buffer.view.indent);
        v.number(buffer.view.wrap);
        v.number(buffer.view.left);
        v.number(buffer.view.right);
        v.number(buffer.view.word_wrap);
        visit_tabs(v, buffer.view.tabs);
    }
}

// The hash of the file name when it is the one remembered for buffer b, unchanged, and the
// text is still the one it holds; a hash not yet taken is taken of the text, which holds
// the file's bytes.
std::optional<std::uint64_t> remembered_hash(int b, const std::string& name) {
    HashedFile& hashed = editor.buffers[static_cast<std::size_t>(b)].files.hashed;
    if (hashed.path.empty() || hashed.generation != main_buffers[b].generation) return std::nullopt;
    if (file_io::full_path(name) != hashed.path || version_on_disk(name) != hashed.version) return std::nullopt;
    if (!hashed.hash) hashed.hash = text_hash(main_buffers[b], false);
    return hashed.hash;
}

// The file that holds exactly the bytes a save of buffer b would write, if one does.
std::optional<std::string> file_holding_text(int b) {
    const MainBufferState& state = editor.buffers[static_cast<std::size_t>(b)];
    for (const std::string& name : {state.output_name, state.input_name}) {
        if (name.empty()) continue;
        if (const std::optional<std::uint64_t> known = remembered_hash(b, name)) return name + ' ' + hash_text(*known);
        const std::optional<std::uint64_t> on_disk = file_hash(name);
        if (on_disk && *on_disk == text_hash(main_buffers[b], state.files.crlf_lines))
            return name + ' ' + hash_text(*on_disk);
    }
    return std::nullopt;
}

// A buffer's text as the payload holds it: its kind ("F" or "T") and its text.
struct BufferText {
    std::string kind;
    std::string text;
};

// The file of "F" text: the named one, or its backup, which the save being replayed made
// of the text the journal started from. Nothing when neither holds the expected bytes.
std::optional<std::string> source_of(const BufferText& saved) {
    const std::size_t blank = saved.text.rfind(' ');
    if (blank == std::string::npos) return std::nullopt;
    const std::string name = saved.text.substr(0, blank);
    const std::string expected = saved.text.substr(blank + 1);
    for (const std::string& candidate : {name, backup_name(name)}) {
        const std::optional<std::uint64_t> on_disk = file_hash(candidate);
        if (on_disk && hash_text(*on_disk) == expected) return candidate;
    }
    return std::nullopt;
}

struct ParsedSnapshot {
    std::array<BufferText, main_buffer_count> buffers;
    std::string pad;
    bool readable = false;
};

// Reads the payload's texts; the fields go into the editor only when restore is set.
ParsedSnapshot parse(std::string_view payload, bool restore) {
    ParsedSnapshot parsed;
    Reader reader{payload};
    std::string version;
    reader.text(version);
    if (version != snapshot_version) return parsed;
    for (BufferText& buffer : parsed.buffers) {
        reader.text(buffer.kind);
        reader.text(buffer.text);
    }
    reader.text(parsed.pad);
    reader.keep = restore;
    visit_fields(reader);
    parsed.readable = !reader.failed && reader.in.empty();
    return parsed;
}

}  // namespace

void remember_hashed_file(const TextBuffer& text, const std::string& path, const FileVersion& version,
                          std::optional<std::uint64_t> hash) {
    if (&text != &main_buffers[editor.current_buffer]) return;
    editor.buffers[editor.current_buffer].files.hashed = {file_io::full_path(path), version, text.generation, hash};
}

std::string snapshot_payload(SnapshotTexts texts) {
    Writer writer;
    std::string version(snapshot_version);
    writer.text(version);
    for (int b = 0; b < main_buffer_count; ++b) {
        const bool hashed = texts == SnapshotTexts::hashed;
        const std::optional<std::string> file = hashed ? std::nullopt : file_holding_text(b);
        std::string kind = hashed ? "H" : file ? "F" : "T";
        std::string text = hashed  ? hash_text(text_hash(main_buffers[b], false))
                           : file ? *file
                                  : whole_text(main_buffers[b]);
        writer.text(kind);
        writer.text(text);
    }
    std::string pad = whole_text(pad_buffer);
    writer.text(pad);
    visit_fields(writer);
    return writer.out;
}

std::string snapshot_problem(std::string_view payload) {
    const ParsedSnapshot parsed = parse(payload, false);
    if (!parsed.readable) return "its start does not read";
    for (const BufferText& buffer : parsed.buffers) {
        if (buffer.kind == "F" && !source_of(buffer))
            return buffer.text.substr(0, buffer.text.rfind(' ')) + " does not hold the text it expects";
    }
    return "";
}

void restore_snapshot(std::string_view payload) {
    const ParsedSnapshot parsed = parse(payload, false);
    if (!parsed.readable) return;
    for (int b = 0; b < main_buffer_count; ++b) {
        const BufferText& buffer = parsed.buffers[static_cast<std::size_t>(b)];
        TextBuffer& text = main_buffers[b];
        empty_buffer(text);
        if (buffer.kind == "T") {
            insert_text(text, buffer.text);
        } else if (const std::optional<std::string> source = source_of(buffer)) {
            insert_file_into(text, *source);
        }
    }
    // The texts as restored are where the buffers' undo histories begin.
    for (std::int16_t b = 0; b < main_buffer_count; ++b) {
        editor.current_buffer = b;
        start_history_afresh();
    }
    empty_buffer(pad_buffer);
    insert_text(pad_buffer, parsed.pad);
    parse(payload, true);
    // A terminal that the lost session had asked for 132 columns is asked again; the
    // screen follows what it then has once the replay is over.
    if (editor.display.wide_columns_asked) ask_terminal_columns();
    editor.current_text = &main_buffers[editor.current_buffer];
    seek(*editor.current_text, editor.position);
    refresh_command();
}

}  // namespace vorn
