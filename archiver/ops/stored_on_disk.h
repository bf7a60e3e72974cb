#pragma once
#include <string>
#include <string_view>

namespace zok {

// The disk path of a member's stored name below `base`, found the way U finds files: the
// name as stored, or, ignoring case, a directory that the upper-cased stored directory
// stands for ("SUB/deep.c" is "sub/deep.c" on disk). The file's own name is taken as stored.
std::string disk_path_of(const std::string& base, std::string_view stored, bool ignore_case);

}  // namespace zok
