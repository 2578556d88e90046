/*
 * Calls on a WorkDirectory go straight to the disk under path_, with nothing cached, so read() and
 * names() also see what another process has left there.
 */
#include "pty_workdir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace vorn::testing {

WorkDirectory::WorkDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    // mkdtemp writes the final name over the X's in place, so the path is taken after the call.
    path_ = pattern;
}

WorkDirectory::~WorkDirectory() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WorkDirectory::write(std::string_view name, std::string_view content) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // The flush brings out errors of buffered writes; a failed open ends here too.
    if (!out.flush()) throw std::system_error(errno, std::generic_category(), file_path(name));
}

std::optional<std::string> WorkDirectory::read(std::string_view name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WorkDirectory::exists(std::string_view name) const { return std::filesystem::exists(path_ / name); }

std::vector<std::string> WorkDirectory::names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

}  // namespace vorn::testing
