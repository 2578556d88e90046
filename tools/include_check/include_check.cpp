// The include check: reads every #include "folder/..." of the source tree and fails, naming
// the file and line, where a folder includes a folder above it in the layer order.
//
//   vorn_include_check SOURCE_DIR FOLDER...   (the folders bottom to top)
//
// Files directly in SOURCE_DIR (the program's main) stand above every folder. A folder of
// SOURCE_DIR that the order does not name is an error too, so that a new folder takes its
// place in the order before it is used.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "common/source_tree.h"

namespace fs = std::filesystem;

namespace {

struct Layers {
    std::vector<std::string> order;  // bottom to top

    std::optional<std::size_t> rank(const std::string& folder) const {
        const auto at = std::ranges::find(order, folder);
        if (at == order.end()) return std::nullopt;
        return static_cast<std::size_t>(at - order.begin());
    }
};

// The folder that a line's #include "folder/..." names, if the line is such an include.
// Parsed by hand: std::regex draws false warnings from the sanitizer build.
std::optional<std::string> included_folder(std::string_view line) {
    const auto skip_blanks = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    };
    const auto take = [&line](std::string_view word) {
        if (!line.starts_with(word)) return false;
        line.remove_prefix(word.size());
        return true;
    };
    skip_blanks();
    if (!take("#")) return std::nullopt;
    skip_blanks();
    if (!take("include")) return std::nullopt;
    skip_blanks();
    if (!take("\"")) return std::nullopt;
    const std::size_t end = line.find_first_of("\"/");
    if (end == 0 || end == std::string_view::npos || line[end] != '/') return std::nullopt;
    return std::string(line.substr(0, end));
}

// The folders a file's includes name, each with its line, checked against the file's own
// folder (rank nullopt: a file at the top of the tree). Returns the number of faults.
int check_file(const source_tree::SourceFile& file, const Layers& layers, std::optional<std::size_t> own_rank) {
    std::ifstream in(file.path);
    std::string line;
    int faults = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::optional<std::string> folder = included_folder(line);
        if (!folder) continue;
        const std::string& included = *folder;
        const std::optional<std::size_t> included_rank = layers.rank(included);
        if (!included_rank || included == file.folder) continue;
        if (own_rank && *included_rank > *own_rank) {
            std::cout << file.name << ":" << number << ": " << file.folder << "/ includes \"" << included
                      << "/\", a folder above it\n";
            ++faults;
        }
    }
    return faults;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: vorn_include_check SOURCE_DIR FOLDER... (bottom to top)\n";
        return 2;
    }
    const fs::path root = argv[1];
    const Layers layers{std::vector<std::string>(argv + 2, argv + argc)};
    int faults = 0;
    for (const std::string& folder : source_tree::folders(root)) {
        if (!layers.rank(folder)) {
            std::cout << folder << "/: a folder that the layer order does not name\n";
            ++faults;
        }
    }
    for (const source_tree::SourceFile& file : source_tree::source_files(root)) {
        const bool at_top = file.folder.empty();
        const std::optional<std::size_t> own_rank = at_top ? std::nullopt : layers.rank(file.folder);
        if (!at_top && !own_rank) continue;  // reported above
        faults += check_file(file, layers, own_rank);
    }
    if (faults > 0) {
        std::cout << faults << " include(s) against the layer order\n";
        return 1;
    }
    std::cout << "every include follows the layer order\n";
    return 0;
}
