// Inside the terminal module: output held while keys are waiting (see hold_output) and the
// two halves of a scroll it sends apart. Not for other modules.
#pragma once

#include <cstdint>

namespace vorn {

// Sends the held scroll, the difference between what the terminal shows and what it must
// show, and the held cursor placement; output is no longer held.
void send_held_output();

// The scroll of rows top..bottom by n lines (up for n > 0) as sent to the terminal, and as
// done to the image.
void send_scroll(std::int16_t n, std::int16_t top, std::int16_t bottom);
void move_image_rows(std::int16_t n, std::int16_t top, std::int16_t bottom);

}  // namespace vorn
