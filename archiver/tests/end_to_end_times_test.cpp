// File times far from today through every header level: stored, listed, compared and set.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// One hour east of UTC, no daylight saving: DOS local times differ from UTC.
const std::map<std::string, std::string> zone = {{"TZ", "CET-1"}};

void set_mtime(const fs::path& path, std::int64_t seconds) {
    timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

struct Dated {
    const char* name;
    std::int64_t time;         // on disk, seconds since 1970 UTC
    std::int64_t dos_time;     // as levels 0 and 1 hold it
    const char* dos_listed;    // local time in a listing of levels 0 and 1
    std::int64_t level2_time;  // as level 2 holds it
    const char* level2_listed;
};

const Dated files[] = {
    // 2040-06-15 12:34:57: DOS keeps two-second steps.
    {"f2040", 2223376497, 2223376496, "40-06-15 13:34:56", 2223376497, "40-06-15 13:34:57"},
    // 2099-12-31 23:59:58, already 2100 in local time.
    {"f2099", 4102444798, 4102444798, "00-01-01 00:59:58", 4102444798, "00-01-01 00:59:58"},
    // 2107-06-01 10:00:00: beyond level 2, which holds 2106-02-07 06:28:15 at most.
    {"f2107", 4336365600, 4336365600, "07-06-01 11:00:00", 4294967295, "06-02-07 07:28:15"},
    // 1975-05-05 05:05:05: before DOS dates, which begin at 1980-01-01 00:00:00 local time.
    {"f1975", 168498305, 315529200, "80-01-01 00:00:00", 168498305, "75-05-05 06:05:05"},
};

class Times : public ::testing::TestWithParam<int> {};

TEST_P(Times, FarDatesTravelThroughAddListUpdateAndExtract) {
    const int level = GetParam();
    const std::string h = "-h" + std::to_string(level);
    auto dir = scratch_directory("times-h" + std::to_string(level));
    std::vector<std::string> add = {"a", h, "arc"};
    for (const Dated& f : files) {
        write_file(dir / f.name, std::string("data of ") + f.name + "\n");
        set_mtime(dir / f.name, f.time);
        add.push_back(f.name);
    }
    ZokResult a = run_zok({.args = add, .cwd = dir, .env = zone});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(count_of(a.err, "are stored as the nearest it can hold."), 1u) << a.err;

    ZokResult v = run_zok({.args = {"v", "arc"}, .cwd = dir, .env = zone});
    EXPECT_EQ(v.status, 0) << v.err;
    for (const Dated& f : files) {
        std::string listed = std::string(level == 2 ? f.level2_listed : f.dos_listed) + " a--w";
        EXPECT_NE(v.out.find(listed), std::string::npos) << f.name << ": " << listed << "\n" << v.out;
    }

    // Unchanged files are not taken again, wherever their times were brought into range.
    const std::string stored = file_text(dir / "arc.lzh");
    ZokResult same = run_zok({.args = {"u", h, "arc", "f*"}, .cwd = dir, .env = zone});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(file_text(dir / "arc.lzh"), stored) << same.err;

    // A changed file dated 2100 is taken.
    write_file(dir / "f2099", "changed\n");
    set_mtime(dir / "f2099", 4102531198);  // 2100-01-01 23:59:58
    ZokResult u = run_zok({.args = {"u", h, "arc", "f*"}, .cwd = dir, .env = zone});
    EXPECT_EQ(u.status, 0) << u.err;
    EXPECT_EQ(count_of(u.out, "\n"), 1u) << "one file frozen: " << u.out;

    ZokResult x = run_zok({.args = {"x", "arc", "out/"}, .cwd = dir, .env = zone});
    EXPECT_EQ(x.status, 0) << x.err;
    for (const Dated& f : files) {
        std::int64_t expected = level == 2 ? f.level2_time : f.dos_time;
        if (std::string(f.name) == "f2099") expected = 4102531198;
        EXPECT_EQ(mtime_of(dir / "out" / f.name), expected) << f.name;
    }
    EXPECT_EQ(file_text(dir / "out/f2099"), "changed\n");

    // Extraction compares the same way: nothing on disk is newer or older than its member.
    ZokResult again = run_zok({.args = {"x", "arc", "out/"}, .cwd = dir, .env = zone});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(count_of(again.err, "newer or same file exists."), 4u) << again.err;
}

INSTANTIATE_TEST_SUITE_P(HeaderLevels, Times, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace zok::test
