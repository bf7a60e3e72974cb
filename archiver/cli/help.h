#pragma once
#include "base/run_status.h"

namespace zok {

// Writes the help text to standard output and ends the run with the given status.
[[noreturn]] void show_help(ExitStatus status);

// Writes the version line (the help text's first) to standard output and ends the run.
[[noreturn]] void show_version();

}  // namespace zok
