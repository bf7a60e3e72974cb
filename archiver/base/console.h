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
[[gnu::format(printf, 2, 3)]] void write_formatted(std::FILE* stream, const char* format, ...);
inline const char* print_argument(const ScreenName& name) { return name.c_str(); }
inline const char* print_argument(OwnText text) { return text.c_str(); }
template <typename T>
requires std::integral<T> || std::floating_point<T> T print_argument(T value) { return value; }
}  // namespace detail

namespace detail {
// A format without arguments goes through "%s": the fortified library refuses a format that is
// not a literal (its "%%" would print as it stands, and none holds one).
template <typename... Arguments>
void print_to(std::FILE* stream, OwnText format, const Arguments&... arguments) {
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
    detail::print_to(stderr, format, arguments...);
}
// Listing and help text: standard output.
template <typename... Arguments>
void print_output(OwnText format, const Arguments&... arguments) {
    detail::print_to(stdout, format, arguments...);
}
// One character straight to the standard error handle, so that it shows at once.
void put_indicator_char(char c);

}  // namespace zok
