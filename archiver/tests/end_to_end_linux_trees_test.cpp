// zok on real Linux trees: multi-dot names, long names, lower-case directories.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// Sorting frees the checks from the order of the output. It goes by byte value, capitals before
// small letters, so expected lists must be written that way: Makefile, V1.2.3/in.c, a.out.h.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The whole stored names, sorted.
std::vector<std::string> members_of(const fs::path& dir, const std::vector<std::string>& names = {},
                                    const std::string& archive = "arc") {
    // With no names given, the whole archive is listed. The exit status is not looked at, so a
    // failed listing shows up only as a wrong list.
    std::vector<std::string> args = {"v", "-n", archive};
    args.insert(args.end(), names.begin(), names.end());
    return lines_of(run_zok({.args = args, .cwd = dir}).out);
}

// No directory is created here, so write_file has to make the missing parents itself. Each file
// holds its own name as its content.
void make_multi_dot_tree(const fs::path& src) {
    for (const char* name : {"top.c", "a.out.h", "notes.2024.txt", "Makefile", "v1.2.3/in.c", "v1.2.3/deep.x.c"})
        write_file(src / name, name);
}

// The first of args is the switch, which goes before the archive name; the others follow it. The
// stored list must be in the byte order that lines_of produces.
struct CollectCase {
    std::vector<std::string> args;
    std::vector<std::string> stored;
};

TEST(EveryFile, PlusStarDotStarAndTheRecursiveSearchesCollectMultiDotNames) {
    auto dir = scratch_directory("every-file");
    make_multi_dot_tree(dir / "src");
    const std::vector<std::string> top = {"Makefile", "a.out.h", "notes.2024.txt", "top.c"};
    const std::vector<std::string> all = {"Makefile", "V1.2.3/deep.x.c", "V1.2.3/in.c",
                                          "a.out.h",  "notes.2024.txt",  "top.c"};
    // A trailing slash makes src/ the base, which is left out of the stored names. Plain src under
    // -r2 is itself the thing collected, so its names begin with SRC/.
    const CollectCase cases[] = {
        {{"-x", "src/"}, top},
        {{"-x", "src/", "*.*"}, top},
        {{"-rx", "src/"}, all},
        {{"-rx", "src/", "*.*"}, all},
        {{"-r2x", "src"},
         {"SRC/Makefile", "SRC/V1.2.3/deep.x.c", "SRC/V1.2.3/in.c", "SRC/a.out.h", "SRC/notes.2024.txt", "SRC/top.c"}},
        {{"-r2x", "src/", "v1.2.3"}, {"V1.2.3/deep.x.c", "V1.2.3/in.c"}},
        // Every other pattern keeps the dot rule: "*" stops at the first dot.
        {{"-rx", "src/", "*.c"}, {"V1.2.3/in.c", "top.c"}},
        {{"-x", "src/", "*"}, {"Makefile"}},
    };
    for (const CollectCase& c : cases) {
        std::vector<std::string> args = {"a"};
        // For example, {"-rx", "src/", "*.c"} turns into: a -rx arc src/ *.c
        args.push_back(c.args[0]);
        args.push_back("arc");
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        // Members left from the previous case would otherwise show up in this one's list.
        fs::remove(dir / "arc.LZH");
        ZokResult r = run_zok({.args = args, .cwd = dir});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(members_of(dir), c.stored);
    }

    // The archive still holds Makefile from the last case, so this run also checks that adding it
    // again does not list it twice.
    ASSERT_EQ(run_zok({.args = {"a", "-rx", "arc", "src/"}, .cwd = dir}).status, 0);
    EXPECT_EQ(members_of(dir, {"*.*"}), all) << "*.* selects every member";
    // V1.2.3/deep.x.c is missing because "*" takes only "deep", and ".c" does not match the ".x.c"
    // that remains.
    EXPECT_EQ(members_of(dir, {"*.c"}), (std::vector<std::string>{"V1.2.3/in.c", "top.c"}));
}

const std::string notice = "Removing leading '/' and any '.' or '..' component from stored names.\n";

TEST(StoredNames, NeverBeginWithSlashDotOrDotDot) {
    auto dir = scratch_directory("stored-names");
    write_file(dir / "A" / "x.c", "x");
    write_file(dir / "b.c", "b");
    fs::create_directories(dir / "work");
    // The search of ".." also covers work, where the archive itself is being made, yet only the
    // two source files may be listed.
    ZokResult up = run_zok({.args = {"a", "-r2x", "arc", ".."}, .cwd = dir / "work"});
    EXPECT_EQ(up.status, 0) << up.err;
    EXPECT_EQ(count_of(up.err, notice), 1u) << up.err;
    EXPECT_EQ(members_of(dir / "work"), (std::vector<std::string>{"A/x.c", "b.c"}));

    // Both paths need the clean-up, one for its leading slash and one for its "." components, so a
    // notice per file would be counted twice.
    ZokResult absolute = run_zok({.args = {"a", "-x", "abs", (dir / "b.c").string(), "./A/./x.c"}, .cwd = dir});
    EXPECT_EQ(absolute.status, 0) << absolute.err;
    EXPECT_EQ(count_of(absolute.err, notice), 1u) << "one notice per run";
    // Appending "" gives the path a trailing slash, and substr(1) drops the leading one: /tmp/t
    // becomes tmp/t/ and then TMP/T/. The expected list below is in order as long as this sorts
    // after A/x.c.
    std::string stored_dir = (dir / "").string().substr(1);
    std::transform(stored_dir.begin(), stored_dir.end(), stored_dir.begin(), ::toupper);
    EXPECT_EQ(members_of(dir, {}, "abs"), (std::vector<std::string>{"A/x.c", stored_dir + "b.c"}));

    ZokResult plain = run_zok({.args = {"a", "-rx", "plain", "A/"}, .cwd = dir});
    EXPECT_EQ(plain.err.find(notice), std::string::npos) << "nothing dropped, nothing said";
    // Two files that the dropped components would make namesakes are refused, not merged.
    write_file(dir / "work" / "A" / "x.c", "another x");
    // Seen from work these are two different files, but without the ".." both would be stored as
    // A/x.c.
    ZokResult same = run_zok({.args = {"a", "-x", "two", "A/x.c", "../A/x.c"}, .cwd = dir / "work"});
    EXPECT_EQ(same.status, 2);
    EXPECT_NE(same.err.find("Same names in another path : 'A/x.c'"), std::string::npos) << same.err;
}

// A few hundred files whose long names are the same once cut to 8.3, in multi-dot
// directories, with names no DOS name could hold.
void make_long_name_tree(const fs::path& root) {
    // The directories are in capitals because they are stored that way; small letters would come
    // back changed and fail the comparison of the trees. Four directories, four stems and twenty
    // numbers give the 320 files that the tests count.
    const char* directories[] = {"", "RELEASE.V1.2.3/", "DOCS/", "DOCS/NOTES.2024/"};
    const char* stems[] = {"configuration-file-for-module-number-", "Configuration.File.For.Module.",
                           "gr\u00f6\u00dfe_der;daten,nummer=", "a.out.variant["};
    // A fixed seed gives the same sizes and bytes on every run, so a failure can be repeated.
    unsigned seed = 12345;
    for (const char* directory : directories)
        for (const char* stem : stems)
            for (int i = 0; i < 20; ++i) {
                char number[16];
                std::snprintf(number, sizeof number, "%03d", i);
                std::string bytes;
                // The length is taken once, before the loop changes the seed, and lies between 0
                // and 2999. The first file gets 12345 % 3000 = 345 bytes.
                for (unsigned n = seed % 3000; n > 0; --n) {
                    seed = seed * 1103515245 + 12345;
                    // The literal has twelve characters, so the index from 0 to 11 never reaches
                    // its closing zero. The last two are bytes outside printable ASCII.
                    bytes += "abcdefgh \n\x01\xFF"[(seed >> 16) % 12];
                }
                write_file(root / (std::string(directory) + stem + number + ".settings.txt"), bytes);
            }
}

// The result is 0 only when both trees have the same names and contents. The differences go to
// stderr, where they appear in the test log. The paths stand in single quotes, so they must not
// contain one.
int diff_trees(const fs::path& a, const fs::path& b) {
    return std::system(("diff -r '" + a.string() + "' '" + b.string() + "' >&2").c_str());
}

std::string command_output(const std::string& command) {
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    // Reads until the command closes its output, which has to happen before pclose waits for it to
    // end.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    ::pclose(pipe);
    return out;
}

TEST(RoundTrip, LongCollidingNamesComeBackAsTheyWere) {
    auto dir = scratch_directory("round-trip");
    make_long_name_tree(dir / "tree");
    ZokResult add = run_zok({.args = {"a", "-rx", "arc", "tree/"}, .cwd = dir});
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(members_of(dir).size(), 320u);
    fs::create_directories(dir / "out");
    // Runs inside out, so the members land there without a target directory being named.
    ZokResult x = run_zok({.args = {"x", "../arc"}, .cwd = dir / "out"});
    EXPECT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(x.err.find("Skipped"), std::string::npos) << x.err;
    EXPECT_EQ(diff_trees(dir / "tree", dir / "out"), 0);
}

TEST(RoundTrip, NamesFromFindOnStandardInput) {
    auto dir = scratch_directory("round-trip-find");
    make_long_name_tree(dir / "tree");
    std::string names = command_output("cd '" + (dir / "tree").string() + "' && find . -type f");
    // With no file names after the archive, zok takes them from standard input, one per line. find
    // writes each with a leading "./", so all 320 need the clean-up but only one notice may
    // appear.
    ZokResult add =
        run_zok({.args = {"a", "-x", "../arc"}, .cwd = dir / "tree", .stdin_from_data = true, .stdin_data = names});
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(count_of(add.err, notice), 1u);
    std::vector<std::string> stored = members_of(dir);
    EXPECT_EQ(stored.size(), 320u);
    for (const std::string& name : stored) EXPECT_NE(name.substr(0, 2), "./");
    fs::create_directories(dir / "out");
    ZokResult x = run_zok({.args = {"x", "arc", "out/"}, .cwd = dir});
    EXPECT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(diff_trees(dir / "tree", dir / "out"), 0);
}

// The time is set last, since the write itself would reset it.
void put(const fs::path& path, const std::string& bytes, std::time_t time) {
    write_file(path, bytes);
    utimbuf times{time, time};
    ::utime(path.c_str(), &times);
}

TEST(Freshen, FindsFilesInLowerCaseDirectoriesAsUpdateDoes) {
    auto dir = scratch_directory("freshen-lower");
    put(dir / "src" / "main.c", "old main", 1600000000);
    put(dir / "src" / "sub" / "deep.c", "old deep", 1600000000);
    ASSERT_EQ(run_zok({.args = {"a", "-rx", "fr", "src/"}, .cwd = dir}).status, 0);
    EXPECT_EQ(members_of(dir, {}, "fr"), (std::vector<std::string>{"SUB/deep.c", "main.c"}));
    // The later time makes both files newer than their members, which is what freshening looks
    // for.
    put(dir / "src" / "main.c", "new main", 1900000000);
    put(dir / "src" / "sub" / "deep.c", "new deep", 1900000000);
    // The member is stored as SUB/deep.c but the directory on disk is sub, so on a case-sensitive
    // file system the stored path alone would not find the file.
    ZokResult f = run_zok({.args = {"f", "-x", "fr", "src/"}, .cwd = dir});
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(count_of(f.err, "==>"), 2u) << f.err;
    // Printing the member shows that its data were replaced, which the two arrows on stderr alone
    // do not prove.
    EXPECT_EQ(run_zok({.args = {"p", "-x", "fr", "SUB/deep.c"}, .cwd = dir}).out, "new deep");
}

}  // namespace
}  // namespace zok::test
