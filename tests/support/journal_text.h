// What tests write into and read out of the editor's journals, done here without the
// editor's own code: the header record naming a file, keys in their stored form, and the
// keys a journal holds with its records left out.
#pragma once

#include <string>
#include <string_view>

namespace vorn::testing {

// The records a journal for file starts with, as the editor would write them now: its
// header, the text mode ("Latin-1" in the C locale of the unit tests) and the size of the
// 24 by 80 screen of the tests.
std::string journal_header(const std::string& file, std::string_view text_mode = "Latin-1");
// Keys as a journal stores them: a line feed is two.
std::string stored_keys(std::string_view typed);
// The keys a journal holds, as typed: records dropped, a doubled line feed made one.
std::string journal_keys(std::string_view journal);

}  // namespace vorn::testing
