/*
 * Backs the platform calls with plain variables, so a unit test drives the editor without a real
 * terminal, signal or clock. Tests set the variables through the fake_platform functions and the
 * editor reads or changes them through the platform functions; both sides share one state, so a
 * test starts with reset. Keys go from type through a queue to read_keyboard_byte, and terminal
 * bytes gather in one string until take_output empties it. Where a read or a wait could never end,
 * ProgramExit is thrown instead.
 */
#include "fake_platform.h"

#include <deque>
#include <set>
#include <utility>

#include "platform/platform.h"

namespace vorn {
namespace {

// 8 GiB, 8589934592 bytes: the operand is made 64-bit before the shift, as the result does not fit
// in 32 bits.
constexpr std::int64_t default_memory = std::int64_t{8} << 30;

std::deque<std::uint8_t> typed;
std::string output;
std::int64_t memory = default_memory;
bool terminal_utf8 = false;
bool streams_are_terminals = true;
bool raw_mode = false;
bool handlers_installed = false;
bool termination = false;
platform::TerminalSize size;
bool resize_noticed = false;
std::deque<platform::TerminalSize> sizes_while_waiting;
std::size_t keys_per_read = 1;
// Read leases: the descriptors that hold one, and those of them being broken.
bool leases_granted = false;
std::set<int> leased;
std::set<int> breaking;
// Not cleared by reset: it is called only after a lease was broken, and take_read_lease sets it
// before there is a lease to break.
platform::LeaseBreakHandler lease_break_handler = nullptr;
bool lease_breaks_held = false;
bool lease_break_waiting = false;

}  // namespace

namespace fake_platform {

void reset() {
    leases_granted = false;
    leased.clear();
    breaking.clear();
    lease_breaks_held = lease_break_waiting = false;
    typed.clear();
    output.clear();
    memory = default_memory;
    terminal_utf8 = false;
    streams_are_terminals = true;
    raw_mode = false;
    handlers_installed = false;
    termination = false;
    size = {};
    resize_noticed = false;
    sizes_while_waiting.clear();
    keys_per_read = 1;
}

void set_keys_per_read(std::size_t n) { keys_per_read = n; }

void type(std::string_view bytes) {
    // The cast keeps bytes above 0x7F in range where char is signed: \xC3 is queued as 195, not
    // -61.
    for (const char c : bytes) typed.push_back(static_cast<std::uint8_t>(c));
}

std::size_t unread_key_bytes() { return typed.size(); }

std::string take_output() { return std::exchange(output, {}); }

void set_physical_memory(std::int64_t bytes) { memory = bytes; }

void set_terminal_utf8(bool utf8) { terminal_utf8 = utf8; }

void set_standard_streams_terminals(bool terminals) { streams_are_terminals = terminals; }

bool raw_mode_on() { return raw_mode; }

bool signal_handlers_installed() { return handlers_installed; }

void request_termination() { termination = true; }

void resize(std::int16_t rows, std::int16_t columns) {
    size = {rows, columns};
    resize_noticed = true;
}

void resize_while_waiting(std::int16_t rows, std::int16_t columns) {
    sizes_while_waiting.push_back({rows, columns});
}

void grant_leases(bool grant) { leases_granted = grant; }

void break_leases() {
    // A copy: the descriptors stay in leased until let_lease_go, so a break does not lower
    // leases_held, and lease_breaking answers true even while the handler is held back.
    breaking = leased;
    if (breaking.empty() || lease_break_handler == nullptr) return;
    if (lease_breaks_held) {
        // A flag, not a count: several breaks while held end in one call of the handler.
        lease_break_waiting = true;
    } else {
        lease_break_handler();
    }
}

std::size_t leases_held() { return leased.size(); }

}  // namespace fake_platform

namespace platform {

bool take_read_lease(int fd, LeaseBreakHandler on_break) {
    if (!leases_granted) return false;
    lease_break_handler = on_break;
    leased.insert(fd);
    return true;
}

bool lease_breaking(int fd) { return breaking.contains(fd); }

void let_lease_go(int fd) {
    leased.erase(fd);
    breaking.erase(fd);
}

void hold_lease_breaks(bool hold) {
    lease_breaks_held = hold;
    // The exchange clears the flag before the handler runs, so a waiting break is reported once.
    if (!hold && std::exchange(lease_break_waiting, false) && lease_break_handler != nullptr) lease_break_handler();
}

void write_terminal(std::string_view bytes) { output.append(bytes); }

bool terminal_is_utf8() { return terminal_utf8; }

std::optional<std::uint8_t> read_keyboard_byte() {
    // Comes before the queue is looked at: typed keys stay queued until take_resize_notice, and an
    // empty queue does not throw here.
    if (termination || resize_noticed) return std::nullopt;
    // A test that reads more keys than it typed has a fault of its own: end it loudly.
    if (typed.empty()) throw fake_platform::ProgramExit{-1};
    const std::uint8_t byte = typed.front();
    typed.pop_front();
    return byte;
}

// The fake keyboard gives one byte a read unless a test asks for more, so that tests see
// each key taken.
std::size_t read_keyboard_bytes(std::uint8_t* into, std::size_t room) {
    std::size_t got = 0;
    // The first byte is asked for even from an empty queue, so that read_keyboard_byte can throw;
    // later ones stop at the queue's end. With "abc" typed and keys_per_read 2, the reads give 2
    // bytes, then 1.
    for (; got < room && got < keys_per_read && (got == 0 || !typed.empty()); ++got) {
        const std::optional<std::uint8_t> byte = read_keyboard_byte();
        if (!byte) break;
        into[got] = *byte;
    }
    return got;
}

void wait_for_signal() {
    if (termination || resize_noticed) return;
    // A wait that nothing would end is a fault of the test.
    if (sizes_while_waiting.empty()) throw fake_platform::ProgramExit{-1};
    fake_platform::resize(sizes_while_waiting.front().rows, sizes_while_waiting.front().columns);
    sizes_while_waiting.pop_front();
}

TerminalSize terminal_size() { return size; }

bool take_resize_notice() { return std::exchange(resize_noticed, false); }

// A termination counts as a byte waiting, so a caller that polls first still goes on to the read
// that gives nothing.
bool keyboard_byte_waiting() { return termination || !typed.empty(); }

// No time passes on the fake keyboard: a wait ends at once, with whatever was typed.
bool wait_for_keyboard_byte(std::int64_t) { return keyboard_byte_waiting() || resize_noticed; }

bool standard_streams_are_terminals() { return streams_are_terminals; }

void enter_raw_mode() { raw_mode = true; }

void restore_terminal_modes() { raw_mode = false; }

void install_signal_handlers() { handlers_installed = true; }

bool termination_requested() { return termination; }

std::int64_t physical_memory_bytes() { return memory; }

void exit_program(int status) { throw fake_platform::ProgramExit{status}; }

}  // namespace platform
}  // namespace vorn
