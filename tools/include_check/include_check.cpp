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

bool is_source_file(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc";
}

// The folders a file's includes name, each with its line, checked against the file's own
// folder (rank nullopt: a file at the top of the tree). Returns the number of faults.
int check_file(const fs::path& root, const fs::path& path, const Layers& layers,
               std::optional<std::size_t> own_rank, const std::string& own_folder) {
    std::ifstream in(path);
    std::string line;
    int faults = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::optional<std::string> folder = included_folder(line);
        if (!folder) continue;
        const std::string& included = *folder;
        const std::optional<std::size_t> included_rank = layers.rank(included);
        if (!included_rank || included == own_folder) continue;
        if (own_rank && *included_rank > *own_rank) {
            std::cout << fs::relative(path, root).generic_string() << ":" << number << ": "
                      << own_folder << "/ includes \"" << included << "/\", a folder above it\n";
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
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && is_source_file(entry.path())) files.push_back(entry.path());
    std::ranges::sort(files);
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        if (!entry.is_directory()) continue;
        const std::string folder = entry.path().filename().string();
        if (!layers.rank(folder)) {
            std::cout << folder << "/: a folder that the layer order does not name\n";
            ++faults;
        }
    }
    for (const fs::path& path : files) {
        const fs::path relative = fs::relative(path, root);
        const bool at_top = std::distance(relative.begin(), relative.end()) == 1;
        const std::string folder = at_top ? std::string() : relative.begin()->string();
        const std::optional<std::size_t> own_rank = at_top ? std::nullopt : layers.rank(folder);
        if (!at_top && !own_rank) continue;  // reported above
        faults += check_file(root, path, layers, own_rank, folder);
    }
    if (faults > 0) {
        std::cout << faults << " include(s) against the layer order\n";
        return 1;
    }
    std::cout << "every include follows the layer order\n";
    return 0;
}
