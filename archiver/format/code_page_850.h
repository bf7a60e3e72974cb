#pragma once
#include <string>
#include <string_view>

namespace zok {

// A name written under DOS, in code page 850 (whose German letters are those of code page
// 437), as UTF-8. Bytes below 0x80 stay as they are.
std::string code_page_850_to_utf8(std::string_view dos_name);

}  // namespace zok
