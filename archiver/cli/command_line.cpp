#include "cli/command_line.h"

#include <cstdint>
#include <cstdio>

namespace zok {

extern const std::uint8_t help_text[];
extern const std::size_t help_text_size;

int run_program(int, char**) {
    std::fwrite(help_text, 1, help_text_size, stdout);
    return 2;
}

}  // namespace zok
