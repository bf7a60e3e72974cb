#pragma once
#include <string>
#include <string_view>

namespace zok {

// A name as it is stored: no leading "/", no empty, "." or ".." component (dropped, as tar
// does), so that no reader of the archive is led outside its directory.
std::string relative_stored_name(std::string_view name);

// A stored name as extraction hands it to the file system: long names kept, but a DOS
// absolute path's drive ("C:/"), leading "/" and empty, "." and ".." components dropped, and NUL and control characters
// replaced. A final "/" (a directory entry) stays. Empty when nothing is left.
std::string extraction_name(std::string_view stored);

}  // namespace zok
