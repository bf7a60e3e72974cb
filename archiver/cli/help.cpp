#include "cli/help.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/console.h"
#include "base/run_status.h"
#include "codec/codec.h"
#include "ops/embedded.h"
#include "system/file_stream.h"

namespace zok {

extern const std::uint8_t help_text[];
extern const std::size_t help_text_size;

void show_help(ExitStatus status) {
    flush_standard_output();
    Codec codec;
    FileStream out;
    out.open_stdout();
    expand_embedded(codec, &out, {help_text, help_text_size});
    // The text is kept as DOS printed it, without a last line end; a shell prompt wants one.
    static constexpr std::uint8_t line_end[] = {'\r', '\n'};
    out.write(line_end);
    out.close();
    throw ExitRequest{status};
}

void show_version() {
    print_output(ZOK_VERSION_LINE "\n");
    flush_standard_output();
    throw ExitRequest{ExitStatus::done};
}

}  // namespace zok
