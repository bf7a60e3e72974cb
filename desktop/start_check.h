#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace desktop {

// What keeps a desktop program from starting, found before it makes its
// application object, which would abort: an argument it does not take (it takes
// --help or --version alone), or no display to open its windows on. The one
// line to print, "PROGRAM: ...", or nothing when it can start.
std::optional<std::string> StartRefusal(int argc, char** argv, std::string_view program);

}  // namespace desktop
