#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "base/multibyte.h"

namespace zok {

// A name, or any text that came from outside the program, on its way to the terminal,
// standard output or standard error. A control character (0x00-0x1F, 0x7F, and the C1
// controls U+0080-U+009F, which some terminals obey as well) or a byte that is not part of a
// well-formed character is written as a backslash and three octal digits ("\033"), a
// backslash as "\\", so that no name can drive the terminal. The printers take nothing else
// from outside.
class ScreenName {
public:
    explicit ScreenName(std::string_view raw, NameEncoding encoding = name_encoding());

    const char* c_str() const { return text_.c_str(); }
    const std::string& text() const { return text_; }
    // Columns the escaped text takes on the terminal.
    std::size_t width() const { return width_; }
    // The name with blanks after it up to `columns` columns ("%-12s" would count bytes).
    ScreenName padded(std::size_t columns) const;

private:
    std::string text_;
    std::size_t width_ = 0;
};

}  // namespace zok
