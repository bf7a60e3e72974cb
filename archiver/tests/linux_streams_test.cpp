// zok where Linux differs from DOS underneath: big items, empty name streams, files that are
// not regular, signals during blocking calls.
#include <gtest/gtest.h>

#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

TEST(Progress, RowOfAnItemOver256MiBStaysWithinItsWidth) {
    auto dir = scratch_directory("big-item");
    write_file(dir / "sp.bin", "");
    fs::resize_file(dir / "sp.bin", 300000000);  // sparse: 36,622 blocks of 8 KiB
    ZokResult r = run_zok({.args = {"a", "-z", "sp", "sp.bin"}, .cwd = dir});
    fs::remove_all(dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string head = "\rFreezing sp.bin       ";
    EXPECT_EQ(r.err, "\nCreating archive : sp.LZH\n\n" + head + std::string(57, '.') + head + std::string(57, 'c') +
                         "\r==> 100%\n");
}

struct EmptyStreamCase {
    std::vector<std::string> args;
    bool no_terminal;        // standard input is /dev/null, as under cron; else an empty pipe
    std::string stdin_data;
    int status;
    std::string expected;    // in standard error, or in standard output for L
};

TEST(NameStream, EmptyStreamNamesNothingForReadOnlyCommands) {
    auto dir = scratch_directory("empty-stream");
    write_file(dir / "x.txt", "some text\n");
    ASSERT_EQ(run_zok({.args = {"a", "arc", "x.txt"}, .cwd = dir}).status, 0);
    fs::remove(dir / "x.txt");
    const EmptyStreamCase cases[] = {
        {{"l", "arc"}, true, "", 0, "x.txt"},
        {{"l", "arc"}, false, "", 0, "x.txt"},
        {{"v", "arc"}, false, " \n\t\n", 0, "x.txt"},
        {{"t", "arc"}, true, "", 0, "Test OK"},
        {{"p", "arc"}, true, "", 0, "some text"},
        {{"e", "arc"}, true, "", 0, "Melted"},
        {{"a", "arc"}, true, "", 2, "\nNo file name\n"},
        {{"u", "arc"}, false, "", 2, "\nNo file name\n"},
        {{"m", "arc"}, true, "", 2, "\nNo file name\n"},
        {{"f", "arc"}, true, "", 2, "\nNo file name\n"},
        {{"d", "arc"}, true, "", 2, "\nNo file name\n"},
        // A stream that held a word (here the archive name) is a stream of names.
        {{"l"}, false, "arc\n", 2, "\nNo file name\n"},
    };
    for (const EmptyStreamCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + (c.no_terminal ? " </dev/null" : " <pipe"));
        ZokResult r = run_zok({.args = c.args, .cwd = dir, .stdin_from_data = !c.no_terminal,
                               .stdin_data = c.stdin_data, .no_terminal = c.no_terminal});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE((r.out + r.err).find(c.expected), std::string::npos) << r.out << r.err;
    }
    EXPECT_EQ(file_text(dir / "x.txt"), "some text\n");
}

}  // namespace
}  // namespace zok::test
