#pragma once

#include <string>

namespace inskit {

// The installer's directory, with its trailing separator.
std::string InstallerDir(const std::string& moduleFileName);
// The directory part of a name, without a trailing separator unless it is the
// root; "." for a name without one.
std::string DirectoryOf(const std::string& path);

}  // namespace inskit
