#pragma once

#include <string>

namespace inskit {

// Program Manager drew every group with its group icon; our groups show the
// package's calendar icon, the installer's own. The image as an XPM file.
std::string GroupIconXpm();
inline constexpr int kGroupIconSize = 32;

}  // namespace inskit
