#pragma once

#include <string>

namespace inskit {

// The user's base directories of the desktop: the variable when it holds an
// absolute path, else (unset, empty or relative: freedesktop menus and
// readers ignore those) the default below the home directory. Blanks
// and any other bytes stay as they are.
std::string DataHome();
std::string ConfigHome();

}  // namespace inskit
