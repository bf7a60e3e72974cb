#pragma once
#include <string>

namespace zok {

// DOS ran a file because of its name: *.EXE, *.COM and *.BAT get execute bits (the umask
// still applies), every other file does not.
unsigned program_mode_for(const std::string& path);

}  // namespace zok
