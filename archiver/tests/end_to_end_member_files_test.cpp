// Which disk file a member stands for: only one beneath the base directory, named by the
// member's stored bytes, so that a file stays one member however often it is updated.
#include <gtest/gtest.h>

#include <algorithm>

#include "format_support.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

bool holds(const Bytes& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// A hostile archive names files outside by "../" and by absolute paths, dated 1980 so that
// every disk file is newer: freshening it must not carry them away.
TEST(MemberFiles, FreshenReadsNoFileOutsideTheBaseDirectory) {
    auto dir = scratch_directory("freshen-outside");
    const std::string secret = "the neighbour's secret\n";
    write_file(dir / "notes.txt", secret, 1700000000);
    write_file(dir / "work" / "sub" / "notes.txt", secret, 1700000000);
    write_file(dir / "work" / "GOOD.TXT", "good, new\n", 1700000000);
    const std::int64_t in_1980 = 315532800;
    const std::vector<Member> members{
        {.name = "../notes.txt", .level = 2, .data = "climbs\n", .time = in_1980},
        {.name = "sub/../../notes.txt", .level = 2, .data = "climbs inside\n", .time = in_1980},
        {.name = (dir / "notes.txt").string(), .level = 2, .data = "absolute\n", .time = in_1980},
        {.name = "GOOD.TXT", .level = 2, .data = "good, old\n", .time = in_1980},
    };
    for (const char* workers : {"1", "4"}) {
        SCOPED_TRACE(std::string("workers ") + workers);
        write_archive(dir / "work" / "arc.lzh", members);
        ZokResult r = run_zok({.args = {"f", "arc"}, .cwd = dir / "work", .env = {{"ZOK_WORKERS", workers}}});
        EXPECT_EQ(r.status, 0) << r.err;
        Bytes archived = read_file((dir / "work" / "arc.lzh").string());
        EXPECT_FALSE(holds(archived, secret)) << "nothing of a file outside is stored";
        for (const char* kept : {"climbs\n", "climbs inside\n", "absolute\n"})
            EXPECT_TRUE(holds(archived, kept)) << "the member stays as it was: " << kept;
        EXPECT_EQ(run_zok({.args = {"p", "arc", "GOOD.TXT"}, .cwd = dir / "work"}).out, "good, new\n");
    }
}

// A name that is not UTF-8 (Latin-1 here) is shown as a DOS name, but the member keeps its
// bytes: u, f, m and d find its file by them.
TEST(MemberFiles, ANameThatIsNotUtf8StaysOneMember) {
    auto dir = scratch_directory("latin-1");
    const std::string name = "b\xE4r.txt";
    write_file(dir / "OTHER.TXT", "other\n", 1600000000);
    std::time_t time = 1600000000;
    auto member_names = [&] { return run_zok({.args = {"l", "-n", "arc"}, .cwd = dir}).out; };
    auto newer_file = [&](const std::string& text) { write_file(dir / name, text, time += 100); };

    newer_file("first\n");
    ASSERT_EQ(run_zok({.args = {"u", "arc", "OTHER.TXT", name}, .cwd = dir}).status, 0);
    const std::string listed = member_names();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 2) << listed;
    newer_file("second\n");
    EXPECT_EQ(run_zok({.args = {"u", "arc", name}, .cwd = dir}).status, 0);
    EXPECT_EQ(member_names(), listed);
    newer_file("third\n");
    EXPECT_EQ(run_zok({.args = {"f", "arc"}, .cwd = dir}).status, 0);
    EXPECT_EQ(member_names(), listed);
    newer_file("fourth\n");
    EXPECT_EQ(run_zok({.args = {"m", "arc", name}, .cwd = dir}).status, 0);
    EXPECT_EQ(member_names(), listed);
    EXPECT_FALSE(fs::exists(dir / name));
    EXPECT_EQ(run_zok({.args = {"p", "arc", name}, .cwd = dir}).out, "fourth\n");
    EXPECT_EQ(run_zok({.args = {"d", "arc", name}, .cwd = dir}).status, 0);
    EXPECT_EQ(member_names(), "OTHER.TXT\n");
}

}  // namespace
}  // namespace zok::test
