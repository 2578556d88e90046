// Opening the files the editor reads its settings and commands from: key definition
// files, command files, help, ruler and paste files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/open_file.h"

namespace vorn {

// The file opened for reading in binary mode ("rb") when it is a regular file; nullptr
// when it cannot be opened or is anything else (a folder, a device such as /dev/zero, a
// pipe), which would hang or feed the editor bytes without end. Opening never waits for
// a pipe's writer.
FileStream open_regular_file(const std::string& name);

// A file the session reads while it runs (a command, paste or ruler file), opened for
// reading as open_regular_file does, through the opener start-up connects: the journal's,
// so that a replay reads what the lost session read, from the journal where it keeps the
// contents (the stream then reads from contents, which must outlive it).
FileStream open_session_file(const std::string& name, std::string& contents);
using SessionFileOpener = FileStream (*)(const std::string& name, std::string& contents);
// nullptr: open_regular_file.
void set_session_file_opener(SessionFileOpener opener);

// --- Fixed names ----------------------------------------------------------------------
// The editor's own files ("Ruler0.Txt", the key definition file, the help file) are
// found case-insensitively in their folder when the exact name does not exist. User file
// names are always taken exactly.

// The existing file that the fixed name denotes, or nothing.
std::optional<std::string> find_fixed_name(std::string_view name);
// Opens that file for reading in binary mode ("rb"); nullptr when there is none or it is
// not a regular file.
FileStream open_fixed_name(std::string_view name);

}  // namespace vorn
