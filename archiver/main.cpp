/*
 * Hands the command line to run_program and returns its result.
 */
#include <cstdio>

#include "cli/command_line.h"

int main(int argc, char** argv) { return static_cast<int>(zok::run_program(argc, argv)); }
