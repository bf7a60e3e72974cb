#pragma once
#include <string>
#include <string_view>

namespace zok {

// A name as it is stored: no leading "/", no empty, "." or ".." component (dropped, as tar
// does), so that no reader of the archive is led outside its directory.
std::string relative_stored_name(std::string_view name);

// A stored name as extraction hands it to the file system: long names kept, but a drive,
// leading "/" and empty, "." and ".." components dropped, and NUL and control characters
// replaced. A final "/" (a directory entry) stays. Empty when nothing is left.
std::string extraction_name(std::string_view stored);

// A DOS drive ("X:") at the start; Linux paths never have one, archived names may.
inline bool has_drive(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace zok
