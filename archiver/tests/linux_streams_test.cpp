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

}  // namespace
}  // namespace zok::test
