#pragma once

#include <string>
#include <vector>

namespace inskit {

// The lines of an archiver run's console that say why it failed: its Skipped
// lines for files it could not write, its CRC errors, warnings and its closing
// message; not its headings, its files done, its questions or the files it left
// by choice. Runs of blanks become one.
std::vector<std::u16string> ArchiverReasons(const std::vector<std::u16string>& consoleLines);

}  // namespace inskit
