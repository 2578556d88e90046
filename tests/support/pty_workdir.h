// A fresh directory for one run of the editor, removed with everything in it at the end:
// the files a test gives the editor go in, the files it leaves are read back.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::testing {

class WorkDirectory {
public:
    WorkDirectory();
    ~WorkDirectory();
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file_path(std::string_view name) const { return (path_ / name).string(); }

    void write(std::string_view name, std::string_view content) const;
    // The file's bytes; nothing when it does not exist.
    std::optional<std::string> read(std::string_view name) const;
    bool exists(std::string_view name) const;
    // The names of the entries, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path path_;
};

}  // namespace vorn::testing
