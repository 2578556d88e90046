// The entities of running text: words ("W"), sentences ("SEN"), paragraphs ("PAR") and
// pages ("PAG"). Each is a single step repeated entity_count times; a forward step starts
// from range_end, a reverse step from range_start, and the first step that fails ends the
// repetition. Every newline a range end crosses is counted in its line register.
#include "display/display.h"
#include "movement/movement.h"
#include "movement/scan.h"

namespace vorn {
namespace {

using scan::buffer_end;
using scan::character_at;
using scan::character_before;
using scan::form_feed;
using scan::is_blank;
using scan::is_white;
using scan::is_word_char;

constexpr bool is_terminator(const Character& c) { return c.code == newline || c.code == '.' || c.code == ';'; }
constexpr bool is_white_or_newline(const Character& c) { return is_white(c) || c.code == newline; }

// The forward end of a step: a position and its line number, moved one character at a time.
struct Ahead {
    std::int64_t p = editor.movement.range_end;
    std::int64_t line = editor.movement.range_end_line;

    bool at_end() const { return p >= buffer_end(); }
    Character peek() const { return character_at(p); }
    void pass() {
        const Character c = peek();
        if (c.code == newline) ++line;
        p += c.length;
    }
    // Passes the characters that satisfy the test; stops before the first other one or
    // at the end of the buffer.
    template <typename Test>
    void pass_while(Test test) {
        while (!at_end() && test(peek())) pass();
    }
    void finish() const {
        editor.movement.range_end = p;
        editor.movement.range_end_line = line;
    }
};

// The reverse end of a step; `before()` is the character just before it.
struct Behind {
    std::int64_t p = editor.movement.range_start;
    std::int64_t line = editor.movement.range_start_line;

    bool at_start() const { return p <= 1; }
    Character before() const { return character_before(p); }
    void back() {
        const Character c = before();
        if (c.code == newline) --line;
        p -= c.length;
    }
    template <typename Test>
    void back_while(Test test) {
        while (!at_start() && test(before())) back();
    }
    void finish() const {
        editor.movement.range_start = p;
        editor.movement.range_start_line = line;
    }
};

void word_forward() {
    Ahead a;
    if (a.at_end()) return show_error("End of buffer reached");
    const Character first = a.peek();
    a.pass();
    // A word passes its letters and the blanks after it; any other character (punctuation,
    // a newline) is a word of its own and takes only the blanks after it.
    if (is_word_char(first)) a.pass_while(is_word_char);
    a.pass_while(is_blank);
    a.finish();
}

void word_reverse() {
    Behind b;
    if (b.at_start()) return show_error("Beginning of buffer reached");
    b.back_while(is_blank);
    // The first non-blank met: a word is passed whole; any other character (punctuation,
    // a newline) alone.
    if (!b.at_start()) {
        const Character c = b.before();
        b.back();
        if (is_word_char(c)) b.back_while(is_word_char);
    }
    b.finish();
}

void sentence_forward() {
    Ahead a;
    if (a.at_end()) return show_error("End of buffer reached");
    while (!a.at_end()) {
        const Character c = a.peek();
        a.pass();
        if (is_terminator(c)) break;
    }
    a.pass_while(is_white_or_newline);
    a.finish();
}

// The range starts before the first character from b on that is not a space, tab or
// form feed.
void start_before_text(const Behind& b) {
    Ahead start{b.p, b.line};
    start.pass_while(is_white);
    editor.movement.range_start = start.p;
    editor.movement.range_start_line = start.line;
}

// Back over the blanks and newlines before the cursor to the last non-blank character;
// false when there is none. The reverse steps of sentences and paragraphs begin with it.
bool back_to_text(Behind& b) {
    b.back_while(is_white_or_newline);
    return !b.at_start();
}

void sentence_reverse() {
    Behind b;
    if (b.at_start() || !back_to_text(b)) return show_error("Beginning of buffer reached");
    // The sentence's own "." or ";" belongs to it: the search for the terminator before
    // the sentence starts below its last character. No newline is crossed from here on.
    b.back();
    b.back_while([](const Character& c) { return !is_terminator(c); });
    start_before_text(b);
}

// A line holding only spaces, tabs and form feeds separates paragraphs.
void paragraph_forward() {
    Ahead a;
    if (a.at_end()) return show_error("End of buffer reached");
    for (;;) {
        a.pass_while([](const Character& c) { return c.code != newline; });
        if (a.at_end()) break;
        a.pass();  // the newline: the next line begins
        a.pass_while(is_white);
        if (a.at_end()) break;
        if (a.peek().code == newline) {
            // A blank line: pass it and all that follow, up to the next line with text.
            a.pass_while(is_white_or_newline);
            break;
        }
    }
    a.finish();
}

void paragraph_reverse() {
    Behind b;
    if (b.at_start() || !back_to_text(b)) return show_error("Beginning of buffer reached");
    // Line by line back through the lines with text, up to a blank line or the start.
    for (;;) {
        b.back_while([](const Character& c) { return c.code != newline; });
        if (b.at_start()) break;
        // b stands at a line start after a newline; the line before it is blank when only
        // blanks lie between it and the newline (or the buffer start) before that.
        Behind above{b.p - 1, b.line - 1};
        above.back_while(is_white);
        if (above.at_start() || above.before().code == newline) break;
        b = above;
    }
    start_before_text(b);
}

void page_forward() {
    Ahead a;
    if (a.at_end()) return show_error("End of buffer reached");
    seek(scan::text(), a.p);
    const std::int64_t target =
        find_forward(scan::text(), form_feed, buffer_end()) ? scan::text().position : buffer_end();
    editor.movement.range_end_line += scan::count_newlines(a.p, target);
    editor.movement.range_end = target;
}

void page_reverse() {
    Behind b;
    if (b.at_start()) return show_error("Beginning of buffer reached");
    // The first character back is passed unexamined, so that from just after a form feed
    // the step reaches the start of the page before it.
    seek(scan::text(), b.p - 1);
    const std::int64_t target =
        find_backward(scan::text(), form_feed, 1) ? scan::text().position + 1 : 1;
    editor.movement.range_start_line -= scan::count_newlines(target, b.p);
    editor.movement.range_start = target;
}

// Repeats a step entity_count times, in the entity's direction, stopping at a failure.
void repeat_step(EntityKind kind, void (*ahead)(), void (*behind)()) {
    editor.movement.entity_index = kind;
    void (*step)() = scan::forward() ? ahead : behind;
    for (int i = 0; i < editor.entity_count && !editor.aborted; ++i) step();
}

}  // namespace

void word_entity() { repeat_step(EntityKind::word, word_forward, word_reverse); }
void sentence_entity() { repeat_step(EntityKind::sentence, sentence_forward, sentence_reverse); }
void paragraph_entity() { repeat_step(EntityKind::paragraph, paragraph_forward, paragraph_reverse); }
void page_entity() { repeat_step(EntityKind::page, page_forward, page_reverse); }

}  // namespace vorn
