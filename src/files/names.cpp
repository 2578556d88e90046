// The names the editor derives from a file name (its backup and its journal), and the
// lookup of the editor's own fixed file names, which match regardless of case.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "files/files.h"

namespace vorn {
namespace {

// Where the last path component of name begins.
std::size_t component_start(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Where the extension's dot is searched from: after the leading dots of the component
// (".profile" has no extension), or, for a journal, from a drive's ":" ("B:DATA.TXT").
std::size_t extension_search_start(std::string_view name, bool from_colon) {
    std::size_t start = component_start(name);
    if (from_colon) {
        const std::size_t colon = name.find(':', start);
        if (colon != std::string_view::npos) return colon;
    }
    while (start < name.size() && name[start] == '.') ++start;
    return start;
}

// name cut at its extension's dot, with extension put in its place. A result equal to the
// name itself (a backup of "notes.BAK") would make the file its own backup or journal,
// so then the extension is appended to the whole name.
std::string replace_extension(std::string_view name, std::string_view extension,
                              bool from_colon) {
    const std::size_t dot = name.find('.', extension_search_start(name, from_colon));
    std::string result(name.substr(0, dot));
    result += extension;
    if (result == name) result = std::string(name) + std::string(extension);
    return result;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string backup_name(std::string_view file_name) {
    return replace_extension(file_name, ".BAK", false);
}

std::string journal_name(std::string_view file_name) {
    return replace_extension(file_name, ".JOU", true);
}

std::optional<std::string> find_fixed_name(std::string_view name) {
    const std::string exact(name);
    if (exact.empty()) return std::nullopt;
    if (exists(exact)) return exact;

    const std::size_t start = component_start(name);
    const std::string folder(name.substr(0, start));
    const std::string component(name.substr(start));
    if (component.empty()) return std::nullopt;
    DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (directory == nullptr) return std::nullopt;
    // Of several spellings the smallest wins, so the choice does not depend on the
    // order in which the directory lists its entries.
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(directory)) {
        if (::strcasecmp(entry->d_name, component.c_str()) != 0) continue;
        if (!found || entry->d_name < *found) found = std::string(entry->d_name);
    }
    ::closedir(directory);
    if (!found) return std::nullopt;
    return folder + *found;
}

std::FILE* open_fixed_name(std::string_view name) {
    const std::optional<std::string> path = find_fixed_name(name);
    return path ? std::fopen(path->c_str(), "rb") : nullptr;
}

}  // namespace vorn
