/*
 * Writes a journal's opening records and typed keys in stored form, and reads the keys back. A
 * single line feed opens a record that runs to the next line feed, while a doubled one is a typed
 * key.
 */
#include "journal_text.h"

#include <sys/stat.h>

#include <filesystem>

namespace vorn::testing {

std::string journal_header(const std::string& file, std::string_view text_mode) {
    namespace fs = std::filesystem;
    const std::string path = fs::weakly_canonical(fs::absolute(file)).string();
    struct stat st {};
    // The size record of the 24 by 80 screen that the tests' terminals have follows.
    const std::string after = "\nT" + std::string(text_mode) + "\n\nS24 80\n";
    // A file that cannot be examined has no device and inode numbers; dashes take their places.
    if (::stat(file.c_str(), &st) != 0) return "\nF- - " + path + "\n" + after;
    return "\nF" + std::to_string(st.st_dev) + ' ' + std::to_string(st.st_ino) + ' ' + path + '\n' + after;
}

std::string stored_keys(std::string_view typed) {
    std::string stored;
    for (const char c : typed) stored += c == '\n' ? std::string("\n\n") : std::string(1, c);
    return stored;
}

std::string journal_keys(std::string_view journal) {
    std::string keys;
    for (std::size_t i = 0; i < journal.size(); ++i) {
        if (journal[i] != '\n') {
            keys += journal[i];
        } else if (i + 1 < journal.size() && journal[i + 1] == '\n') {
            keys += '\n';
            ++i;
        } else {
            const std::size_t end = journal.find('\n', i + 1);
            if (end == std::string_view::npos) break;
            // Stepping past the closing line feed keeps it from pairing with the one that opens
            // the next record, as in "\nTx\n\nS".
            i = end;
        }
    }
    return keys;
}

}  // namespace vorn::testing
