// The help text, the README's key tables and the manual page list the same keys with the
// same words: each entry of the help (the keys, then what they do, continued on indented
// lines) is a row of a README table and a tagged paragraph of the manual, in the same order.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct KeyEntry {
    std::string keys;
    std::string meaning;
    bool operator==(const KeyEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const KeyEntry& entry) {
    return out << "[" << entry.keys << "] " << entry.meaning;
}

std::string read_source_file(const std::string& name) {
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        for (char& c : line)
            if (c == '\f') c = ' ';
        lines.push_back(line);
    }
    return lines;
}

std::string trimmed(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Help: "  KEYS" in columns 3 to 27, the meaning from column 28 on; a line indented 27
// columns or more goes on with the entry above it.
constexpr std::size_t meaning_column = 27;
std::vector<KeyEntry> help_entries(const std::string& text) {
    std::vector<KeyEntry> entries;
    bool in_entry = false;
    for (std::string line : lines_of(text)) {
        if (!line.empty() && line[0] == ' ' && line.find_first_not_of(' ') >= meaning_column) {
            if (in_entry) entries.back().meaning += " " + trimmed(line);
            continue;
        }
        in_entry = line.size() > meaning_column && line.starts_with("  ") && line[2] != ' ';
        if (in_entry) entries.push_back({trimmed(line.substr(2, meaning_column - 2)), trimmed(line.substr(meaning_column))});
    }
    return entries;
}

// README: the rows "| keys | meaning |" of the tables under "## Keys", "\|" standing for "|".
std::vector<KeyEntry> readme_entries(const std::string& text) {
    std::vector<KeyEntry> entries;
    bool in_keys = false;
    for (const std::string& line : lines_of(text)) {
        if (line.starts_with("## ")) in_keys = line == "## Keys";
        if (!in_keys || !line.starts_with("| ") || line == "| keys | what they do |") continue;
        std::vector<std::string> cells{""};
        for (std::size_t i = 2; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
                cells.back() += '|';
                ++i;
            } else if (line[i] == '|') {
                cells.emplace_back();
            } else {
                cells.back() += line[i];
            }
        }
        if (cells.size() >= 2) entries.push_back({trimmed(cells[0]), trimmed(cells[1])});
    }
    return entries;
}

// The manual: under ".SH KEYS", each ".TP", ".B keys" and the meaning on the next line,
// with roff's "\-", "\e" and a leading "\&" read back.
std::string from_roff(std::string text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            if (next == '-') plain += '-';
            else if (next == 'e') plain += '\\';
            // "\&" is nothing
            continue;
        }
        plain += text[i];
    }
    return plain;
}
std::vector<KeyEntry> manual_entries(const std::string& text) {
    std::vector<KeyEntry> entries;
    const std::vector<std::string> lines = lines_of(text);
    bool in_keys = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with(".SH ")) in_keys = lines[i] == ".SH KEYS";
        if (!in_keys || lines[i] != ".TP" || i + 2 >= lines.size() || !lines[i + 1].starts_with(".B ")) continue;
        entries.push_back({from_roff(lines[i + 1].substr(3)), from_roff(lines[i + 2])});
    }
    return entries;
}

TEST(KeyDocuments, HelpReadmeAndManualListTheSameKeys) {
    const std::vector<KeyEntry> help = help_entries(read_source_file("share/vornhelp.txt"));
    ASSERT_GT(help.size(), 40u);
    EXPECT_EQ(readme_entries(read_source_file("README.md")), help);
    EXPECT_EQ(manual_entries(read_source_file("doc/vorn.1")), help);
}

TEST(KeyDocuments, TheHelpEntriesAreReadAsTheyStand) {
    const std::string help =
        "Moving\n"
        "  Home / End               start / end of the line\n"
        "  ^Z / ^Y                  undo / redo a step: all that one key changed, or a\n"
        "                           run of typing\n"
        "A definition is a command text\n"
        "                             :I/x/    not an entry's line\n";
    const std::vector<KeyEntry> expected = {{"Home / End", "start / end of the line"},
                                            {"^Z / ^Y", "undo / redo a step: all that one key changed, or a run of typing"}};
    EXPECT_EQ(help_entries(help), expected);
    EXPECT_EQ(readme_entries("## Keys\n| keys | what they do |\n|---|---|\n| Home / End | start / end of the line |\n"
                             "| ^Z / ^Y | undo / redo a step: all that one key changed, or a run of typing |\n"),
              expected);
    EXPECT_EQ(manual_entries(".SH KEYS\n.TP\n.B Home / End\nstart / end of the line\n.TP\n.B ^Z / ^Y\n"
                             "undo / redo a step: all that one key changed, or a run of typing\n"),
              expected);
}

}  // namespace
