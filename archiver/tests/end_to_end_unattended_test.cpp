// zok as scripts, pipes and cron jobs run it: output that cannot be written, no terminal to
// ask, names from a pipe, and several archives of one wildcard.
#include <gtest/gtest.h>

#include <csignal>

#include "format_support.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

void put_archive(const fs::path& path, const std::vector<Member>& members) {
    Bytes bytes = archive_of(members);
    write_file(path, std::string(bytes.begin(), bytes.end()));
}

TEST(StandardOutput, AWriteThatFailsIsFatalAndNamesStandardOutput) {
    auto dir = scratch_directory("stdout-fails");
    put_archive(dir / "arc.LZH", {{.name = "A.TXT"}, {.name = "B.TXT", .data = std::string(100000, 'b')}});
    const std::string message = "\nCan't write file : 'standard output'\n";
    struct Case {
        std::vector<std::string> args;
        bool to_full_disk;  // else a closed pipe with SIGPIPE ignored
    };
    for (const Case& c : std::vector<Case>{{{"l", "arc"}, true},
                                           {{"v", "arc"}, true},
                                           {{"t", "arc"}, true},
                                           {{"p", "arc", "B.TXT"}, true},
                                           {{"l", "arc"}, false},
                                           {{"v", "arc"}, false},
                                           {{"t", "arc"}, false},
                                           {{"p", "arc", "B.TXT"}, false}}) {
        SCOPED_TRACE(c.args[0] + (c.to_full_disk ? " >/dev/full" : " into a closed pipe"));
        ZokResult r = run_zok({.args = c.args,
                               .cwd = dir,
                               .stdout_path = c.to_full_disk ? "/dev/full" : "",
                               .stdout_closed = !c.to_full_disk,
                               .sigpipe_ignored = true});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_TRUE(r.err.ends_with(message)) << r.err;
        EXPECT_EQ(r.err.find(message), r.err.rfind(message)) << "said once: " << r.err;
    }
}

TEST(StandardOutput, AClosedPipeEndsZokAsItEndsCatWhenSigpipeIsAtItsDefault) {
    auto dir = scratch_directory("stdout-sigpipe");
    put_archive(dir / "arc.LZH", {{.name = "A.TXT"}});
    ZokResult r = run_zok({.args = {"l", "arc"}, .cwd = dir, .stdout_closed = true});
    EXPECT_EQ(r.status, 128 + SIGPIPE) << r.err;
}

}  // namespace
}  // namespace zok::test
