/*
 * Runs the commands that change an archive, a, u, f and m, and checks what they print, which
 * status they return and what they leave on disk. Each test writes files, mostly with chosen
 * dates, into a scratch directory, runs commands one after another on the archive arc, and reads
 * it back with l and p or compares its raw bytes. The order of the runs matters, since each starts
 * from the archive the one before it left.
 */
#include <gtest/gtest.h>

#include <utime.h>

#include "format_support.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

std::string names_in(const fs::path& dir) { return run_zok({.args = {"l", "-n", "arc"}, .cwd = dir}).out; }

std::string text(std::size_t n) {
    std::string out;
    // The lines start over after 97, that is after 1930 bytes (10 lines of 19 and 87 of 20), so
    // 20000 bytes hold the same passage about ten times and pack very well. The 2% expected below
    // depends on this text.
    for (std::size_t i = 0; out.size() < n; ++i) out += "line " + std::to_string(i % 97) + " of the text\n";
    out.resize(n);
    return out;
}

constexpr std::time_t older = 1600000000, newer = 1700000000;

TEST(Update, FreezingLineShowsTicksThenTheRatio) {
    auto dir = scratch_directory("freezing");
    write_file(dir / "README.TXT", text(20000), older);
    ZokResult r = run_zok({.args = {"a", "arc", "README.TXT"}, .cwd = dir, .stderr_on_terminal = true});
    EXPECT_EQ(r.status, 0);
    // Each carriage return draws over the same line: first three dots, then an "o" in place of
    // each, then the ratio. Three ticks fit 20000 bytes in blocks of 8192, the last one partly
    // filled.
    EXPECT_EQ(r.err,
              "\nCreating archive : arc.LZH\n\n\rFreezing README.TXT   ...\rFreezing README.TXT   ooo\r==>   2%\n");
    EXPECT_EQ(r.out, "README.TXT\n") << "standard output is redirected: the names go there";

    // The archive exists by now, so the line about creating it is gone. -n1 drops the ticks but
    // keeps the ratio, while -n2 leaves standard error empty and still prints the name on standard
    // output.
    ZokResult n1 = run_zok({.args = {"a", "-n1", "arc", "README.TXT"}, .cwd = dir, .stderr_on_terminal = true});
    EXPECT_EQ(n1.err, "\rFreezing README.TXT   \r==>   2%\n");
    ZokResult n2 = run_zok({.args = {"a", "-n2", "arc", "README.TXT"}, .cwd = dir});
    EXPECT_EQ(n2.err, "");
    EXPECT_EQ(n2.out, "README.TXT\n");
}

TEST(Update, LongNamesShowItemNumbers) {
    auto dir = scratch_directory("long");
    write_file(dir / "SUB" / "A.TXT", "a", older);
    write_file(dir / "SUB" / "B.TXT", "b", older);
    ZokResult r = run_zok({.args = {"u", "-l", "-x", "arc", "SUB/*.*"}, .cwd = dir, .stderr_on_terminal = true});
    EXPECT_EQ(r.status, 0);
    // A file of one byte takes a single tick and cannot shrink, hence the 100%.
    EXPECT_NE(r.err.find("[1/2] SUB/A.TXT\n\r  Freezing .\r  Freezing o\r  Freezing c\r  ==> 100%\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[2/2] SUB/B.TXT\n"), std::string::npos);
    ZokResult l2 = run_zok({.args = {"a", "-l2", "-x", "arc", "SUB/A.TXT"}, .cwd = dir});
    EXPECT_NE(l2.err.find("] SUB/A.TXT\n"), std::string::npos) << "-l2 shows the name as found on disk";
}

TEST(Update, UpdateAddMoveAndFreshenFollowTheTimeStamps) {
    auto dir = scratch_directory("flows");
    write_file(dir / "A.TXT", "first a", newer);
    write_file(dir / "B.TXT", "first b", newer);
    ASSERT_EQ(run_zok({.args = {"a", "arc", "A.TXT", "B.TXT"}, .cwd = dir}).status, 0);
    Bytes archived = read_file((dir / "arc.LZH").string());
    // Dates the archive 100 seconds back, so that rewriting it would show in its time even if the
    // bytes came out the same.
    std::time_t archive_time = mtime_of(dir / "arc.LZH") - 100;
    utimbuf times{archive_time, archive_time};
    ::utime((dir / "arc.LZH").c_str(), &times);

    ZokResult same = run_zok({.args = {"u", "arc", "A.TXT", "B.TXT"}, .cwd = dir});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(read_file((dir / "arc.LZH").string()), archived) << "equal time stamps change nothing";
    EXPECT_EQ(mtime_of(dir / "arc.LZH"), archive_time);

    write_file(dir / "A.TXT", "older a", older);
    // The file on disk is now older than its member: u leaves the member alone, while a, run next
    // on the same file, replaces it.
    ASSERT_EQ(run_zok({.args = {"u", "arc", "A.TXT"}, .cwd = dir}).status, 0);
    EXPECT_EQ(run_zok({.args = {"p", "arc", "A.TXT"}, .cwd = dir}).out, "first a");
    ASSERT_EQ(run_zok({.args = {"a", "arc", "A.TXT"}, .cwd = dir}).status, 0);
    EXPECT_EQ(run_zok({.args = {"p", "arc", "A.TXT"}, .cwd = dir}).out, "older a")
        << "a replaces whatever the time stamps";

    // B.TXT is 100 seconds newer than its member, so f takes it. C.TXT is on disk but not in the
    // archive, and f reports it as not found and returns 1.
    write_file(dir / "B.TXT", "newer b", newer + 100);
    write_file(dir / "C.TXT", "c", newer);
    ZokResult f = run_zok({.args = {"f", "arc", "B.TXT", "C.TXT"}, .cwd = dir});
    EXPECT_EQ(f.status, 1);
    EXPECT_NE(f.err.find("\nCan't find File : 'C.TXT'\n"), std::string::npos);
    EXPECT_EQ(names_in(dir), "A.TXT\nB.TXT\n") << "f never adds";
    EXPECT_EQ(run_zok({.args = {"p", "arc", "B.TXT"}, .cwd = dir}).out, "newer b");

    write_file(dir / "D.TXT", "d", newer);
    // B.TXT went in with f just before and has not changed since, yet m removes it from disk like
    // the two new files. A.TXT is not named and stays.
    ZokResult m = run_zok({.args = {"m", "arc", "C.TXT", "D.TXT", "B.TXT"}, .cwd = dir});
    EXPECT_EQ(m.status, 0);
    EXPECT_EQ(names_in(dir), "A.TXT\nB.TXT\nC.TXT\nD.TXT\n");
    for (const char* moved : {"B.TXT", "C.TXT", "D.TXT"}) EXPECT_FALSE(fs::exists(dir / moved)) << moved;
    EXPECT_TRUE(fs::exists(dir / "A.TXT"));
}

TEST(Update, FileOf4GiBIsRefusedAndTheArchiveStays) {
    auto dir = scratch_directory("huge");
    write_file(dir / "A.TXT", "a", older);
    ASSERT_EQ(run_zok({.args = {"a", "arc", "A.TXT"}, .cwd = dir}).status, 0);
    Bytes archived = read_file((dir / "arc.LZH").string());
    { std::ofstream(dir / "HUGE.BIN"); }
    // 2 to the power of 32 is one more than a 32-bit size field can hold. Growing the empty file
    // this way leaves it sparse where the file system allows, so it takes hardly any disk space.
    fs::resize_file(dir / "HUGE.BIN", std::uintmax_t{1} << 32);
    ZokResult r = run_zok({.args = {"a", "arc", "HUGE.BIN"}, .cwd = dir});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\nSkipped  HUGE.BIN     : File too large (4 GiB or more)\n"), std::string::npos) << r.err;
    EXPECT_EQ(read_file((dir / "arc.LZH").string()), archived);
    EXPECT_TRUE(temporaries_in(dir).empty());
    fs::remove(dir / "HUGE.BIN");
}

// What the format cannot hold is skipped with its reason; the run goes on with the rest.
TEST(Update, FilesTheFormatCannotHoldAreSkippedBesideTheOthers) {
    auto dir = scratch_directory("cannot-hold");
    // 244 characters: a valid file name on Linux, where the limit is usually 255 bytes, but too
    // long for a level 1 header, which counts its own length in one byte.
    const std::string long_name = std::string(240, 'n') + ".TXT";
    write_file(dir / "A.TXT", "a", older);
    write_file(dir / "B.TXT", "b", older);
    write_file(dir / long_name, "long", older);
    { std::ofstream(dir / "DISK.IMG"); }
    fs::resize_file(dir / "DISK.IMG", std::uintmax_t{4} << 30);  // sparse: truncate -s 4G
    // The two files that cannot be held stand between the good ones, so finding B.TXT in the
    // archive proves that the run went on after both.
    ZokResult r = run_zok({.args = {"a", "-h1", "arc", "A.TXT", "DISK.IMG", long_name, "B.TXT"}, .cwd = dir});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("\nSkipped  DISK.IMG     : File too large (4 GiB or more)\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nSkipped  " + long_name + " : Path name too long\n"), std::string::npos) << r.err;
    EXPECT_EQ(names_in(dir), "A.TXT\nB.TXT\n");
    EXPECT_EQ(run_zok({.args = {"t", "arc"}, .cwd = dir}).status, 0);
    EXPECT_EQ(run_zok({.args = {"a", "-h2", "arc", long_name}, .cwd = dir}).status, 0) << "level 2 holds it";
    EXPECT_TRUE(temporaries_in(dir).empty());
    fs::remove(dir / "DISK.IMG");
}

}  // namespace
}  // namespace zok::test
