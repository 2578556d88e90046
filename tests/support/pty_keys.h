// Keystrokes written as text, for the end-to-end tests and their case files.
//
// A character stands for itself; a line break is layout and types nothing. A name in
// angle brackets types what the key sends on xterm with the keypad in application mode:
//   <Up> <Down> <Left> <Right>        ESC [ A, B, D, C
//   <Home> <End>                      ESC [ H, ESC [ F
//   <Ins> <Del> <PgUp> <PgDn>         ESC [ 2 ~, 3 ~, 5 ~, 6 ~
//   <F1> to <F4>, <PF1> to <PF4>      ESC O P to S (<F1> and <PF1> are the prefix key)
//   <F5> to <F20>                     ESC [ 15 ~, 17 ~ ... 34 ~
//   <KP0> to <KP9>                    ESC O p to y
//   <KPComma> <KPMinus> <KPPeriod> <KPEnter>   ESC O l, m, n, M
//   <Enter> 13, <Tab> 9, <BS> 127 (the Backspace key), <Esc> 27 alone, <Space> 32,
//   <lt> "<", <C-x> the control character of x (<C-h> is 8, <C-@> 0, <C-?> 127),
//   <xNN> the byte of the two hex digits NN.
#pragma once

#include <string>
#include <string_view>

namespace vorn::testing {

// The bytes of the keys; an unknown name throws std::invalid_argument that names it.
std::string key_bytes(std::string_view keys);

}  // namespace vorn::testing
