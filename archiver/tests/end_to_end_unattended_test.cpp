// zok as scripts, pipes and cron jobs run it: output that cannot be written, no terminal to
// ask, names from a pipe, and several archives of one wildcard.
#include <gtest/gtest.h>

#include <utime.h>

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

// An archive whose first member's data carry a flipped bit, followed by a good member.
void put_damaged_archive(const fs::path& path) {
    Bytes bytes = archive_of({{.name = "BAD.TXT"}, {.name = "GOOD.TXT"}});
    bytes[member_bytes({.name = "BAD.TXT"}).size() - 1] ^= 1;
    write_file(path, std::string(bytes.begin(), bytes.end()));
}

TEST(NoTerminal, ACrcErrorIsReportedItsFileRemovedAndTheRunGoesOn) {
    auto dir = scratch_directory("no-terminal-crc");
    put_damaged_archive(dir / "arc.LZH");
    for (const char* command : {"e", "t"}) {
        SCOPED_TRACE(command);
        ZokResult r = run_zok({.args = {command, "arc"}, .cwd = dir, .no_terminal = true});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("CRC err  BAD.TXT\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("[Y/N]"), std::string::npos) << "nothing is asked: " << r.err;
        EXPECT_EQ(r.err.find("Ctrl-break"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "BAD.TXT")) << "the damaged file goes";
    EXPECT_EQ(file_text(dir / "GOOD.TXT"), "hello, world\n") << "the member after it is extracted";
    EXPECT_TRUE(temporaries_in(dir).empty());
}

TEST(NoTerminal, WhatWouldHaveBeenAskedGetsASkippedLine) {
    auto dir = scratch_directory("no-terminal-questions");
    put_archive(dir / "arc.LZH", {{.name = "A.TXT", .data = "member"}, {.name = "SUB/B.TXT"}});
    write_file(dir / "A.TXT", "older");
    utimbuf older{march_1991 - 10, march_1991 - 10};
    ::utime((dir / "A.TXT").c_str(), &older);

    ZokResult overwrite = run_zok({.args = {"e", "arc", "A.TXT"}, .cwd = dir, .no_terminal = true});
    EXPECT_EQ(overwrite.status, 1) << overwrite.err;
    EXPECT_NE(overwrite.err.find("Skipped  A.TXT        : already exists: overwriting it needs -m (or a terminal).\n"),
              std::string::npos)
        << overwrite.err;
    EXPECT_EQ(file_text(dir / "A.TXT"), "older");
    EXPECT_EQ(run_zok({.args = {"e", "-m", "arc", "A.TXT"}, .cwd = dir, .no_terminal = true}).status, 0);
    EXPECT_EQ(file_text(dir / "A.TXT"), "member");

    ZokResult directory = run_zok({.args = {"e", "-x", "arc", "B.TXT"}, .cwd = dir, .no_terminal = true});
    EXPECT_EQ(directory.status, 1) << directory.err;
    EXPECT_NE(
        directory.err.find("Skipped  B.TXT        : its directory is missing: making it needs -m (or a terminal).\n"),
        std::string::npos)
        << directory.err;
    EXPECT_FALSE(fs::exists(dir / "SUB"));
    EXPECT_EQ(directory.err.find("[Y/N]"), std::string::npos) << directory.err;
}

}  // namespace
}  // namespace zok::test
