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

// A status of -1 means that the shell did not exit by itself, for example because a signal ended
// it.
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
    // Variables that could change a run are taken out of the environment, and PATH finds the zok
    // under test first. With setsid the script gets a session of its own, without a controlling
    // terminal to fall back on.
    const std::string command = "cd '" + dir.string() + "' && env -u ZOK -u ZOKER -u TMP PATH='" + zok_directory +
                                ":/usr/bin:/bin' setsid sh script.sh </dev/null >script.out 2>script.err";
    int status = std::system(command.c_str());
    // The shell has ended by the time std::system returns, so both output files are complete.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_text(dir / "script.out"), file_text(dir / "script.err")};
}

TEST(Scripts, WhileReadLoopReachesEveryArchiveWhenZokReadsDevNull) {
    auto dir = scratch_directory("while-read");
    for (const char* name : {"one", "two", "three"}) {
        write_file(dir / "src" / (std::string(name) + ".txt"), std::string(name) + "\n");
        ASSERT_EQ(run_zok({.args = {"a", name, "src/", std::string(name) + ".txt"}, .cwd = dir}).status, 0);
    }
    write_file(dir / "list", "one\ntwo\nthree\n");
    // The loop's standard input is the list itself. Without </dev/null zok would inherit it and
    // could swallow the names still to come, ending the loop after the first archive. Status 9
    // tells a failed zok from other errors of the script.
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
    // Standard input is /dev/null here, from run_script. Taken for a list of names it would be an
    // empty one, and the files in src/ would not be added.
    ScriptResult r = run_script(dir, "zok a -rx backup src/\n");
    EXPECT_EQ(r.status, 0) << r.err;
    ScriptResult listed = run_script(dir, "zok v -n backup\n");
    EXPECT_EQ(listed.out, "a.txt\nSUB/b.txt\n") << listed.err;
}

TEST(Scripts, NamesFromAPipeOrAFileAreStillAList) {
    auto dir = scratch_directory("pipe-names");
    write_file(dir / "a.txt", "a\n");
    // No list names this file, so its absence from the archive shows that only the listed names
    // were taken.
    write_file(dir / "b.txt", "b\n");
    write_file(dir / "c.txt", "c\n");
    write_file(dir / "names", "c.txt\n");
    ScriptResult r = run_script(dir,
                                "echo a.txt | zok a arc || exit 9\n"
                                "zok a arc < names || exit 9\n"
                                "zok l -n arc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The first two lines come from the two runs that add, one name each; the last two are the
    // listing.
    EXPECT_EQ(r.out, "a.txt\nc.txt\na.txt\nc.txt\n") << r.err;
}

}  // namespace
}  // namespace zok::test
