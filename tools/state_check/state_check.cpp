// The state check: every folder of the source tree writes only its own part of the editor
// state. A folder's state is the member of the editor named after the folder
// (editor.display., editor.files., and a main buffer's editor.buffers[...].files.); the
// check fails, naming the file and line, where a file of another folder writes it in one
// of the plain forms: an assignment or compound assignment, ++ or --, std::exchange or
// std::swap, a call of a standard container's changing member (push_back, clear, fill...),
// or a reference that is not const bound to it (also by a range for). A write through a
// function's reference argument or a pointer is not seen: the check aims at the forms that
// are plainly writes, so that it never cries wolf.
//
//   vorn_state_check SOURCE_DIR [--allow FILE]...
//
// FILE (relative to SOURCE_DIR) may write every folder's state: the snapshot restore.
// Comments, string and character literals are passed over.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/source_tree.h"

namespace fs = std::filesystem;

namespace {

bool is_identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The file's text with comments and the insides of string and character literals blanked
// (line breaks kept, so that line numbers stay).
std::string code_only(const std::string& text) {
    enum class In { code, line_comment, block_comment, string, character };
    In in = In::code;
    std::string out = text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (in) {
        case In::code:
            if (c == '/' && next == '/') in = In::line_comment;
            else if (c == '/' && next == '*') in = In::block_comment;
            else if (c == '"') in = In::string;
            else if (c == '\'') {
                // A quote after a number is a digit separator (1'000), else a literal opens.
                std::size_t start = i;
                while (start > 0 && is_identifier_char(text[start - 1])) --start;
                const bool in_number = start < i && std::isdigit(static_cast<unsigned char>(text[start])) != 0;
                if (!in_number) in = In::character;
            }
            if (in == In::line_comment || in == In::block_comment) out[i] = ' ';
            break;
        case In::line_comment:
            if (c == '\n') in = In::code;
            else out[i] = ' ';
            break;
        case In::block_comment:
            if (c == '*' && next == '/') {
                out[i] = out[i + 1] = ' ';
                ++i;
                in = In::code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case In::string:
        case In::character:
            if (c == '\\' && i + 1 < text.size() && next != '\n') {
                out[i] = out[i + 1] = ' ';
                ++i;
            } else if ((in == In::string && c == '"') || (in == In::character && c == '\'') || c == '\n') {
                in = In::code;
            } else {
                out[i] = ' ';
            }
            break;
        }
    }
    return out;
}

// Reads a line of code from a place on: identifiers, member accesses, balanced brackets.
struct Cursor {
    std::string_view line;
    std::size_t at = 0;

    void skip_blanks() {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    }
    bool take(std::string_view word) {
        if (line.substr(at).starts_with(word)) {
            at += word.size();
            return true;
        }
        return false;
    }
    std::string identifier() {
        const std::size_t start = at;
        while (at < line.size() && is_identifier_char(line[at])) ++at;
        return std::string(line.substr(start, at - start));
    }
    // A [...] with what it holds; false when the line ends first.
    bool brackets() {
        int depth = 0;
        for (; at < line.size(); ++at) {
            if (line[at] == '[') ++depth;
            if (line[at] == ']' && --depth == 0) {
                ++at;
                return true;
            }
        }
        return false;
    }
    // The rest of a member chain: .name, ->name and [...] as often as they come, up to a
    // member called.
    void member_chain() {
        for (;;) {
            const std::size_t before = at;
            skip_blanks();
            if ((take(".") || take("->")) && !identifier().empty()) {
                const std::size_t after = at;
                skip_blanks();
                if (at < line.size() && line[at] == '(') {
                    at = before;
                    return;
                }
                at = after;
                continue;
            }
            at = before;
            skip_blanks();
            if (at < line.size() && line[at] == '[' && brackets()) continue;
            at = before;
            return;
        }
    }
};

// Calls of these members change a standard container, string or optional.
const std::set<std::string, std::less<>> changing_members = {
    "append", "assign", "clear",     "emplace",   "emplace_back", "emplace_front", "erase",    "fill",
    "insert", "pop_back", "pop_front", "push_back", "push_front",  "reset",         "resize",   "swap",
};

bool is_assignment(Cursor after) {
    after.skip_blanks();
    for (std::string_view op : {"<<=", ">>=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "++", "--"})
        if (after.take(op)) return true;
    return after.take("=") && !after.take("=");
}

bool is_changing_call(Cursor after) {
    after.skip_blanks();
    if (!after.take(".")) return false;
    const std::string member = after.identifier();
    after.skip_blanks();
    return changing_members.contains(member) && after.take("(");
}

std::string_view without_trailing_blanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool has_word(std::string_view text, std::string_view word) {
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !is_identifier_char(text[at - 1])) && (end == text.size() || !is_identifier_char(text[end])))
            return true;
    }
    return false;
}

// Before the access on its line: ++x, std::exchange(x, ...), T& r = x, for (T& r : x).
bool is_written_by_what_comes_before(std::string_view before) {
    before = without_trailing_blanks(before);
    if (before.ends_with("++") || before.ends_with("--")) return true;
    if (before.ends_with("std::exchange(") || before.ends_with("std::swap(")) return true;
    // A reference bound by = or by a range for: "& name =" or "& name :" just before.
    if (!before.ends_with("=") && !before.ends_with(":")) return false;
    if (before.ends_with("==") || before.ends_with("::")) return false;
    std::string_view declaration = without_trailing_blanks(before.substr(0, before.size() - 1));
    const std::size_t name_length = declaration.size();
    while (!declaration.empty() && is_identifier_char(declaration.back())) declaration.remove_suffix(1);
    if (declaration.size() == name_length) return false;
    declaration = without_trailing_blanks(declaration);
    if (!declaration.ends_with("&") || declaration.ends_with("&&")) return false;
    // The type runs back to the start of the statement or to the for's bracket.
    const std::size_t statement = declaration.find_last_of(";{}(");
    return !has_word(declaration.substr(statement == std::string_view::npos ? 0 : statement + 1), "const");
}

struct Write {
    std::string owner;       // the folder whose state it is
    std::string expression;  // as the line has it
};

// The writes of a folder's state on one line of code, among the folders named.
std::vector<Write> writes_on(std::string_view line, const std::set<std::string, std::less<>>& folders) {
    std::vector<Write> found;
    constexpr std::string_view root = "editor";
    for (std::size_t at = line.find(root); at != std::string_view::npos; at = line.find(root, at + 1)) {
        if (at > 0 && (is_identifier_char(line[at - 1]) || line[at - 1] == '.' || line[at - 1] == '>' ||
                       line[at - 1] == ':'))
            continue;
        Cursor c{line, at + root.size()};
        if (!c.take(".")) continue;
        std::string member = c.identifier();
        if (member == "buffers") {
            // A main buffer's own part: editor.buffers[...].files.
            if (!c.brackets() || !c.take(".")) continue;
            member = c.identifier();
        }
        if (!folders.contains(member)) continue;
        c.member_chain();
        if (is_assignment(c) || is_changing_call(c) || is_written_by_what_comes_before(line.substr(0, at)))
            found.push_back({member, std::string(line.substr(at, c.at - at))});
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: vorn_state_check SOURCE_DIR [--allow FILE]...\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::set<std::string, std::less<>> allowed;
    for (int i = 2; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--allow" || i + 1 == argc) {
            std::cerr << "usage: vorn_state_check SOURCE_DIR [--allow FILE]...\n";
            return 2;
        }
        allowed.insert(argv[++i]);
    }
    const std::vector<std::string> folder_names = source_tree::folders(root);
    const std::set<std::string, std::less<>> folders(folder_names.begin(), folder_names.end());
    int faults = 0;
    for (const source_tree::SourceFile& file : source_tree::source_files(root)) {
        if (allowed.contains(file.name)) continue;
        std::ifstream in(file.path);
        std::stringstream text;
        text << in.rdbuf();
        std::istringstream code(code_only(text.str()));
        std::string line;
        for (int number = 1; std::getline(code, line); ++number)
            for (const Write& write : writes_on(line, folders)) {
                if (write.owner == file.folder) continue;
                const std::string writer = file.folder.empty() ? "the top" : file.folder + "/";
                std::cout << file.name << ":" << number << ": " << writer << " writes " << write.expression
                          << ", " << write.owner << "/'s state\n";
                ++faults;
            }
    }
    if (faults > 0) {
        std::cout << faults << " write(s) of another folder's state\n";
        return 1;
    }
    std::cout << "every folder writes only its own state\n";
    return 0;
}
