#pragma once
#include <concepts>
#include <cstddef>
#include <cstdio>

#include "base/screen_name.h"

namespace zok {

// A text of the program's own: a literal or an entry of the message table, printed as it
// stands. Anything that came from outside goes to a printer as a ScreenName.
class OwnText {
public:
    template <std::size_t N>
    constexpr OwnText(const char (&text)[N]) : text_(text) {}

    constexpr const char* c_str() const { return text_; }

private:
    const char* text_;
};

namespace detail {
void write_formatted(std::FILE* stream, const char* format, ...);
inline const char* print_argument(const ScreenName& name) { return name.c_str(); }
inline const char* print_argument(OwnText text) { return text.c_str(); }
template <typename T>
requires std::integral<T> || std::floating_point<T> T print_argument(T value) { return value; }

// A text without arguments goes out through "%s", so that a fortified build can check
// every format it is given.
template <typename... Arguments>
void write_text(std::FILE* stream, OwnText format, const Arguments&... arguments) {
    if constexpr (sizeof...(Arguments) == 0)
        write_formatted(stream, "%s", format.c_str());
    else
        write_formatted(stream, format.c_str(), print_argument(arguments)...);
}
}  // namespace detail

// Messages, titles and progress text: always to the standard error stream. "%s" takes an
// OwnText or a ScreenName, never a raw string.
template <typename... Arguments>
void print_message(OwnText format, const Arguments&... arguments) {
    detail::write_text(stderr, format, arguments...);
}
// Listing and help text: standard output. A failed write is fatal "Can't write file".
template <typename... Arguments>
void print_output(OwnText format, const Arguments&... arguments) {
    detail::write_text(stdout, format, arguments...);
}
// Flushes standard output; a write that failed on the way or now is fatal "Can't write file".
void flush_standard_output();
// One character straight to the standard error handle, so that it shows at once.
void put_indicator_char(char c);

}  // namespace zok
