#pragma once

#include <optional>
#include <string_view>

namespace desktop {

// Answers --help (the usage text) and --version (the version line) when either is the only
// argument, before the program opens a window or reads a file: the exit status then, else
// nothing.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, std::string_view program, std::string_view usage);

}  // namespace desktop
