// A member holds what its file held, whole: a file that changes while zok reads it gets no
// member (an existing one stays), and m deletes only a file that is still what it stored.
// A preloaded shim changes the file right after zok's first read of it, so the moment is
// certain.
#include <gtest/gtest.h>

#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t older = 1600000000, newer = 1700000000;

// Large enough to take several reads, and to go to a worker when there are workers.
std::string log_text() {
    std::string out;
    for (int i = 0; out.size() < 200000; ++i) out += "log line " + std::to_string(i) + "\n";
    return out;
}

std::string names_in(const fs::path& dir) { return run_zok({.args = {"l", "-n", "arc"}, .cwd = dir}).out; }

std::string skipped_line(const std::string& name, const std::string& reason) {
    std::string padded = name;
    if (padded.size() < 12) padded.resize(12, ' ');
    return "Skipped  " + padded + " : " + reason + "\n";
}

std::map<std::string, std::string> changing(const fs::path& file, const char* how, const std::string& workers) {
    return {{"LD_PRELOAD", plain_path_copy(CHANGING_FILE_SHIM)},
            {"ZOK_CHANGE_FILE", fs::canonical(file).string()},
            {"ZOK_CHANGE", how},
            {"ZOK_WORKERS", workers},
            {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
}

struct ChangeCase {
    const char* command;
    const char* change;
    const char* workers;
};

TEST(ChangingFiles, AFileChangedWhileReadGetsNoMemberAndStaysOnDisk) {
    const ChangeCase cases[] = {
        {"m", "append", "1"}, {"m", "truncate", "1"}, {"m", "append", "4"},   {"m", "truncate", "4"},
        {"u", "append", "1"}, {"u", "truncate", "4"}, {"a", "truncate", "1"}, {"f", "append", "4"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.change + ", workers " + c.workers);
        auto dir = scratch_directory(std::string("changed-") + c.command + "-" + c.change + "-" + c.workers);
        write_file(dir / "APP.LOG", "the old log\n", older);
        write_file(dir / "OTHER.TXT", "other, old\n", older);
        ASSERT_EQ(run_zok({.args = {"a", "arc", "APP.LOG", "OTHER.TXT"}, .cwd = dir}).status, 0);
        write_file(dir / "APP.LOG", log_text(), newer);
        write_file(dir / "OTHER.TXT", "other, new\n", newer);

        ZokResult r = run_zok({.args = {c.command, "arc", "APP.LOG", "OTHER.TXT"},
                               .cwd = dir,
                               .env = changing(dir / "APP.LOG", c.change, c.workers)});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(skipped_line("APP.LOG", "changed while read")), std::string::npos) << r.err;
        EXPECT_EQ(run_zok({.args = {"t", "arc"}, .cwd = dir}).status, 0);
        EXPECT_EQ(run_zok({.args = {"p", "arc", "APP.LOG"}, .cwd = dir}).out, "the old log\n")
            << "the old member stays";
        EXPECT_EQ(run_zok({.args = {"p", "arc", "OTHER.TXT"}, .cwd = dir}).out, "other, new\n");
        std::string changed = file_text(dir / "APP.LOG");
        std::string expected = log_text();
        if (std::string(c.change) == "append")
            expected += "a line written while zok read the file\n";
        else
            expected.resize(expected.size() / 2);
        EXPECT_EQ(changed, expected) << "the file stays, changed";
        EXPECT_EQ(fs::exists(dir / "OTHER.TXT"), std::string(c.command) != "m");
        EXPECT_TRUE(temporaries_in(dir).empty());
    }
}

// The Part's rule stays: m deletes a file whose member is at least as new, but only while the
// file is what it was when collected.
TEST(ChangingFiles, MoveDeletesAFileNotNewerThanItsMemberOnlyWhileItIsUnchanged) {
    auto dir = scratch_directory("move-unchanged");
    write_file(dir / "KEPT.TXT", "kept\n", newer);
    write_file(dir / "SAME.TXT", "same\n", newer);
    ASSERT_EQ(run_zok({.args = {"a", "arc", "KEPT.TXT", "SAME.TXT"}, .cwd = dir}).status, 0);
    write_file(dir / "KEPT.TXT", "kept\n", older);
    write_file(dir / "SAME.TXT", "same\n", older);
    write_file(dir / "NEW.TXT", log_text(), newer);

    std::map<std::string, std::string> env = changing(dir / "KEPT.TXT", "append", "1");
    env["ZOK_CHANGE_WHEN_READ"] = fs::canonical(dir / "NEW.TXT").string();
    ZokResult r = run_zok({.args = {"m", "arc", "KEPT.TXT", "SAME.TXT", "NEW.TXT"}, .cwd = dir, .env = env});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(skipped_line("KEPT.TXT", "changed while read")), std::string::npos) << r.err;
    EXPECT_EQ(names_in(dir), "KEPT.TXT\nSAME.TXT\nNEW.TXT\n");
    EXPECT_EQ(file_text(dir / "KEPT.TXT"), "kept\na line written while zok read the file\n");
    EXPECT_FALSE(fs::exists(dir / "SAME.TXT"));
    EXPECT_FALSE(fs::exists(dir / "NEW.TXT"));
}

// A pseudo-file's size is not its content: /proc gives 0, /sys a page. It is never stored with
// a size it does not hold; the run goes on with the rest.
TEST(ChangingFiles, APseudoFileIsSkippedNotStoredWithASizeItDoesNotHold) {
    auto dir = scratch_directory("pseudo-files");
    write_file(dir / "SMALL.TXT", "small\n", older);
    std::vector<std::string> pseudo{"/proc/version"};
    if (fs::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
        pseudo.push_back("/sys/kernel/mm/transparent_hugepage/enabled");
    for (const std::string& file : pseudo) {
        SCOPED_TRACE(file);
        fs::remove(dir / "arc.LZH");
        ZokResult r = run_zok({.args = {"a", "arc", "SMALL.TXT", file}, .cwd = dir});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(skipped_line(fs::path(file).filename().string(), "changed while read")), std::string::npos)
            << r.err;
        EXPECT_EQ(names_in(dir), "SMALL.TXT\n");
        EXPECT_EQ(run_zok({.args = {"t", "arc"}, .cwd = dir}).status, 0);
    }
}

}  // namespace
}  // namespace zok::test
