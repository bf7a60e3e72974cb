// zok on real Linux trees: multi-dot names, long names, lower-case directories.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The whole stored names, sorted.
std::vector<std::string> members_of(const fs::path& dir, const std::vector<std::string>& names = {}) {
    std::vector<std::string> args = {"v", "-n", "arc"};
    args.insert(args.end(), names.begin(), names.end());
    return lines_of(run_zok({.args = args, .cwd = dir}).out);
}

void make_multi_dot_tree(const fs::path& src) {
    for (const char* name : {"top.c", "a.out.h", "notes.2024.txt", "Makefile", "v1.2.3/in.c", "v1.2.3/deep.x.c"})
        write_file(src / name, name);
}

struct CollectCase {
    std::vector<std::string> args;
    std::vector<std::string> stored;
};

TEST(EveryFile, PlusStarDotStarAndTheRecursiveSearchesCollectMultiDotNames) {
    auto dir = scratch_directory("every-file");
    make_multi_dot_tree(dir / "src");
    const std::vector<std::string> top = {"Makefile", "a.out.h", "notes.2024.txt", "top.c"};
    const std::vector<std::string> all = {"Makefile", "V1.2.3/deep.x.c", "V1.2.3/in.c", "a.out.h", "notes.2024.txt",
                                          "top.c"};
    const CollectCase cases[] = {
        {{"-x", "src/"}, top},
        {{"-x", "src/", "*.*"}, top},
        {{"-rx", "src/"}, all},
        {{"-rx", "src/", "*.*"}, all},
        {{"-r2x", "src"}, {"SRC/Makefile", "SRC/V1.2.3/deep.x.c", "SRC/V1.2.3/in.c", "SRC/a.out.h",
                           "SRC/notes.2024.txt", "SRC/top.c"}},
        {{"-r2x", "src/", "v1.2.3"}, {"V1.2.3/deep.x.c", "V1.2.3/in.c"}},
        // Every other pattern keeps the dot rule: "*" stops at the first dot.
        {{"-rx", "src/", "*.c"}, {"V1.2.3/in.c", "top.c"}},
        {{"-x", "src/", "*"}, {"Makefile"}},
    };
    for (const CollectCase& c : cases) {
        std::vector<std::string> args = {"a"};
        args.push_back(c.args[0]);
        args.push_back("arc");
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        fs::remove(dir / "arc.LZH");
        ZokResult r = run_zok({.args = args, .cwd = dir});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(members_of(dir), c.stored);
    }

    ASSERT_EQ(run_zok({.args = {"a", "-rx", "arc", "src/"}, .cwd = dir}).status, 0);
    EXPECT_EQ(members_of(dir, {"*.*"}), all) << "*.* selects every member";
    EXPECT_EQ(members_of(dir, {"*.c"}), (std::vector<std::string>{"V1.2.3/in.c", "top.c"}));
}

}  // namespace
}  // namespace zok::test
