/*
 * Checks that an archive survives killed and simultaneous updates. The kill test keeps a model of
 * the archive, its member names and their contents, and in each round starts one operation, kills
 * it at a random moment and requires the old or the new state. It then completes the operation
 * where needed, so the next round starts from a known state. The concurrency tests start two runs
 * at once, on separate archives and on the same one, and check the members afterwards. Both kinds
 * also require that finished runs leave no temporary files.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <utime.h>

#include <cctype>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

// Being a set, the result says nothing about the order of the members or about a name listed
// twice.
Names members_of(const fs::path& dir, const std::string& archive) {
    std::istringstream lines(run_zok({.args = {"l", "-n", archive}, .cwd = dir}).out);
    Names names;
    for (std::string line; std::getline(lines, line);) names.insert(line);
    return names;
}

// The same size and seed give the same text again, so expected contents can be made anew instead
// of read back. The seed is written into each line, so texts of different rounds differ.
std::string text(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string out;
    while (out.size() < n)
        out += "line " + std::to_string(random() % 5000) + " of text number " + std::to_string(seed) + "\n";
    out.resize(n);
    return out;
}

// The file reads as zeros throughout but takes hardly any room on disk.
void sparse_file(const fs::path& path, std::uintmax_t size) {
    write_file(path, "");
    fs::resize_file(path, size);
}

constexpr std::time_t first_time = 1700000000;

void set_time(const fs::path& path, std::time_t time) {
    utimbuf times{time, time};
    ::utime(path.c_str(), &times);
}

// Removes what a killed run had to leave behind; anything else left over is a fault.
void clear_temporaries(const fs::path& dir) {
    // SIGKILL cannot be caught, so a killed run has no chance to remove these itself.
    for (const std::string& name : temporaries_in(dir)) fs::remove(dir / name);
}

// One round's work: after and contents start as copies of the present state and are changed as the
// command should change it. Extraction leaves them as they are.
struct Operation {
    char command;
    std::vector<std::string> args;
    Names after;                                  // the members once it has run
    std::map<std::string, std::string> contents;  // every member's data once it has run
    std::string moved_file;                       // m: the file that goes into the archive
};

TEST(KillSafety, EveryKilledUpdateLeavesTheOldOrTheNewArchive) {
    auto dir = scratch_directory("kill");
    constexpr std::uintmax_t big_size = 24u << 20;
    sparse_file(dir / "BIG.BIN", big_size);
    write_file(dir / "U.TXT", text(1 << 20, 0));
    set_time(dir / "U.TXT", first_time);
    ASSERT_EQ(run_zok({.args = {"a", "-z", "arc", "BIG.BIN"}, .cwd = dir}).status, 0);
    ASSERT_EQ(run_zok({.args = {"a", "arc", "U.TXT"}, .cwd = dir}).status, 0);
    fs::remove(dir / "BIG.BIN");
    Names members{"BIG.BIN", "U.TXT"};
    std::map<std::string, std::string> contents{{"BIG.BIN", std::string(big_size, '\0')}, {"U.TXT", text(1 << 20, 0)}};
    std::vector<std::string> added;

    std::mt19937 random(12);
    // How long a full run of each command takes, first a guess and later the time measured last.
    // The moment of the kill is drawn from this span.
    std::map<char, double> seconds_taken{{'a', 0.5}, {'u', 0.5}, {'m', 0.5}, {'d', 0.5}, {'e', 0.5}};
    int kills = 0;
    // Rounds in which zok finishes before the kill do not count, so the limit of 200 keeps the
    // loop from going on forever. Rounds start at 1 because seed 0 made the first U.TXT.
    for (unsigned round = 1; kills < 52 && round < 200; ++round) {
        // The commands take turns: round 1 is u, 2 is m, 3 is d, 4 is e and 5 is a.
        Operation op{"aumde" [round % 5], {}, members, contents, {}};
        std::string name;
        switch (op.command) {
        case 'a':
        case 'm':
            // The round makes the name unique, as in M2.TXT or A5.TXT.
            name = std::string(1, static_cast<char>(std::toupper(op.command))) + std::to_string(round) + ".TXT";
            write_file(dir / name, text(1 << 19, round));
            op.args = {std::string(1, op.command), "arc", name};
            op.after.insert(name);
            op.contents[name] = text(1 << 19, round);
            if (op.command == 'm') op.moved_file = name;
            break;
        case 'u': {
            write_file(dir / "U.TXT", text(1 << 20, round));
            // Each round's file is newer by at least two seconds, the step of DOS times, so that u
            // sees it as changed: round 1 gives 1700000002, round 6 gives 1700000012.
            set_time(dir / "U.TXT", first_time + 2 * round);
            op.args = {"u", "arc", "U.TXT"};
            op.contents["U.TXT"] = text(1 << 20, round);
            break;
        }
        case 'd':
            // There is something to delete from round 3 on, since M2.TXT went in before. Later
            // each five rounds add two files and delete one.
            if (added.empty()) continue;
            op.args = {"d", "arc", added.front()};
            op.after.erase(added.front());
            op.contents.erase(added.front());
            break;
        default:
            // What lies in out/ afterwards must come from this round alone.
            fs::remove_all(dir / "out");
            op.args = {"e", "-c", "-m", "arc", "out/", "*.*"};
        }

        auto started = std::chrono::steady_clock::now();
        pid_t child = start_zok(op.args, dir, dir / "run.messages");
        std::uniform_real_distribution<double> moment(0.0, seconds_taken[op.command]);
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        ::kill(child, SIGKILL);
        // The child is reaped here and not before, so the kill cannot hit a stranger that got its
        // process number, even when zok had already ended.
        int status = wait_for(child);
        // A run ended by signal 9 is reported as 137; a run that was faster than the kill must
        // have succeeded.
        bool killed = status == 128 + SIGKILL;
        std::string what = std::string(1, op.command) + " in round " + std::to_string(round);
        if (killed) {
            ++kills;
        } else {
            EXPECT_EQ(status, 0) << what;
        }

        // Done before the run is repeated, so that the later check for temporaries sees only what
        // the repeated run left.
        clear_temporaries(dir);
        if (op.command == 'e' && fs::exists(dir / "out")) clear_temporaries(dir / "out");
        ZokResult test = run_zok({.args = {"t", "arc"}, .cwd = dir});
        ASSERT_EQ(test.status, 0) << what << ": " << test.err;
        Names now = members_of(dir, "arc");
        // For u and e both sets are equal and tell nothing; t shows that the data is sound, and a
        // later e compares the contents.
        ASSERT_TRUE(now == members || now == op.after) << what;
        if (op.command == 'e' && fs::exists(dir / "out")) {
            for (const auto& entry : fs::directory_iterator(dir / "out"))
                EXPECT_TRUE(file_text(entry.path()) == contents[entry.path().filename().string()])
                    << what << ": " << entry.path().filename() << " is whole or absent";
        }

        // Adding, updating and extracting can be repeated at will. A deletion can be repeated only
        // while its member is still there, and a move only while its file is. A move killed
        // between the new archive and the removal of the file has both, and running it again must
        // finish the job.
        bool rerun = op.command == 'a' || op.command == 'u' || op.command == 'e' || now == members ||
                     (!op.moved_file.empty() && fs::exists(dir / op.moved_file));
        if (rerun) {
            auto again = std::chrono::steady_clock::now();
            ZokResult r = run_zok({.args = op.args, .cwd = dir});
            ASSERT_EQ(r.status, 0) << what << " run again: " << r.err;
            // Only full runs are measured; the time of a killed one would shrink the span from
            // round to round.
            seconds_taken[op.command] = std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count();
        } else if (!killed) {
            seconds_taken[op.command] =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        }
        // Whichever state the kill left, the operation is complete from here on.
        ASSERT_EQ(members_of(dir, "arc"), op.after) << what;
        EXPECT_TRUE(temporaries_in(dir).empty()) << what;
        if (!op.moved_file.empty()) {
            EXPECT_FALSE(fs::exists(dir / op.moved_file)) << what;
        }
        if (op.command == 'e') {
            for (const std::string& member : op.after)
                EXPECT_TRUE(file_text(dir / "out" / member) == op.contents[member]) << what << ": " << member;
            EXPECT_TRUE(temporaries_in(dir / "out").empty()) << what;
        }
        // The list works as a queue: new names go to the back and deletions take the front, the
        // same entry that op.args named.
        if (op.command == 'a' || op.command == 'm') added.push_back(name);
        if (op.command == 'd') added.erase(added.begin());
        members = op.after;
        contents = op.contents;
    }
    // Fails when the limit on rounds was reached with too few kills for the test to mean much.
    EXPECT_GE(kills, 50);
    EXPECT_EQ(run_zok({.args = {"t", "arc"}, .cwd = dir}).status, 0);
}

TEST(Concurrency, TwoArchivesInOneDirectory) {
    auto dir = scratch_directory("two-archives");
    write_file(dir / "R1.TXT", text(1 << 20, 1));
    write_file(dir / "R2.TXT", text(1 << 20, 2));
    write_file(dir / "R3.BIN", text(4 << 20, 3));
    write_file(dir / "NEW.TXT", text(1 << 20, 4));
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(run_zok({.args = {"a", "A1", "R1.TXT", "R2.TXT"}, .cwd = dir}).status, 0);
        ASSERT_EQ(run_zok({.args = {"a", "A2", "R1.TXT", "R3.BIN"}, .cwd = dir}).status, 0);
        // Both runs rewrite an archive in the same directory at the same time, so their temporary
        // files must not get in each other's way.
        pid_t add = start_zok({"a", "A1.LZH", "NEW.TXT"}, dir, dir / "add.messages");
        pid_t remove = start_zok({"d", "A2.LZH", "R3.BIN"}, dir, dir / "delete.messages");
        EXPECT_EQ(wait_for(add), 0) << file_text(dir / "add.messages");
        EXPECT_EQ(wait_for(remove), 0) << file_text(dir / "delete.messages");
        EXPECT_EQ(members_of(dir, "A1"), (Names{"NEW.TXT", "R1.TXT", "R2.TXT"}));
        EXPECT_EQ(members_of(dir, "A2"), (Names{"R1.TXT"}));
        for (const char* archive : {"A1", "A2"}) EXPECT_EQ(run_zok({.args = {"t", archive}, .cwd = dir}).status, 0);
        EXPECT_TRUE(temporaries_in(dir).empty());
        // The next round creates both archives anew.
        fs::remove(dir / "A1.LZH");
        fs::remove(dir / "A2.LZH");
    }
}

TEST(Concurrency, TwoRunsOnOneArchiveTakeTurns) {
    auto dir = scratch_directory("one-archive");
    // 12 MiB keep the first run busy while the second, with only 64 KiB to add, starts and meets
    // it.
    write_file(dir / "FIRST.TXT", text(12 << 20, 5));
    write_file(dir / "SECOND.TXT", text(1 << 16, 6));
    write_file(dir / "OLD.TXT", "old");
    ASSERT_EQ(run_zok({.args = {"a", "arc", "OLD.TXT"}, .cwd = dir}).status, 0);

    pid_t first = start_zok({"a", "arc", "FIRST.TXT"}, dir, dir / "first.messages");
    // Ends the wait below even if the title never comes, for instance because the first run
    // failed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The title comes once the first run holds the archive.
    while (file_text(dir / "first.messages").find("Updating archive") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pid_t second = start_zok({"a", "arc", "SECOND.TXT"}, dir, dir / "second.messages");
    EXPECT_EQ(wait_for(first), 0) << file_text(dir / "first.messages");
    EXPECT_EQ(wait_for(second), 0) << file_text(dir / "second.messages");
    // Without this message the runs might simply have followed one another, and the test would
    // show nothing about waiting.
    EXPECT_NE(file_text(dir / "second.messages").find("Waiting for another run to finish with 'arc.LZH' ...\n"),
              std::string::npos)
        << file_text(dir / "second.messages");
    // Had the second run worked from the archive as it was before the first finished, FIRST.TXT
    // would be lost.
    EXPECT_EQ(members_of(dir, "arc"), (Names{"FIRST.TXT", "OLD.TXT", "SECOND.TXT"}));
    EXPECT_EQ(run_zok({.args = {"t", "arc"}, .cwd = dir}).status, 0);
    EXPECT_TRUE(temporaries_in(dir).empty());
}

}  // namespace
}  // namespace zok::test
