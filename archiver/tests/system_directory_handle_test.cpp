/*
 * Tests DirectoryHandle, OwnTemporary and LeftoverSweep against real files in a fresh scratch
 * directory per test. The first group builds small trees with links in them and checks that
 * lookups below an opened base report a link instead of following it. The second creates
 * temporaries through a directory handle and checks which files a sweep removes, depending on
 * name, lock and earlier sweeps.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "system/directory_handle.h"
#include "system/own_temporary.h"
#include "zok_runner.h"

namespace zok {
namespace {

namespace fs = std::filesystem;

struct BeneathCase {
    const char* relative;
    Beneath expected;
};

TEST(DirectoryHandle, ResolvesBeneathWithoutFollowingALink) {
    fs::path dir = test::scratch_directory("beneath");
    fs::create_directories(dir / "base" / "a" / "b");
    // With c present, "link/c" and "a/deeper/c" would resolve if links were followed, so
    // Beneath::missing or Beneath::found there would show that the link went unnoticed.
    fs::create_directories(dir / "elsewhere" / "c");
    test::write_file(dir / "base" / "a" / "file", "x");
    fs::create_directory_symlink(dir / "elsewhere", dir / "base" / "link");
    fs::create_directory_symlink(dir / "elsewhere", dir / "base" / "a" / "deeper");
    // This link leads to its neighbour b and never leaves base, yet Beneath::link is expected:
    // links are refused as such, not only those that lead outside.
    fs::create_directory_symlink("b", dir / "base" / "a" / "inside");
    const BeneathCase cases[] = {
        {"a", Beneath::found},
        {"a/b", Beneath::found},
        {"a/missing", Beneath::missing},
        {"a/file", Beneath::not_directory},
        {"a/file/c", Beneath::not_directory},
        {"link", Beneath::link},
        {"link/c", Beneath::link},
        {"a/deeper/c", Beneath::link},
        {"a/inside", Beneath::link},
        {"a/../link", Beneath::link},
    };
    auto base = DirectoryHandle::open((dir / "base").string());
    ASSERT_NE(base, nullptr);
    // Both ways of resolving must give the same answer for the whole table; the trace tells which
    // one failed.
    for (Resolution resolution : {Resolution::best, Resolution::component_walk}) {
        for (const BeneathCase& c : cases) {
            SCOPED_TRACE(std::string(c.relative) + (resolution == Resolution::best ? " (best)" : " (walk)"));
            Beneath how = Beneath::found;
            auto opened = base->open_beneath(c.relative, how, resolution);
            EXPECT_EQ(how, c.expected);
            EXPECT_EQ(opened != nullptr, c.expected == Beneath::found);
        }
    }
}

TEST(DirectoryHandle, TheBaseItselfMayBeALink) {
    fs::path dir = test::scratch_directory("base-link");
    fs::create_directories(dir / "real" / "sub");
    fs::create_directory_symlink(dir / "real", dir / "named");
    // Opened with a trailing slash here and without one in the last check, because a slash makes
    // the system follow a final link even where a plain name might be refused.
    auto base = DirectoryHandle::open((dir / "named").string() + "/");
    ASSERT_NE(base, nullptr);
    Beneath how = Beneath::missing;
    EXPECT_NE(base->open_beneath("sub", how), nullptr);
    EXPECT_EQ(base->look_up("sub").kind, EntryKind::directory);
    EXPECT_EQ(DirectoryHandle::open((dir / "named").string())->look_up("sub").kind, EntryKind::directory);
}

TEST(DirectoryHandle, LooksUpTheNameNotWhereALinkLeads) {
    fs::path dir = test::scratch_directory("look-up");
    test::write_file(dir / "file", "x");
    fs::create_symlink(dir / "file", dir / "link");
    // Opening a FIFO for reading normally blocks until a writer comes, and nothing here writes to
    // it, so an open_regular that simply opened it could hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    auto base = DirectoryHandle::open(dir.string());
    EXPECT_EQ(base->look_up("file").kind, EntryKind::file);
    EXPECT_EQ(base->look_up("link").kind, EntryKind::link);
    EXPECT_EQ(base->look_up("fifo").kind, EntryKind::other);
    EXPECT_EQ(base->look_up("none").kind, EntryKind::missing);
    EXPECT_LT(base->open_regular("fifo"), 0) << "a FIFO is never opened for reading";
    EXPECT_LT(base->open_regular("link"), 0);
    // The permissions are then read from the target itself: had the call gone through the link,
    // file would have lost its owner write bit.
    base->set_attributes("link", 0x01);
    EXPECT_NE(fs::status(dir / "file").permissions() & fs::perms::owner_write, fs::perms::none)
        << "read-only is never set through a link";
}

bool exists(const fs::path& dir, const std::string& name) { return fs::exists(dir / name); }

TEST(OwnTemporary, ItsLockKeepsItFromTheSweepOfOtherRuns) {
    fs::path dir = test::scratch_directory("own-temporary");
    auto directory = DirectoryHandle::open(dir.string());
    OwnTemporary made;
    // The returned descriptor is closed right after the check, yet the sweep must still find the
    // file locked, so the lock may not depend on this descriptor alone.
    int fd = made.create(directory, dir.string() + "/", ".TMP", 0666);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The extra 1 skips the slash between directory and file name.
    std::string name = made.path().substr(dir.string().size() + 1);
    EXPECT_TRUE(name.starts_with("QZTMP)") && name.ends_with(".TMP")) << name;
    test::write_file(dir / "QZTMP)GONE00.LZH", "left by a killed run");
    test::write_file(dir / "OTHER.LZH", "not a temporary");
    test::write_file(dir / "QZTMP)1(.LZH", "an older version's backup of an archive");

    LeftoverSweep another_run;
    another_run.sweep(*directory);
    EXPECT_TRUE(exists(dir, name)) << "its run is alive";
    EXPECT_FALSE(exists(dir, "QZTMP)GONE00.LZH"));
    EXPECT_TRUE(exists(dir, "OTHER.LZH"));
    EXPECT_TRUE(exists(dir, "QZTMP)1(.LZH"));

    // The name has the same shape as GONE00, which the first sweep removed, so its survival shows
    // that another_run remembers the directory.
    test::write_file(dir / "QZTMP)GONE01.LZH", "");
    another_run.sweep(*directory);
    EXPECT_TRUE(exists(dir, "QZTMP)GONE01.LZH")) << "a directory is looked at once per run";

    // After keep() the file stays but counts as a leftover. A new LeftoverSweep is needed to see
    // this, since another_run no longer looks at this directory.
    made.keep();
    LeftoverSweep later_run;
    later_run.sweep(*directory);
    EXPECT_FALSE(exists(dir, name)) << "nothing holds its lock any more";
}

TEST(OwnTemporary, TakesItsFinalNameOrGoes) {
    fs::path dir = test::scratch_directory("own-temporary-place");
    fs::create_directory(dir / "sub");
    auto directory = DirectoryHandle::open(dir.string());
    Beneath how = Beneath::found;
    auto sub = directory->open_beneath("sub", how);
    {
        // The inner block ends both temporaries before the final checks: placed has been moved by
        // then, while dropped was never put in place and must take its file with it.
        OwnTemporary placed;
        ::close(placed.create(directory, "", ".TMP", 0666));
        test::write_file(dir / "sub" / "FINAL.TXT", "old");
        EXPECT_EQ(placed.put_in_place(*sub, "FINAL.TXT"), 0);
        EXPECT_FALSE(placed.exists());
        OwnTemporary dropped;
        ::close(dropped.create(directory, "", ".TMP", 0666));
    }
    // Nothing was written to the temporary, so the old text must have given way to an empty file.
    EXPECT_EQ(test::file_text(dir / "sub" / "FINAL.TXT"), "");
    EXPECT_TRUE(test::temporaries_in(dir).empty());
}

}  // namespace
}  // namespace zok
