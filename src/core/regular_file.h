// Opening the files the editor reads its settings and commands from: key definition
// files, command files, help, ruler and paste files.
#pragma once

#include <cstdio>
#include <string>

namespace vorn {

// The file opened for reading in binary mode ("rb") when it is a regular file; nullptr
// when it cannot be opened or is anything else (a folder, a device such as /dev/zero, a
// pipe), which would hang or feed the editor bytes without end. Opening never waits for
// a pipe's writer. The caller closes it with std::fclose.
std::FILE* open_regular_file(const std::string& name);

}  // namespace vorn
