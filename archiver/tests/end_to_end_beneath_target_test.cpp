// Extraction writes nothing outside its target: no link beneath the base directory is
// followed, and a member that cannot be put in place is skipped while the others go on.
#include <gtest/gtest.h>

#include <random>

#include "format_support.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// Large enough, and compressed, so that workers restore them ahead.
std::string text(unsigned seed) {
    // mt19937 gives the same sequence for a seed everywhere, so a second call with the same seed
    // would return the same text; different seeds keep the three members apart.
    std::mt19937 random(seed);
    // The target is 96 << 10 = 98304 bytes. The size is checked before a word of at most 9
    // characters is added, so the text ends at most 8 past it.
    std::string out;
    while (out.size() < (96u << 10)) out += "word " + std::to_string(random() % 1000) + " ";
    return out;
}

// env stays empty unless a case forces a single worker.
struct LinkCase {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
};

TEST(BeneathTarget, ALinkOnAMembersPathIsNeverFollowed) {
    auto dir = scratch_directory("links-on-the-way");
    const std::map<std::string, std::string> members{
        {"DIR/ONE.TXT", text(1)}, {"A/DIR/TWO.TXT", text(2)}, {"OK/THREE.TXT", text(3)}};
    for (const auto& [name, data] : members) write_file(dir / "src" / name, data);
    ASSERT_EQ(
        run_zok({.args = {"a", "-x", "../arc", "DIR/ONE.TXT", "A/DIR/TWO.TXT", "OK/THREE.TXT"}, .cwd = dir / "src"})
            .status,
        0);
    const LinkCase cases[] = {
        {"x, all workers", {"x", "arc", "out/"}, {}},
        {"x, one worker", {"x", "arc", "out/"}, {{"ZOK_WORKERS", "1"}}},
        {"e -x -m2", {"e", "-x", "-m2", "arc", "out/"}, {}},
        {"e -x -c -m", {"e", "-x", "-c", "-m", "arc", "out/"}, {}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty tree; a THREE.TXT left by the case before would satisfy
        // the check below without being extracted again.
        fs::remove_all(dir / "out");
        fs::remove_all(dir / "elsewhere");
        fs::create_directories(dir / "out" / "A");
        fs::create_directories(dir / "elsewhere");
        fs::create_directory_symlink(dir / "elsewhere", dir / "out" / "DIR");
        // A relative link is resolved from the directory that holds it, out/A, so two steps up is
        // dir and this link reaches elsewhere too. It lies one level deeper than the first, so
        // checking only the first directory of a path would not be enough.
        fs::create_directory_symlink("../../elsewhere", dir / "out" / "A" / "DIR");
        ZokResult r = run_zok({.args = c.args, .cwd = dir, .env = c.env});
        EXPECT_EQ(r.status, 1) << r.err;
        // The seven characters, the space here and the five spaces below pad the name to 13
        // columns before the colon.
        for (const char* name : {"ONE.TXT ", "TWO.TXT "})
            EXPECT_NE(r.err.find(std::string("Skipped  ") + name + "     : a symbolic link is on its path.\n"),
                      std::string::npos)
                << r.err;
        EXPECT_TRUE(fs::is_empty(dir / "elsewhere")) << "nothing is written outside the target";
        EXPECT_EQ(file_text(dir / "out" / "OK" / "THREE.TXT"), members.at("OK/THREE.TXT"));
        for (const fs::path& where : {dir / "out", dir / "out" / "A", dir / "out" / "OK", dir / "elsewhere"})
            EXPECT_TRUE(temporaries_in(where).empty()) << where;
    }

    // The base directory itself is the user's to name, link or not.
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "real");
    fs::create_directory_symlink("real", dir / "linked");
    ZokResult base = run_zok({.args = {"x", "arc", "linked/"}, .cwd = dir});
    EXPECT_EQ(base.status, 0) << base.err;
    for (const auto& [name, data] : members) EXPECT_EQ(file_text(dir / "real" / name), data) << name;
}

TEST(BeneathTarget, AMemberThatCannotBePutInPlaceIsSkippedAndTheOthersGoOn) {
    auto dir = scratch_directory("in-the-way");
    // The order makes both collisions: sub is already a file when sub/inner.txt needs it as a
    // directory, and dir is already a directory when the file dir arrives. other.txt comes last to
    // show that the run went on.
    Bytes bytes = archive_of({{.name = "sub", .data = "a file named sub\n"},
                              {.name = "sub/inner.txt"},
                              {.name = "dir/in.txt"},
                              {.name = "dir", .data = "a file where a directory is\n"},
                              {.name = "other.txt", .data = "other\n"}});
    write_file(dir / "arc.LZH", std::string(bytes.begin(), bytes.end()));
    // c: the directory just made is newer than the member, which would be a skip by policy.
    ZokResult r = run_zok({.args = {"x", "-c", "arc"}, .cwd = dir});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Skipped  inner.txt    : a file stands where its directory must go.\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Skipped  dir          : a directory with the same name exists.\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(file_text(dir / "sub"), "a file named sub\n");
    // The entry for in.txt gives no data, so the default text is expected.
    EXPECT_EQ(file_text(dir / "dir" / "in.txt"), "hello, world\n");
    EXPECT_EQ(file_text(dir / "other.txt"), "other\n");
    EXPECT_TRUE(temporaries_in(dir).empty());
}

}  // namespace
}  // namespace zok::test
