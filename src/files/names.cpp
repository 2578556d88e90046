// The names the editor derives from a file name: its backup and its journal.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "files/files.h"

namespace vorn {

std::string backup_name(std::string_view file_name) { return std::string(file_name) + ".BAK"; }

std::string journal_name(std::string_view file_name) { return std::string(file_name) + ".JOU"; }

std::string private_journal_name(std::string_view full_path) {
    std::string name;
    for (const char c : full_path) {
        if (c == '/') {
            name += "%2F";
        } else if (c == '%') {
            name += "%25";
        } else {
            name += c;
        }
    }
    if (name.size() + 4 <= longest_file_name) return name + ".JOU";
    // The path's FNV-1a hash keeps a cut name apart from those of other long paths.
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : full_path) hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211u;
    std::array<char, 17> digits{};
    std::snprintf(digits.data(), digits.size(), "%016llx", static_cast<unsigned long long>(hash));
    constexpr std::size_t kept = longest_file_name - 4 - 17;
    return std::string(digits.data()) + '-' + name.substr(name.size() - kept) + ".JOU";
}

}  // namespace vorn
