// The lookup of the editor's own fixed file names, which match regardless of case.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "core/open_file.h"
#include "core/regular_file.h"

namespace vorn {
namespace {

// Where the last path component of name begins.
std::size_t component_start(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::optional<std::string> find_fixed_name(std::string_view name) {
    const std::string exact(name);
    if (exact.empty()) return std::nullopt;
    if (exists(exact)) return exact;

    const std::size_t start = component_start(name);
    const std::string folder(name.substr(0, start));
    const std::string component(name.substr(start));
    if (component.empty()) return std::nullopt;
    const OpenFolder directory(::opendir(folder.empty() ? "." : folder.c_str()));
    if (directory == nullptr) return std::nullopt;
    // Of several spellings the smallest wins, so the choice does not depend on the
    // order in which the directory lists its entries.
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(directory.get())) {
        if (::strcasecmp(entry->d_name, component.c_str()) != 0) continue;
        if (!found || entry->d_name < *found) found = std::string(entry->d_name);
    }
    if (!found) return std::nullopt;
    return folder + *found;
}

FileStream open_fixed_name(std::string_view name) {
    const std::optional<std::string> path = find_fixed_name(name);
    return path ? open_regular_file(*path) : nullptr;
}

}  // namespace vorn
