#pragma once
#include <string_view>

#include "system/file_stream.h"

namespace zok {

// Checks the distribution trailer at the end of the open archive and, when it is valid,
// prints the authenticity line naming `archive_name`. Returns whether the line was printed.
// The stream's position is left anywhere.
bool check_authenticity(FileStream& archive, std::string_view archive_name);

}  // namespace zok
