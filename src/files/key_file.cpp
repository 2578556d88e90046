// The key definition file, read once at start-up: one key per line, "G" (optional), "A"
// or "F", three digits and the definition up to the line end. Definitions are laid into
// the PAD one after the other in file order. A bad line is reported and skipped; only a
// file that cannot be opened stops the editor.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "command/command.h"
#include "command/command_internal.h"
#include "core/core.h"
#include "core/editor_state.h"
#include "core/regular_file.h"
#include "display/display.h"
#include "files/files.h"

namespace vorn {
namespace {

// Lines are read in pieces of at most this many characters, the line end included; the
// rest of a longer line is read as a line of its own.
constexpr std::size_t piece_capacity = 127;

// One piece of a text file, CR LF read as LF. False at the end of the file.
bool read_piece(std::FILE* file, std::string& piece) {
    piece.clear();
    while (piece.size() < piece_capacity) {
        const int ch = read_text_char(file);
        if (ch == EOF) break;
        piece.push_back(static_cast<char>(ch));
        if (ch == '\n') break;
    }
    return !piece.empty();
}

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// The line from its table letter on ("A013:NL.\n" for "GA013:NL.\n" too).
void define_from_line(KeyTable table, std::string_view line) {
    // The line end counts as one of the three characters after the letter.
    if (line.size() < 4) return show_error("Key number missing in key definition file");
    const std::string_view digits = line.substr(1, 3);
    for (const char ch : digits) {
        if (!is_digit(ch)) return show_error("Non-digit in key number");
    }
    const auto number = static_cast<std::int16_t>((digits[0] - '0') * 100 + (digits[1] - '0') * 10 +
                                                  (digits[2] - '0'));
    if (number >= definable_entries(table)) return show_error("Bad key number");
    StoredText& entry = key_entry(table, number);
    if (entry.length != 0) return show_error("Key defined twice in key definition file");
    std::string_view definition = line.substr(4);
    if (definition.ends_with('\n')) definition.remove_suffix(1);
    append_stored_text(entry, definition);
}

void define_from_piece(std::string_view line) {
    const bool prefixed = line.starts_with('G');
    if (prefixed) line.remove_prefix(1);
    if (!line.starts_with('A') && !line.starts_with('F')) return show_error("Bad key definition");
    define_from_line(key_table(prefixed, line.starts_with('F')), line);
}

bool is_folder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

std::string editor_home_directory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // An installed editor: <prefix>/bin/vorn beside <prefix>/share/vorn.
        const std::filesystem::path installed = program.parent_path().parent_path() / "share" / "vorn";
        if (is_folder(installed)) return installed.string();
    }
    if (is_folder(VORN_SOURCE_HOME)) return VORN_SOURCE_HOME;
    return VORN_INSTALLED_HOME;
}

std::string user_config_folder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/vorn/";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/vorn/";
    return "";
}

std::string key_definition_file_name() {
    if (const char* named = std::getenv("VORNKEYS")) return named;
    const std::string config = user_config_folder();
    if (!config.empty()) {
        if (std::optional<std::string> own = find_fixed_name(config + "vornkeys.txt")) return *own;
    }
    if (std::optional<std::string> home = find_fixed_name(editor_home_directory() + "/vornkeys.txt")) {
        return *home;
    }
    return find_fixed_name("Vornkeys.Txt").value_or("Vornkeys.Txt");
}

void load_key_definitions(const std::string& file_name) {
    const FileStream file = open_regular_file(file_name);
    if (!file) fatal_error("Could not open key definition file");
    std::string piece;
    while (read_piece(file.get(), piece)) define_from_piece(piece);
}

}  // namespace vorn
