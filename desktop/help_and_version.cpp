#include "help_and_version.h"

#include <cstdio>

namespace desktop {

std::optional<int> AnswerHelpOrVersion(int argc, char** argv, std::string_view program, std::string_view usage) {
    if (argc != 2) return std::nullopt;
    const std::string_view only = argv[1];
    if (only == "--help") {
        std::fwrite(usage.data(), 1, usage.size(), stdout);
    } else if (only == "--version") {
        std::printf("%.*s " J8_VERSION " (J8 calendar package, " J8_RELEASE_DATE ")\n",
                    static_cast<int>(program.size()), program.data());
    } else {
        return std::nullopt;
    }
    // A full disk or a closed pipe is an error, not an answer.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace desktop
