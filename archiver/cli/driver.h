#pragma once

namespace zok {

struct Run;

// Runs the command over the archive file or files named on the command line.
void run_archives(Run& run);

// One archive pass; true when a test found the archive authentic.
bool process_archive(Run& run);

}  // namespace zok
