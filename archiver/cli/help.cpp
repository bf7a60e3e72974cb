#include "cli/help.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "cli/run.h"

namespace zok {

extern const std::uint8_t help_text[];
extern const std::size_t help_text_size;

void show_help() {
    std::fwrite(help_text, 1, help_text_size, stdout);
    std::fflush(stdout);
    throw ExitRequest{2};
}

}  // namespace zok
