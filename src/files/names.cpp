// The names the editor derives from a file name: its backup and its journal.
#include <string>
#include <string_view>

#include "files/files.h"

namespace vorn {

std::string backup_name(std::string_view file_name) { return std::string(file_name) + ".BAK"; }

std::string journal_name(std::string_view file_name) { return std::string(file_name) + ".JOU"; }

}  // namespace vorn
