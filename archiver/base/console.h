#pragma once
#include <string>

namespace zok {

// Messages, titles and progress text: always to the standard error stream.
[[gnu::format(printf, 1, 2)]] void print_message(const char* format, ...);
// Listing and help text: standard output.
[[gnu::format(printf, 1, 2)]] void print_output(const char* format, ...);
// One character straight to the standard error handle, so that it shows at once.
void put_indicator_char(char c);

}  // namespace zok
