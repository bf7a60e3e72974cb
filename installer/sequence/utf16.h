#pragma once

#include <string>
#include <string_view>

namespace inskit {

// File names are UTF-8 bytes; message boxes show UTF-16. Broken sequences become U+FFFD.
std::u16string Utf16Of(std::string_view utf8);

}  // namespace inskit
