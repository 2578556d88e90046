// The history of each main buffer: every change the text operations make to it, heard
// through the store's change hooks, grouped into steps that "UNDO" takes back and "REDO"
// makes again. A step is what one key changed (all of a fill, a replace-all, a count of
// 50, a command file); a run of typed characters, word wraps and all, is one step until
// another key comes between. The text a change took out is kept in the buffer's history
// log, so a history holds no more memory than the page budget allows; the text a change
// put in is already in the buffer, and goes to the log only when the change is undone.
//
// Changes made while a step is undone or redone are the history's own and are not
// recorded. A buffer emptied ("Z", "FE") or loaded afresh starts with no history.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "buffer/buffer.h"
#include "core/editor_state.h"
#include "display/display.h"
#include "editing/editing.h"

namespace vorn {
namespace {

constexpr std::int64_t default_undo_depth = 10000;

// The steps each buffer keeps: VORNUNDO, a decimal number, else 10,000.
std::int64_t undo_depth() {
    if (editor.editing.undo_depth < 0) {
        editor.editing.undo_depth = default_undo_depth;
        if (const char* setting = std::getenv("VORNUNDO")) {
            const std::string_view text(setting);
            std::int64_t depth = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), depth);
            if (error == std::errc{} && end == text.data() + text.size() && depth >= 0)
                editor.editing.undo_depth = depth;
        }
    }
    return editor.editing.undo_depth;
}

std::optional<std::size_t> main_index(const TextBuffer& b) {
    for (std::size_t i = 0; i < main_buffers.size(); ++i) {
        if (&main_buffers[i] == &b) return i;
    }
    return std::nullopt;
}

// The place of buffer i now: the cursor's for the current buffer, else where it was left.
EditPlace place_of(std::size_t i) {
    const MainBufferState& state = editor.buffers[i];
    if (static_cast<std::int16_t>(i) == editor.current_buffer) {
        return {editor.position, editor.line_number, state.marks};
    }
    if (state.view.position == 0) return {1, 1, state.marks};
    return {state.view.position, state.view.line, state.marks};
}

void reset_history(std::size_t i) {
    editor.editing.histories[i] = {};
    empty_log(history_logs[i]);
}

void note_log_use(EditStep& step, std::int64_t offset, std::int64_t n) {
    if (n == 0) return;
    step.log_low = step.log_low < 0 ? offset : std::min(step.log_low, offset);
    step.log_high = std::max(step.log_high, offset + n);
}

// A change that begins where the one before it ended joins it: typed characters, forward
// deletions and a run of overwritten characters each become one record. The texts of the
// two follow each other in the log, since a step's changes append to it in turn.
void add_change(EditStep& step, const TextChangeRecord& change) {
    if (!step.changes.empty()) {
        TextChangeRecord& last = step.changes.back();
        if (change.position == last.position + last.inserted_length) {
            last.removed_length += change.removed_length;
            last.inserted_length += change.inserted_length;
            return;
        }
    }
    step.changes.push_back(change);
}

// The undone steps go for good; the log keeps only what the others use.
void drop_redo_steps(std::size_t i) {
    EditHistory& h = editor.editing.histories[i];
    if (h.done == static_cast<std::int64_t>(h.steps.size())) return;
    h.steps.erase(h.steps.begin() + h.done, h.steps.end());
    if (h.saved > h.done) h.saved = -1;
    TextLog& log = history_logs[i];
    std::int64_t used = log.start;
    for (const EditStep& step : h.steps) used = std::max(used, step.log_high);
    cut_log(log, used);
}

void drop_oldest_steps(std::size_t i) {
    EditHistory& h = editor.editing.histories[i];
    TextLog& log = history_logs[i];
    if (static_cast<std::int64_t>(h.steps.size()) <= undo_depth()) return;
    while (static_cast<std::int64_t>(h.steps.size()) > undo_depth()) {
        h.steps.pop_front();
        --h.done;
        h.saved = h.saved > 0 ? h.saved - 1 : -1;
    }
    std::int64_t used = log.end;
    for (const EditStep& step : h.steps) {
        if (step.log_low >= 0) used = std::min(used, step.log_low);
    }
    forget_log_before(log, used);
}

// The step that takes buffer i's next change: the open one, or a new one, which drops the
// steps that were undone and, beyond the depth, the oldest.
EditStep& step_for_change(std::size_t i) {
    EditHistory& h = editor.editing.histories[i];
    if (h.open) return h.steps.back();
    drop_redo_steps(i);
    EditStep step;
    const bool step_began_here = editor.editing.step_buffer == static_cast<std::int16_t>(i);
    step.before = step_began_here ? editor.editing.step_place : place_of(i);
    h.steps.push_back(std::move(step));
    h.done = static_cast<std::int64_t>(h.steps.size());
    h.open = true;
    drop_oldest_steps(i);
    return h.steps.back();
}

bool recording(const TextBuffer& b) {
    return !editor.editing.history_replaying && undo_depth() > 0 && main_index(b);
}

// The change hooks.
void record_removing(TextBuffer& b, const std::uint8_t* text, std::int64_t n) {
    const std::optional<std::size_t> i = main_index(b);
    if (!i) return;
    TextLog& log = history_logs[*i];
    if (editor.editing.history_replaying) {
        if (editor.editing.history_capturing) append_to_log(log, text, n);
        return;
    }
    if (!recording(b)) return;
    EditStep& step = step_for_change(*i);
    const std::int64_t offset = log.end;
    append_to_log(log, text, n);
    note_log_use(step, offset, n);
    add_change(step, {b.position, offset, n, -1, 0});
}

void record_inserting(TextBuffer& b, std::int64_t n) {
    if (!recording(b)) return;
    const std::size_t i = *main_index(b);
    add_change(step_for_change(i), {b.position, history_logs[i].end, 0, -1, n});
}

void forget_history(TextBuffer& b) {
    if (const std::optional<std::size_t> i = main_index(b)) reset_history(*i);
}


void close_step(std::size_t i) {
    EditHistory& h = editor.editing.histories[i];
    if (!h.open) return;
    h.open = false;
    h.steps.back().after = place_of(i);
}

void close_steps() {
    for (std::size_t i = 0; i < editor.editing.histories.size(); ++i) close_step(i);
}

// Changes are taken back last first: what a change put in goes (to the log, the first
// time, for a redo) and what it took out comes back from the log.
void undo_change(std::size_t i, EditStep& step, TextChangeRecord& change) {
    TextBuffer& b = main_buffers[i];
    TextLog& log = history_logs[i];
    seek(b, change.position);
    if (change.inserted_offset < 0) {
        change.inserted_offset = log.end;
        note_log_use(step, log.end, change.inserted_length);
        editor.editing.history_capturing = true;
    }
    delete_chars(b, change.inserted_length);
    editor.editing.history_capturing = false;
    insert_from_log(b, log, change.removed_offset, change.removed_length);
}

void redo_change(std::size_t i, const TextChangeRecord& change) {
    TextBuffer& b = main_buffers[i];
    seek(b, change.position);
    delete_chars(b, change.removed_length);
    insert_from_log(b, history_logs[i], change.inserted_offset, change.inserted_length);
}

// The cursor and the marks where the step left them, and the whole window drawn again.
void show_place(const EditPlace& place) {
    TextBuffer& b = *editor.current_text;
    editor.position = std::clamp<std::int64_t>(place.position, 1, b.length + 1);
    editor.line_number = place.line;
    editor.buffers[editor.current_buffer].marks = place.marks;
    seek(b, editor.position);
    column_from_line_start(editor.position);
    redisplay(editor.display.window_top_offset, editor.display.window_bottom_offset);
}

// Undoes (or, `forward`, redoes) up to repeat_count steps of the current buffer; false when
// there was none to take.
bool move_through_history(bool forward) {
    const auto i = static_cast<std::size_t>(editor.current_buffer);
    EditHistory& h = editor.editing.histories[i];
    close_step(i);
    // A change later in the running key begins its step where the cursor will be then.
    editor.editing.step_buffer = -1;
    const std::int64_t wanted = std::max<std::int32_t>(editor.repeat_count, 1);
    std::int64_t moved = 0;
    editor.editing.history_replaying = true;
    for (; moved < wanted; ++moved) {
        if (forward ? h.done == static_cast<std::int64_t>(h.steps.size()) : h.done == 0) break;
        EditStep& step = h.steps[static_cast<std::size_t>(forward ? h.done++ : --h.done)];
        if (forward) {
            for (const TextChangeRecord& change : step.changes) redo_change(i, change);
        } else {
            for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change)
                undo_change(i, step, *change);
        }
    }
    editor.editing.history_replaying = false;
    if (moved > 0) {
        const EditStep& last = h.steps[static_cast<std::size_t>(forward ? h.done - 1 : h.done)];
        show_place(forward ? last.after : last.before);
        editor.buffers[i].modified = h.done != h.saved;
    }
    return moved == wanted;
}

}  // namespace

void begin_key_step(bool typing) {
    if (!typing || !editor.editing.typing_step) close_steps();
    editor.editing.typing_step = typing;
    editor.editing.step_buffer = editor.current_buffer;
    editor.editing.step_place = place_of(static_cast<std::size_t>(editor.current_buffer));
}

void mark_buffer_saved() {
    EditHistory& h = editor.editing.histories[static_cast<std::size_t>(editor.current_buffer)];
    editor.buffers[editor.current_buffer].modified = false;
    h.saved = h.done;
}

void start_history_afresh() { reset_history(static_cast<std::size_t>(editor.current_buffer)); }

void undo_step_command() {
    if (!move_through_history(false)) show_error("Nothing to undo");
}

void redo_step_command() {
    if (!move_through_history(true)) show_error("Nothing to redo");
}

ChangeHooks edit_history_hooks() { return {record_removing, record_inserting, forget_history}; }

}  // namespace vorn
