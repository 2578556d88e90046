// The source files of a tree, for the checks that read it: every .h, .hpp, .cpp and .cc
// file below the root, in name order, each with the folder of the root it is in.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace source_tree {

namespace fs = std::filesystem;

struct SourceFile {
    fs::path path;
    std::string name;    // relative to the root, with "/"
    std::string folder;  // the root's folder that holds it; "" for a file directly in the root
};

inline bool is_source_file(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc";
}

inline std::vector<SourceFile> source_files(const fs::path& root) {
    std::vector<SourceFile> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !is_source_file(entry.path())) continue;
        const fs::path relative = fs::relative(entry.path(), root);
        const bool at_top = std::distance(relative.begin(), relative.end()) == 1;
        files.push_back({entry.path(), relative.generic_string(), at_top ? std::string() : relative.begin()->string()});
    }
    std::ranges::sort(files, {}, &SourceFile::name);
    return files;
}

// The folders directly in the root.
inline std::vector<std::string> folders(const fs::path& root) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(root))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

}  // namespace source_tree
