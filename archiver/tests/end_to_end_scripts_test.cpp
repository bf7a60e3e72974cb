// zok as scripts, cron jobs and CI logs meet it: through a real shell, with standard input,
// output and error redirected as such a caller redirects them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

struct ScriptResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `script` with /bin/sh in `dir`, zok on its PATH, standard input /dev/null (as cron
// gives) unless the script redirects it, and no terminal.
ScriptResult run_script(const fs::path& dir, const std::string& script) {
    write_file(dir / "script.sh", script);
    const std::string zok_directory = fs::path(ZOK_BINARY).parent_path();
    const std::string command = "cd '" + dir.string() + "' && env -u ZOK -u ZOKER -u TMP PATH='" + zok_directory +
                                ":/usr/bin:/bin' setsid sh script.sh </dev/null >script.out 2>script.err";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_text(dir / "script.out"), file_text(dir / "script.err")};
}

TEST(Scripts, WhileReadLoopReachesEveryArchiveWhenZokReadsDevNull) {
    auto dir = scratch_directory("while-read");
    for (const char* name : {"one", "two", "three"}) {
        write_file(dir / "src" / (std::string(name) + ".txt"), std::string(name) + "\n");
        ASSERT_EQ(run_zok({.args = {"a", name, "src/", std::string(name) + ".txt"}, .cwd = dir}).status, 0);
    }
    write_file(dir / "list", "one\ntwo\nthree\n");
    ScriptResult r = run_script(dir,
                                "while read -r arc; do\n"
                                "  zok x \"$arc\" out/ </dev/null || exit 9\n"
                                "done < list\n");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* name : {"one", "two", "three"})
        EXPECT_EQ(file_text(dir / "out" / (std::string(name) + ".txt")), std::string(name) + "\n") << r.err;
}

TEST(Scripts, DevNullFromCronIsNoListOfNames) {
    auto dir = scratch_directory("cron");
    write_file(dir / "src" / "a.txt", "a\n");
    write_file(dir / "src" / "sub" / "b.txt", "b\n");
    ScriptResult r = run_script(dir, "zok a -rx backup src/\n");
    EXPECT_EQ(r.status, 0) << r.err;
    ScriptResult listed = run_script(dir, "zok v -n backup\n");
    EXPECT_EQ(listed.out, "a.txt\nSUB/b.txt\n") << listed.err;
}

TEST(Scripts, NamesFromAPipeOrAFileAreStillAList) {
    auto dir = scratch_directory("pipe-names");
    write_file(dir / "a.txt", "a\n");
    write_file(dir / "b.txt", "b\n");
    write_file(dir / "c.txt", "c\n");
    write_file(dir / "names", "c.txt\n");
    ScriptResult r = run_script(dir,
                                "echo a.txt | zok a arc || exit 9\n"
                                "zok a arc < names || exit 9\n"
                                "zok l -n arc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "a.txt\nc.txt\na.txt\nc.txt\n") << r.err;
}

TEST(Scripts, ALoggedRunHoldsOneLinePerItemAndNoCarriageReturn) {
    auto dir = scratch_directory("log");
    write_file(dir / "a.txt", std::string(30000, 'a'));
    write_file(dir / "b.txt", "b\n");
    ScriptResult r = run_script(dir,
                                "zok a arc a.txt b.txt 2>log || exit 9\n"
                                "zok t arc 2>>log || exit 9\n"
                                "zok x arc out/ 2>>log || exit 9\n"
                                "zok x arc out/ 2>>log\n");
    EXPECT_EQ(r.status, 0) << file_text(dir / "log");
    const std::string log = file_text(dir / "log");
    EXPECT_EQ(log.find('\r'), std::string::npos) << log;
    for (const char* line : {"\n==>   0% a.txt\n", "\n==> 100% b.txt\n", "\nTest OK  a.txt\n", "\nTest OK  b.txt\n",
                             "\nMelted   a.txt\n", "\nSkipped  b.txt        : newer or same file exists.\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
    EXPECT_EQ(log.find(".."), std::string::npos) << "no indicator marks: " << log;
}

TEST(Scripts, PrintGivesTheMemberAloneToAPipe) {
    auto dir = scratch_directory("print-pipe");
    std::string bytes;
    for (int i = 0; i < 70000; ++i) bytes += static_cast<char>((i * 7919) >> 3);
    write_file(dir / "f.bin", bytes);
    ScriptResult r = run_script(dir,
                                "zok a arc f.bin 2>/dev/null || exit 9\n"
                                "zok p arc f.bin | cmp - f.bin\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST(Scripts, UnknownSwitchesAndValuesOutOfRangeAreSaid) {
    auto dir = scratch_directory("switches");
    write_file(dir / "x.txt", "x\n");
    ZokResult r = run_zok({.args = {"a", "-q", "-h7", "-p2", "-r+", "-zexe", "arc", "x.txt"}, .cwd = dir});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("WARNING: Unknown switch 'q' in '-q': it and the rest of the word are ignored.\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("WARNING: Switch 'h' takes 0, 1, 2, not '7'.\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("WARNING: Switch 'p' takes 0, 1, not '2'.\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Switch 'r'"), std::string::npos) << "+ is a value of every switch: " << r.err;
    EXPECT_EQ(r.err.find("Switch 'z'"), std::string::npos) << "z takes an extension: " << r.err;
}

}  // namespace
}  // namespace zok::test
