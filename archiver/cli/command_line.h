#pragma once
#include "base/run_status.h"

namespace zok {

// The program: gathers the command line, runs the command and returns the exit status.
ExitStatus run_program(int argc, char** argv);

}  // namespace zok
