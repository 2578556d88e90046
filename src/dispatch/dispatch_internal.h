// The handlers of the command table that live in the dispatcher: the small commands of
// the language itself and the key commands.
#pragma once

namespace vorn {

void set_direction_forward();   // "A"
void set_direction_reverse();   // "B"
void insert_character_code();   // "CH"
void insert_text_argument();    // "I"
void set_mark();                // "M"
void stop_if_key_waiting();     // "TI"
void load_key();                // "LK"
void show_key();                // "SK"
void define_key();              // "K"

}  // namespace vorn
