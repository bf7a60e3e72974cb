#pragma once

namespace zok {

// The program: gathers the command line, runs the command and returns the exit status.
int run_program(int argc, char** argv);

}  // namespace zok
