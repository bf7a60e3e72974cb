#include "cli/help.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "cli/run.h"
#include "ops/embedded.h"

namespace zok {

extern const std::uint8_t help_text[];
extern const std::size_t help_text_size;

void show_help() {
    std::fflush(stdout);
    Codec codec;
    FileStream out;
    out.open_stdout();
    expand_embedded(codec, &out, {help_text, help_text_size});
    out.close();
    throw ExitRequest{2};
}

}  // namespace zok
