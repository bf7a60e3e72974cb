// The exit status a script can trust: every failure shows in it, every member is tried, and
// a file that is not a whole archive says so.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "format/member_header.h"
#include "format_support.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// Text that compresses, different for every seed; big enough that workers restore it.
std::string text_of(unsigned seed, std::size_t size = 50000) {
    // mt19937 gives the same sequence on every platform, so a test can call text_of again with the
    // same seed and compare, without keeping the text. The plain modulo keeps it so, as the
    // standard distributions may differ between libraries.
    std::mt19937 random(seed);
    const std::string letters = "abcdefgh \n";
    std::string text(size, ' ');
    for (char& c : text) c = letters[random() % letters.size()];
    return text;
}

// Offsets count from the start of the archive; the packed data fill the range from data_offset up
// to data_offset + packed_size. Tests use them to damage or cut an archive at a chosen place.
struct Layout {
    std::uint64_t header_offset;
    std::uint64_t data_offset;
    std::uint32_t packed_size;
};

// Where each member of an archive lies.
std::vector<Layout> layout_of(const fs::path& archive) {
    MemoryArchive source(read_file(archive));
    MemberHeader header;
    std::vector<Layout> members;
    // header_offset is both input and output: it says where to read, and afterwards it holds the
    // position of the next header. `at` therefore keeps the start of the current one. Anything but
    // a member ends the list, be it the end mark or a broken header, so callers check the count.
    for (std::uint64_t at = 0;; at = header.header_offset) {
        header.header_offset = at;
        if (read_member_header(source.stream, header, {}) != HeaderRead::member) return members;
        members.push_back({at, header.data_offset(), header.packed_size});
    }
}

// a.txt, b.txt and c.txt in arc.LZH; the files themselves are gone from `dir`.
std::vector<Layout> three_members(const fs::path& dir) {
    for (unsigned i = 0; i < 3; ++i) write_file(dir / (std::string(1, char('a' + i)) + ".txt"), text_of(i));
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(run_zok({.args = {"a", "arc", "a.txt", "b.txt", "c.txt"}, .cwd = dir}).status, 0);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) fs::remove(dir / name);
    return layout_of(dir / "arc.LZH");
}

void put_bytes(const fs::path& path, const Bytes& bytes) { write_file(path, std::string(bytes.begin(), bytes.end())); }

TEST(ExitStatus, DamagedDataEndOnlyTheirMemberAndTheRunEndsWithTwo) {
    auto dir = scratch_directory("damaged-middle");
    std::vector<Layout> members = three_members(dir);
    ASSERT_EQ(members.size(), 3u);
    Bytes bytes = read_file(dir / "arc.LZH");
    // The first ten packed bytes stay and the rest become 0xFF. The header is not touched, so the
    // member is still found and the next one can still be reached; only unpacking its data fails.
    for (std::uint64_t i = members[1].data_offset + 10; i < members[1].data_offset + members[1].packed_size; ++i)
        bytes[i] = 0xFF;
    put_bytes(dir / "arc.LZH", bytes);

    for (const char* command : {"t", "e", "x"}) {
        SCOPED_TRACE(command);
        // Emptied for each command, so the files found below come from this command alone.
        fs::remove_all(dir / "out");
        fs::create_directory(dir / "out");
        ZokResult r = run_zok({.args = {command, "arc", "out/"}, .cwd = dir});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("Skipped  b.txt        : Broken archive.\n"), std::string::npos) << r.err;
        // `t` writes no files, so the proof that it went on is its message for the third member.
        if (std::string(command) == "t") {
            EXPECT_NE(r.err.find("Test OK  c.txt"), std::string::npos) << r.err;
            continue;
        }
        EXPECT_EQ(file_text(dir / "out" / "a.txt"), text_of(0));
        EXPECT_EQ(file_text(dir / "out" / "c.txt"), text_of(2)) << "the member after the damage";
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir / "out")) left.push_back(entry.path().filename());
        // A directory is read in no particular order, so the names are sorted before the
        // comparison.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"a.txt", "c.txt"})) << "nothing partial stays";
    }
    ZokResult printed = run_zok({.args = {"p", "arc"}, .cwd = dir});
    EXPECT_EQ(printed.status, 2);
    // Only the end of the output is checked, since what `p` prints for the damaged member before
    // it fails is left open.
    EXPECT_TRUE(printed.out.ends_with(text_of(2))) << "p goes on to the third member";
}

// A terminal line as it reads once every carriage return has sent the cursor back over it.
std::string as_seen(const std::string& line) {
    // Characters after a carriage return replace those already on the line, and what they do not
    // reach stays visible. For example "ooo\rab" reads as "abo": a and b cover two of the three,
    // and the last o remains.
    std::string seen;
    std::size_t column = 0;
    for (char c : line) {
        if (c == '\r') {
            column = 0;
            continue;
        }
        if (column < seen.size())
            seen[column] = c;
        else
            seen += c;
        ++column;
    }
    return seen;
}

TEST(ExitStatus, ASkippedLineAfterARowOfTicksReadsWhole) {
    auto dir = scratch_directory("damaged-on-terminal");
    write_file(dir / "a.txt", text_of(1, 400000));  // more ticks than the Skipped line covers
    ASSERT_EQ(run_zok({.args = {"a", "arc", "a.txt"}, .cwd = dir}).status, 0);
    std::vector<Layout> members = layout_of(dir / "arc.LZH");
    Bytes bytes = read_file(dir / "arc.LZH");
    for (std::uint64_t i = members[0].data_offset + 10; i < members[0].data_offset + members[0].packed_size; ++i)
        bytes[i] = 0xFF;
    put_bytes(dir / "arc.LZH", bytes);

    // Standard error is a terminal here, so the row of ticks and the carriage returns are part of
    // what is captured.
    ZokResult r = run_zok({.args = {"t", "arc"}, .cwd = dir, .stderr_on_terminal = true});
    EXPECT_EQ(r.status, 2) << r.err;
    std::vector<std::string> seen;
    std::istringstream lines(r.err);
    // A terminal usually turns each line end into "\r\n". The "\r" that getline leaves at the end
    // only moves the column back and changes nothing in the result.
    for (std::string line; std::getline(lines, line);) seen.push_back(as_seen(line));
    // The whole line must be equal, so a single tick left standing behind the message fails the
    // test.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Skipped  a.txt        : Broken archive."), seen.end()) << r.err;
}

TEST(ExitStatus, AFileThatIsNoArchiveIsAnError) {
    auto dir = scratch_directory("no-archive");
    write_file(dir / "notes.txt", "Just some notes,\nno archive at all.\n");
    write_file(dir / "empty.LZH", "");
    // One name has an extension and is used as it is, the other is completed to empty.LZH; text
    // without a header and a file of no bytes must give the same error.
    for (const char* name : {"notes.txt", "empty"})
        for (const char* command : {"l", "v", "t", "e", "x", "p"}) {
            SCOPED_TRACE(std::string(command) + " " + name);
            ZokResult r = run_zok({.args = {command, name}, .cwd = dir});
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find("\nArchive not found : '"), std::string::npos) << r.err;
        }
}

TEST(ExitStatus, AHeaderCutShortIsAnErrorAndAMissingEndMarkAWarning) {
    auto dir = scratch_directory("cut");
    std::vector<Layout> members = three_members(dir);
    const Bytes whole = read_file(dir / "arc.LZH");
    // Each cut keeps both earlier members whole and then 1, 10, 20 or 25 bytes of the third
    // header. The error must come even though two members were read without trouble.
    for (std::uint64_t cut : {std::uint64_t{1}, std::uint64_t{10}, std::uint64_t{20}, std::uint64_t{25}}) {
        SCOPED_TRACE(cut);
        put_bytes(dir / "cut.LZH", Bytes(whole.begin(), whole.begin() + members[2].header_offset + cut));
        for (const char* command : {"l", "t", "x"}) {
            ZokResult r = run_zok({.args = {command, "cut", "out/"}, .cwd = dir});
            EXPECT_EQ(r.status, 2) << command;
            EXPECT_NE(r.err.find("\nBroken archive. : 'cut.LZH'\n"), std::string::npos) << command << r.err;
        }
    }

    // The last byte is the end mark, so without it all members are still whole, and the result is
    // a warning with status 1.
    put_bytes(dir / "open.LZH", Bytes(whole.begin(), whole.end() - 1));
    for (const char* command : {"l", "t"}) {
        ZokResult r = run_zok({.args = {command, "open"}, .cwd = dir});
        EXPECT_EQ(r.status, 1) << command << r.err;
        EXPECT_NE(r.err.find("WARNING: 'open.LZH' ends without its end mark.\n"), std::string::npos) << r.err;
        // The two streams are joined because `l` names members on standard output and `t` on
        // standard error.
        EXPECT_NE((r.out + r.err).find("c.txt"), std::string::npos) << "every member is still read";
    }

    // Cut inside the last member's data: its data run past the end of the file.
    put_bytes(dir / "short.LZH", Bytes(whole.begin(), whole.end() - 100));
    ZokResult listed = run_zok({.args = {"l", "short"}, .cwd = dir});
    EXPECT_EQ(listed.status, 2);
    EXPECT_NE(listed.err.find("\nBroken archive. : 'short.LZH'\n"), std::string::npos) << listed.err;
}

// A small file system that is really full: tmpfs, mounted for the test (the tests run as root).
class FullFileSystem : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, but TearDown is still called.
    void SetUp() override {
        dir_ = scratch_directory("full");
        fs::create_directory(dir_ / "small");
        if (::mount("tmpfs", (dir_ / "small").c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "): needs root";
        // Set only after the mount has succeeded, so that TearDown does not unmount what was never
        // mounted.
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount((dir_ / "small").c_str());
    }
    fs::path dir_;
    bool mounted_ = false;
};

TEST_F(FullFileSystem, ExtractingOntoItSkipsWhatDoesNotFitAndEndsWithOne) {
    // big.bin unpacks to 200000 bytes, far more than the 65536 of the file system. It comes first
    // in the archive, so small.txt fits only if the part written for big.bin is removed again.
    write_file(dir_ / "big.bin", text_of(7, 200000));
    write_file(dir_ / "small.txt", "fits\n");
    ASSERT_EQ(run_zok({.args = {"a", "arc", "big.bin", "small.txt"}, .cwd = dir_}).status, 0);
    ZokResult r = run_zok({.args = {"e", "arc", "small/"}, .cwd = dir_});
    // A file that does not fit is skipped with status 1, while damaged data in an archive end with
    // 2.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Skipped  big.bin      : disk full\n"), std::string::npos) << r.err;
    EXPECT_EQ(file_text(dir_ / "small" / "small.txt"), "fits\n");
    EXPECT_FALSE(fs::exists(dir_ / "small" / "big.bin"));
    EXPECT_TRUE(temporaries_in(dir_ / "small").empty());
}

TEST(ExitStatus, SfxThatLeavesMembersOutWarnsAndWithoutAProgramFails) {
    auto dir = scratch_directory("sfx-status");
    write_file(dir / "a.txt", text_of(1, 3000));
    write_file(dir / "b.txt", text_of(2, 3000));
    // -qz1- members, which the DOS program cannot unpack.
    ASSERT_EQ(run_zok({.args = {"a", "-o", "old", "a.txt"}, .cwd = dir}).status, 0);
    // Two calls give one archive with two methods: a.txt is added under -o, b.txt with the
    // default.
    ASSERT_EQ(run_zok({.args = {"a", "-o", "mixed", "a.txt"}, .cwd = dir}).status, 0);
    ASSERT_EQ(run_zok({.args = {"a", "mixed", "b.txt"}, .cwd = dir}).status, 0);

    // One member can go into the program, so it is written, and the one left out makes the status
    // 1.
    ZokResult some = run_zok({.args = {"s", "mixed"}, .cwd = dir});
    EXPECT_EQ(some.status, 1) << some.err;
    EXPECT_NE(some.err.find("Extract  a.txt : unknown method.\n"), std::string::npos) << some.err;
    EXPECT_TRUE(fs::exists(dir / "mixed.EXE"));

    // Here no member can be used: the same message appears, but the status is 2 and no .EXE is
    // written.
    ZokResult none = run_zok({.args = {"s", "old"}, .cwd = dir});
    EXPECT_EQ(none.status, 2) << none.err;
    EXPECT_NE(none.err.find("Extract  a.txt : unknown method.\n"), std::string::npos) << none.err;
    EXPECT_FALSE(fs::exists(dir / "old.EXE"));
}

TEST(ExitStatus, SkipsByChoiceLeaveTheStatusAtZero) {
    auto dir = scratch_directory("policy");
    write_file(dir / "a.txt", "a\n");
    write_file(dir / ".hidden", "h\n");
    ASSERT_EQ(run_zok({.args = {"a", "-a", "arc", "a.txt", ".hidden"}, .cwd = dir}).status, 0);
    fs::create_directory(dir / "out");
    // The first extraction fills out/, so the second one finds each file already there with the
    // same time.
    ASSERT_EQ(run_zok({.args = {"x", "-a", "arc", "out/"}, .cwd = dir}).status, 0);

    ZokResult again = run_zok({.args = {"x", "-a", "arc", "out/"}, .cwd = dir});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("Skipped  a.txt        : newer or same file exists.\n"), std::string::npos) << again.err;
    // Without -a the hidden file is skipped as special, and the answer N declines the question zok
    // asks; neither counts as a failure.
    ZokResult hidden = run_zok({.args = {"e", "-c", "arc", "out/"}, .cwd = dir, .answers = {"N"}});
    EXPECT_EQ(hidden.status, 0) << hidden.err;
    EXPECT_NE(hidden.err.find("Skipped  .hidden      : special attribute\n"), std::string::npos) << hidden.err;
}

// Root reads every file whatever its permission bits: the unreadable tree is read by nobody.
TEST(ExitStatus, CollectionSkipsWhatItCannotReadAndGoesOn) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run zok as the user nobody";
    auto dir = scratch_directory("unreadable");
    write_file(dir / "t" / "a.txt", "a\n");
    write_file(dir / "t" / "d" / "secret.txt", "secret\n");
    write_file(dir / "t" / "d" / "z.txt", "z\n");
    write_file(dir / "t" / "locked" / "inner.txt", "inner\n");
    fs::create_symlink("nowhere", dir / "t" / "dangling");
    // The user nobody needs write access to these directories, to create the archive in `dir` and,
    // under `m`, to delete the files it has moved.
    for (const fs::path& p : {dir, dir / "t", dir / "t" / "d", dir / "t" / "locked"})
        fs::permissions(p, fs::perms::all);
    for (const char* file : {"t/a.txt", "t/d/z.txt"})
        fs::permissions(dir / file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::others_read);
    fs::permissions(dir / "t" / "d" / "secret.txt", fs::perms::none);
    // Taken away last, because the loop above opens this directory too and inner.txt had to be
    // written into it first.
    fs::permissions(dir / "t" / "locked", fs::perms::none);

    // `a` runs first since it leaves the files in place; after `m` the readable ones would be
    // gone.
    for (const char* command : {"a", "m"}) {
        SCOPED_TRACE(command);
        // The directory is walked recursively, so one command meets an unreadable file, a closed
        // directory and a link to nothing, and must still store the two files it can read.
        ZokResult r = run_zok({.args = {command, "-rx", "arc", "t/"}, .cwd = dir, .as_user = "nobody"});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("Skipped  secret.txt   : Permission denied\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Skipped  locked/      : Permission denied\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Skipped  dangling     : No such file or directory\n"), std::string::npos) << r.err;
        EXPECT_EQ(run_zok({.args = {"v", "-n", "arc"}, .cwd = dir}).out, "a.txt\nD/z.txt\n");
        EXPECT_TRUE(fs::exists(dir / "t" / "d" / "secret.txt")) << "never moved, so never deleted";
        // Removed so that `m` builds its own archive and the listing does not show members stored
        // by `a`.
        fs::remove(dir / "arc.LZH");
    }
    EXPECT_FALSE(fs::exists(dir / "t" / "d" / "z.txt")) << "moved";
}

}  // namespace
}  // namespace zok::test
