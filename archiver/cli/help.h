#pragma once

namespace zok {

// Writes the help text to standard output and ends the run with status 2.
[[noreturn]] void show_help();

}  // namespace zok
