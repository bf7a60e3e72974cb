// Nothing a run makes outlives it: what a killed run left is removed by the next run that
// uses the directory, wildcards never take it for an archive, and an update that cannot
// write beside its archive makes nothing anywhere.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// The standard fixes the output of mt19937, so a given n and seed give the same bytes in each run.
// The last line usually overshoots and is cut to reach exactly n.
std::string text(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string out;
    while (out.size() < n) out += "line " + std::to_string(random() % 9000) + " of " + std::to_string(seed) + "\n";
    out.resize(n);
    return out;
}

// Asks without waiting whether the child has ended. True also means that the child has been
// reaped, so the caller must neither wait for it nor signal it afterwards. A death by signal is
// reported as a shell does: SIGKILL, number 9, gives 137.
bool ended(pid_t child, int& status) {
    int raw = 0;
    if (::waitpid(child, &raw, WNOHANG) != child) return false;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
}

// Looks into subdirectories too, because the commands below work in work/ and out/ as well as
// beside the archive.
std::size_t temporaries_below(const fs::path& dir) {
    std::size_t n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.path().filename().string().starts_with("QZTMP)")) ++n;
    return n;
}

struct KilledCommand {
    std::vector<std::string> args;
    // The test makes these again before a round if they are gone.
    std::vector<std::string> inputs;  // files the command takes in (m moves them)
};

// Each round starts a command, kills it once a temporary shows up, counts what it left, then runs
// the same command to its end and expects no temporary to remain.
TEST(Leftovers, KilledRunsLeaveNothingOnceTheNextRunHasBeen) {
    auto dir = scratch_directory("kill-leftovers");
    fs::create_directories(dir / "work");
    fs::create_directories(dir / "out");
    std::vector<std::string> big;
    // Six files of 3 MiB keep a run busy long enough for the kill to land in the middle of it.
    for (unsigned i = 0; i < 6; ++i) {
        big.push_back("BIG" + std::to_string(i) + ".TXT");
        write_file(dir / big.back(), text(3u << 20, i));
    }
    // The archive has to exist before the rounds, since x reads it in the third one.
    ASSERT_EQ(run_zok({.args = {"a", "arc", "BIG*.TXT"}, .cwd = dir}).status, 0);
    const KilledCommand commands[] = {
        {{"a", "-c", "-wwork/", "arc", "BIG*.TXT"}, {}},
        {{"m", "-c", "-wwork/", "arc", "MOVED*.TXT"}, {"MOVED0.TXT", "MOVED1.TXT"}},
        {{"x", "-c", "arc", "out/"}, {}},
    };
    // The seed fixes the sequence of delays, though where in the run a kill lands still depends on
    // the machine.
    std::mt19937 random(25);
    int kills = 0;
    std::size_t left_by_kills = 0;
    std::size_t left_after_next_run = 0;
    for (int round = 0; round < 12; ++round) {
        // Twelve rounds over three commands give each of them four turns.
        const KilledCommand& command = commands[round % 3];
        // A finished m has moved its inputs away, while a killed one may have left them, so only
        // the missing ones are written.
        for (std::size_t i = 0; i < command.inputs.size(); ++i)
            if (!fs::exists(dir / command.inputs[i]))
                write_file(dir / command.inputs[i], text(2u << 20, static_cast<unsigned>(100 + i)));
        pid_t child = start_zok(command.args, dir, dir / "killed.messages");
        // Killed once it has made a temporary, a little later or at once.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        bool done = false;
        // The wait ends when the child has ended, a temporary exists or a minute has passed.
        // Asking for the child first keeps done true if it ended by itself.
        while (!(done = ended(child, status)) && temporaries_below(dir) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // A child that has ended is already reaped, and its process number may belong to another
        // process by now.
        if (!done) {
            // The delay is 0 to 39 ms. The child may finish within it; wait_for then gives its own
            // exit status and the round is not counted as a kill.
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
            ::kill(child, SIGKILL);
            status = wait_for(child);
        }
        if (status == 128 + SIGKILL) ++kills;
        // Counted before the next run, which is the one that clears them away.
        left_by_kills += temporaries_below(dir);

        ZokResult next = run_zok({.args = command.args, .cwd = dir});
        EXPECT_EQ(next.status, 0) << command.args[0] << ": " << next.err;
        std::size_t left = temporaries_below(dir);
        left_after_next_run += left;
        EXPECT_EQ(left, 0u) << command.args[0] << " in round " << round;
    }
    // After the kills and the updates the archive must still pass its own test.
    EXPECT_EQ(run_zok({.args = {"t", "arc"}, .cwd = dir}).status, 0);
    RecordProperty("kills", kills);
    RecordProperty("leftovers_before_next_run", static_cast<int>(left_by_kills));
    RecordProperty("leftovers_after_next_run", static_cast<int>(left_after_next_run));
    std::printf("kills %d, leftovers after the kills %zu, after the next runs %zu\n", kills, left_by_kills,
                left_after_next_run);
    // These two guard the test itself: if few kills landed, or none left a temporary, finding
    // nothing after the next run would prove nothing.
    EXPECT_GE(kills, 6);
    EXPECT_GT(left_by_kills, 0u) << "the kills came while temporaries lived";
}

TEST(Leftovers, WildcardsNeverTakeATemporaryForAnArchive) {
    auto dir = scratch_directory("wildcard-leftover");
    write_file(dir / "A.TXT", "a\n");
    ASSERT_EQ(run_zok({.args = {"a", "arc", "A.TXT"}, .cwd = dir}).status, 0);
    // The copy is a sound archive, so zok could list and extract it without an error. Only the
    // missing name in the output shows that the wildcard passed it over.
    fs::copy_file(dir / "arc.LZH", dir / "QZTMP)K1LLED.LZH");
    ZokResult listed = run_zok({.args = {"l", "*.LZH"}, .cwd = dir});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("Listing of archive : arc.LZH"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find("QZTMP)"), std::string::npos) << listed.out;
    ZokResult extracted = run_zok({.args = {"e", "-m", "*.LZH", "out/"}, .cwd = dir});
    EXPECT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_EQ(extracted.err.find("QZTMP)"), std::string::npos) << extracted.err;
}

// Root ignores permission bits: zok then runs as nobody.
std::vector<std::string> as_unprivileged_user() {
    // The result goes in front of the zok command. An empty list means that zok runs directly, as
    // the user is already unprivileged.
    if (::geteuid() != 0) return {};
    return {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
}

TEST(Leftovers, AnUpdateBesideAnArchiveItCannotWriteMakesNothing) {
    auto dir = scratch_directory("read-only-directory");
    fs::permissions(dir, fs::perms::all);
    fs::create_directories(dir / "here");
    fs::create_directories(dir / "ro");
    write_file(dir / "here" / "NEW.TXT", "new\n");
    write_file(dir / "ro" / "OLD.TXT", "old\n");
    ASSERT_EQ(run_zok({.args = {"a", "arc", "OLD.TXT"}, .cwd = dir / "ro"}).status, 0);
    const std::string before = file_text(dir / "ro" / "arc.LZH");
    if (::geteuid() == 0) {
        // zok without root rights must be able to write in here/. Otherwise finding nothing new
        // there would show only that it could not, not that it did not try.
        ASSERT_EQ(::chown((dir / "here").c_str(), 65534, 65534), 0);
    }
    // Reading and searching stay allowed, so zok can open the old archive but cannot create a file
    // beside it.
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The first archive exists and would be updated, the second would be new. Both must end with
    // the same message, which names the archive and not a temporary.
    for (const char* archive : {"../ro/arc", "../ro/new"}) {
        SCOPED_TRACE(archive);
        pid_t child = start_zok({"a", archive, "NEW.TXT"}, dir / "here", dir / "messages", as_unprivileged_user());
        EXPECT_EQ(wait_for(child), 2);
        std::string expected = std::string("\nCan't create file : '") + archive + ".LZH'\n";
        EXPECT_EQ(file_text(dir / "messages"), expected);
        std::vector<std::string> here;
        for (const auto& entry : fs::directory_iterator(dir / "here")) here.push_back(entry.path().filename());
        EXPECT_EQ(here, std::vector<std::string>{"NEW.TXT"}) << "nothing is made in the current directory";
    }
    EXPECT_EQ(file_text(dir / "ro" / "arc.LZH"), before);
    EXPECT_FALSE(fs::exists(dir / "ro" / "new.LZH"));
    // Without write permission a user other than root could not delete the files in ro/ later.
    fs::permissions(dir / "ro", fs::perms::owner_all);
}

}  // namespace
}  // namespace zok::test
