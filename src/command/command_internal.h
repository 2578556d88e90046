// What the files of the command module share among themselves and the dispatcher above
// them: the choice of a key's table entry, and the message-line input that get_argument and
// the text prompts of a definition have in common.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "command/command.h"
#include "core/text_mode.h"
#include "display/display.h"

namespace vorn {

// --- Key tables --------------------------------------------------------------------------

// The table of a character or function key, GA or GF after the prefix key.
KeyTable key_table(bool prefixed, bool function_key);
// The table entry of the key read_key returned last, as editor.command.prefixed and
// editor.command.function_key describe it: after the prefix key the letters are looked up in upper
// case. Codes 128 and above are not folded.
KeyReference key_reference_of(std::int16_t key);

// --- Input typed on the message line --------------------------------------------------
// The prompt stands in bold on row 24, the input after it in the normal rendition; the
// cursor and rendition of the caller come back when the input ends.

struct MessageInput {
    DrawingPlace saved;          // the caller's
    std::int64_t input_col = 0;  // column where the typed text begins
};

// Saves the caller's place, goes to row 24 column 1 in bold and clears message_pending.
MessageInput begin_message_input();
// After the prompt is written: the normal rendition, the rest of the row blanked.
void begin_typing(MessageInput& input);
// Shows a typed or inserted character: control characters by their names ("<HT>"),
// characters without a glyph in their display form, the others as themselves.
void echo_input_char(const Character& c);
// The same for the one character of a typed key's bytes.
void echo_input_text(std::string_view bytes);
// The bytes a character key types: its code, or a typed UTF-8 character's sequence.
std::string key_text(std::int16_t key);
// Blanks the columns that echo_input_char used for ch, the last thing shown.
void unecho_input_char(const Character& c);
// Gives the caller back its cursor and rendition.
void restore_place(const MessageInput& input);
// The input ended well: the caller's place back, the prompt and answer left visible until
// the next key.
void end_message_input(const MessageInput& input);
// ^U, ^C, ^G or Esc Esc: "Cancelled".
void cancel_message_input(const MessageInput& input);
// ^V: the character key after it is typed as it is, also one that would end or cancel the
// input (so that a definition can hold a ^C or a Return). Reads that key; nothing, with
// the bell, for a function key.
std::optional<std::uint8_t> read_quoted_key();

}  // namespace vorn
