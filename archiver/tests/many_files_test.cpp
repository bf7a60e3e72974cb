/*
 * Takes 65,536 one-byte files through adding, testing, listing and extracting, to show that no
 * count on the way wraps.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// 65,536 is one past what a 16-bit count holds.
TEST(ManyFiles, SixtyFiveThousandFilesAndMembers) {
    constexpr unsigned count = 65536;
    auto dir = scratch_directory("many");
    fs::create_directory(dir / "in");
    for (unsigned i = 0; i < count; ++i) {
        char name[16];
        // Five digits give 10 characters, so the name and its NUL fit, and no two files share a
        // name.
        std::snprintf(name, sizeof name, "F%05u.TXT", i);
        std::FILE* file = std::fopen((dir / "in" / name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputc('a' + static_cast<int>(i % 26), file);
        std::fclose(file);
    }
    ZokResult a = run_zok({.args = {"a", "-n2", "arc", "in/", "*.*"}, .cwd = dir});
    EXPECT_EQ(a.status, 0) << a.err;
    ZokResult t = run_zok({.args = {"t", "-n2", "arc"}, .cwd = dir});
    EXPECT_EQ(t.status, 0) << t.err;
    ZokResult l = run_zok({.args = {"l", "arc"}, .cwd = dir});
    // One byte per file makes the total size equal to the file count.
    EXPECT_NE(l.out.find("\n   65536 files       65536     65536 100.0% "), std::string::npos)
        << l.out.substr(l.out.size() - 200);
    ZokResult e = run_zok({.args = {"e", "-n2", "-m", "arc", "out/"}, .cwd = dir});
    EXPECT_EQ(e.status, 0) << e.err;
    std::size_t extracted = 0;
    for (const auto& entry : fs::directory_iterator(dir / "out")) extracted += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(extracted, count);
    // The last file has i = 65535, and 65535 % 26 is 15, the letter p.
    EXPECT_EQ(file_text(dir / "out" / "F65535.TXT"), "p");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zok::test
