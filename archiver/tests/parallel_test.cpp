/*
 * Runs the same zok command with different values of ZOK_WORKERS and demands the same status,
 * messages, archive bytes and files. one_and_many gives each run its own copy of a source tree, so
 * neither sees the other's output, and expect_same compares the outcomes. The input comes from
 * seeded generators, which makes it the same on each run of the tests. Further tests send a break,
 * limit threads or disk space, or damage the archive, and look for temporary or partly written
 * files left behind.
 */
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "format_support.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// Strings together words picked by a seeded generator, which compresses well; the same size and
// seed give the same text. The last word is cut to reach the exact size, and size 0 gives an empty
// string.
std::string text_of(std::size_t size, unsigned seed) {
    static const char* const words[] = {"the ", "archive ", "member ", "window ", "of ", "and ", "zok ", "tree "};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < size) s += words[rng() % 8];
    s.resize(size);
    return s;
}

// Each byte is the low eight bits of a random number, so there is nothing for compression to find.
std::string noise_of(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// Many files of mixed sizes: empty, tiny, compressible, incompressible (stored), large.
void put_corpus(const fs::path& dir, unsigned seed) {
    fs::create_directories(dir / "SUB");
    // 8191, 8192 and 8193 sit on both sides of an 8 KiB block edge, and 0 gives an empty member.
    const std::size_t sizes[] = {0, 1, 7, 300, 4096, 8191, 8192, 8193, 20000, 70000, 250000};
    // Numbers the files by size, T0.TXT to T10.TXT. Later tests name some of them: T9.TXT is the
    // one of 70000 bytes and T10.TXT that of 250000, so reordering `sizes` changes those tests
    // too.
    unsigned n = 0;
    for (std::size_t size : sizes) {
        write_file(dir / ("T" + std::to_string(n) + ".TXT"), text_of(size, seed + n));
        write_file(dir / "SUB" / ("N" + std::to_string(n) + ".BIN"), noise_of(size / 3, seed + n));
        ++n;
    }
    write_file(dir / "BIG.TXT", text_of(1500000, seed));
    write_file(dir / "KEEP.LZH", text_of(5000, seed));  // stored by its extension with -z2
}

// Gives the paths relative to dir as a sorted set, so the order in which the file system lists
// them does not matter. Directories are included, which is why callers that read the contents test
// for regular files first.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().lexically_relative(dir).string());
    return names;
}

// What one run leaves: its status and output, the bytes of ARC.LZH afterwards, and its directory,
// which stays on disk so that the files in it can be compared.
struct Runs {
    ZokResult result;
    std::string archive;
    fs::path dir;
};

// A fresh copy of `source`, file times and all.
fs::path copy_of(const fs::path& source, const std::string& name) {
    auto dir = scratch_directory(name);
    // Clears the place so that the copy holds what `source` holds and nothing else.
    fs::remove_all(dir);
    fs::copy(source, dir, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    // fs::copy gives the new files the current time. Times are stored with the members and matter
    // when members are updated, so without this the two runs would start from different input.
    for (const auto& e : fs::recursive_directory_iterator(source))
        fs::last_write_time(dir / e.path().lexically_relative(source), fs::last_write_time(e.path()));
    return dir;
}

// The same command with one worker and with several, each on a fresh copy of `source`.
std::pair<Runs, Runs> one_and_many(const fs::path& source, const std::string& name,
                                   const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) {
    std::pair<Runs, Runs> runs;
    for (const char* workers : {"1", "4"}) {
        auto dir = copy_of(source, name + "_" + workers);
        Runs& r = workers[0] == '1' ? runs.first : runs.second;
        // env is the function's own copy, so this entry can be set anew for each run while the
        // caller's other entries apply to both.
        env["ZOK_WORKERS"] = workers;
        r.result = run_zok({.args = args, .cwd = dir, .env = env});
        r.archive = file_text(dir / "ARC.LZH");
        r.dir = dir;
    }
    return runs;
}

// Requires the single-worker run to end with status 0, so it suits only commands that are meant to
// succeed. The archives are compared with EXPECT_TRUE because EXPECT_EQ would print their bytes on
// a mismatch.
void expect_same(const std::pair<Runs, Runs>& runs) {
    EXPECT_EQ(runs.first.result.status, 0) << runs.first.result.err;
    EXPECT_EQ(runs.second.result.status, runs.first.result.status);
    EXPECT_EQ(runs.second.result.err, runs.first.result.err) << "progress lines in member order";
    EXPECT_EQ(runs.second.result.out, runs.first.result.out);
    EXPECT_TRUE(runs.second.archive == runs.first.archive) << "archives differ";
    EXPECT_EQ(names_in(runs.second.dir), names_in(runs.first.dir)) << "no temporary file left";
}

TEST(Parallel, OneWorkerAndManyWriteTheSameArchive) {
    auto source = scratch_directory("parallel_source");
    put_corpus(source, 1);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"a", "-r", "-x", "ARC"}, {"a", "-r", "-x", "-z2", "ARC"}, {"a", "-o", "ARC", "*.TXT"}}) {
        SCOPED_TRACE(args[1]);
        auto runs = one_and_many(source, "parallel_new", args);
        expect_same(runs);
        // Guards against two runs agreeing on an almost empty archive.
        EXPECT_GT(runs.first.archive.size(), 200000u);
    }

    // Replacing members in the loop (in the archive's order, not the order collected) and
    // adding new files after it.
    ASSERT_EQ(run_zok({.args = {"a", "ARC", "T9.TXT", "T1*.TXT", "T3.TXT", "T6.TXT"}, .cwd = source}).status, 0);
    for (const char* name : {"T3.TXT", "T9.TXT"}) {
        // Both files get a new size and content; the character after the T serves as the seed, so
        // they differ from each other too.
        write_file(source / name, text_of(90000, name[1]));
        // An hour past the archive's own time makes these files newer than their members by more
        // than any rounding of times could hide.
        fs::last_write_time(source / name, fs::last_write_time(source / "ARC.LZH") + std::chrono::hours(1));
    }
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"a", "-r", "-x", "ARC"}, {"u", "-r", "-x", "ARC"}, {"f", "ARC"}, {"f", "-c", "ARC"}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        expect_same(one_and_many(source, "parallel_update", args));
    }
}

TEST(Parallel, TestingWithOneWorkerAndManyTellsTheSame) {
    auto dir = scratch_directory("parallel_test");
    put_corpus(dir, 2);
    ASSERT_EQ(run_zok({.args = {"a", "-r", "-x", "ARC"}, .cwd = dir}).status, 0);
    std::string archive = file_text(dir / "ARC.LZH");
    // A flipped byte inside BIG.TXT's data: a CRC error among members that are fine.
    std::size_t big = archive.find("BIG.TXT");
    // The offset is used as an index next, so a missing name has to end the test here.
    ASSERT_NE(big, std::string::npos);
    // The first "BIG.TXT" is the name in the member's header, and 5000 bytes further on lies its
    // packed data. Changing one bit in place keeps the length, so the members after it are still
    // found.
    archive[big + 5000] = static_cast<char>(archive[big + 5000] ^ 0x10);
    write_file(dir / "BAD.LZH", archive);
    for (const char* name : {"ARC", "BAD"}) {
        ZokResult one = run_zok({.args = {"t", "-m", name}, .cwd = dir, .env = {{"ZOK_WORKERS", "1"}}});
        ZokResult many = run_zok({.args = {"t", "-m", name}, .cwd = dir, .env = {{"ZOK_WORKERS", "4"}}});
        // The first letter tells the archives apart: ARC has to pass with 0, BAD has to report its
        // CRC error with 1.
        EXPECT_EQ(one.status, name[0] == 'A' ? 0 : 1) << one.err;
        EXPECT_EQ(many.status, one.status);
        EXPECT_EQ(many.err, one.err);
    }
}

TEST(Parallel, ExtractingWithOneWorkerAndManyGivesTheSameFiles) {
    auto source = scratch_directory("parallel_extract");
    put_corpus(source / "in", 3);
    ASSERT_EQ(run_zok({.args = {"a", "-r", "-x", "../ARC", "*.*"}, .cwd = source / "in"}).status, 0);
    // The input is removed so that the copies made for the runs hold only the archive and `out`.
    fs::remove_all(source / "in");
    fs::create_directories(source / "out");
    // A target that exists already brings the handling of existing files into the comparison.
    write_file(source / "out" / "T2.TXT", "there already");
    for (const auto& args : std::vector<std::vector<std::string>>{{"e", "ARC", "out/"}, {"x", "ARC", "out/"}}) {
        SCOPED_TRACE(args[0]);
        auto runs = one_and_many(source, "parallel_extracted", args);
        expect_same(runs);
        EXPECT_EQ(names_in(runs.second.dir / "out"), names_in(runs.first.dir / "out"));
        for (const std::string& name : names_in(runs.first.dir / "out")) {
            // names_in lists SUB as well, and a directory has no text to compare.
            if (!fs::is_regular_file(runs.first.dir / "out" / name)) continue;
            EXPECT_TRUE(file_text(runs.second.dir / "out" / name) == file_text(runs.first.dir / "out" / name)) << name;
        }
    }
}

// Two members with the one target: a worker restores the second for the place planned, which
// an overwrite keeps and a numbered extension leaves, the new name's mode and all.
TEST(Parallel, AMemberWhoseTargetAnEarlierOneTookComesOutAsWithOneWorker) {
    auto source = scratch_directory("parallel_same_target");
    write_file(source / "in" / "A" / "RUN.EXE", text_of(100000, 7), 700000000);
    write_file(source / "in" / "B" / "RUN.EXE", text_of(100000, 8), 800000000);
    ASSERT_EQ(run_zok({.args = {"a", "-r", "-x", "../ARC", "*.*"}, .cwd = source / "in"}).status, 0);
    fs::remove_all(source / "in");
    fs::create_directories(source / "out");
    for (const char* overwrite : {"-m1", "-m2"}) {
        SCOPED_TRACE(overwrite);
        auto runs =
            one_and_many(source, std::string("parallel_same_target") + overwrite, {"e", overwrite, "ARC", "out/"});
        expect_same(runs);
        const std::set<std::string> names = names_in(runs.first.dir / "out");
        // The third character is the digit of the switch. With -m1 the second RUN.EXE overwrites
        // the first and one file remains; with -m2 it gets a numbered extension and there are two.
        EXPECT_EQ(names.size(), overwrite[2] == '1' ? 1u : 2u);
        for (const std::string& name : names) {
            const fs::path one = runs.first.dir / "out" / name;
            const fs::path many = runs.second.dir / "out" / name;
            EXPECT_TRUE(file_text(many) == file_text(one)) << name;
            EXPECT_EQ(fs::status(many).permissions(), fs::status(one).permissions()) << name;
        }
    }
}

// A worker that cannot be started (a thread, process or address-space limit) leaves the work
// to those that could, down to the one thread: the same archive and files, status 0.
TEST(Parallel, ThreadsThatCannotStartLeaveTheWorkToTheOthers) {
    auto source = scratch_directory("parallel_threads");
    put_corpus(source / "in", 5);
    ASSERT_EQ(run_zok({.args = {"a", "-r", "-x", "../ARC", "*.*"}, .cwd = source / "in"}).status, 0);
    for (const char* allowed : {"0", "2"}) {
        SCOPED_TRACE(std::string("threads allowed: ") + allowed);
        // LD_PRELOAD separates its entries at blanks and colons, hence a path from
        // plain_path_copy. The ASAN option is needed because the sanitizer otherwise refuses to
        // start when another library is loaded ahead of its runtime.
        const std::map<std::string, std::string> env{{"LD_PRELOAD", plain_path_copy(THREAD_LIMIT_SHIM)},
                                                     {"ZOK_THREADS_ALLOWED", allowed},
                                                     {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
        auto added =
            one_and_many(source / "in", std::string("parallel_threads_add_") + allowed, {"a", "-r", "-x", "ARC"}, env);
        expect_same(added);
        // expect_same only sets the two limited runs against each other; this ties them to the
        // archive made above with no limit on threads.
        EXPECT_TRUE(added.second.archive == file_text(source / "ARC.LZH")) << "archives differ";
        auto extracted = one_and_many(source, std::string("parallel_threads_x_") + allowed, {"x", "ARC", "out/"}, env);
        expect_same(extracted);
        for (const std::string& name : names_in(source / "in")) {
            if (!fs::is_regular_file(source / "in" / name)) continue;
            EXPECT_TRUE(file_text(extracted.second.dir / "out" / name) == file_text(source / "in" / name)) << name;
        }
    }
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's shadow memory needs more address space than any limit leaves
    // A real limit: every thread's stack (as large as the stack limit) exceeds the address
    // space, while the main thread's grows only as it is used.
    auto limited = copy_of(source / "in", "parallel_threads_limited");
    // The messages go to a directory of their own, since with -r a file of messages in `limited`
    // would be added to the archive.
    const fs::path messages = scratch_directory("parallel_threads_messages") / "messages";
    // The stack limit is 4 GiB and the address space 3 GiB, so no thread with a stack of the full
    // limit can be mapped.
    pid_t zok = start_zok({"a", "-r", "-x", "ARC"}, limited, messages,
                          {"env", "ZOK_WORKERS=4", "prlimit", "--stack=4294967296", "--as=3221225472", "--"});
    EXPECT_EQ(wait_for(zok), 0) << file_text(messages);
    EXPECT_TRUE(file_text(limited / "ARC.LZH") == file_text(source / "ARC.LZH")) << "archives differ";
#endif
}

// Members that do not all fit: workers restoring them at once must not take the room that
// one thread, going member by member, would have given to the first of them.
TEST(Parallel, ExtractingOntoAFullDiskSkipsWhatOneWorkerSkips) {
    auto source = scratch_directory("parallel_full");
    put_corpus(source / "in", 4);
    // The disk has 320 KiB, or 327680 bytes. A.TXT and B.TXT need 380000 together, so B.TXT cannot
    // follow A.TXT, while A.TXT, C.TXT and the 70000 bytes of T9.TXT come to 320000. In pages of 4
    // KiB these three take 47 + 15 + 18, exactly the 80 there are.
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
        write_file(source / "in" / name, text_of(name[0] == 'C' ? 60000 : 190000, name[0]));
    ASSERT_EQ(run_zok({.args = {"a", "../ARC", "A.TXT", "B.TXT", "C.TXT", "T9.TXT"}, .cwd = source / "in"}).status, 0);
    std::map<std::string, ZokResult> results;
    std::map<std::string, std::set<std::string>> extracted;
    for (const char* workers : {"1", "4"}) {
        auto out = source / ("out" + std::string(workers));
        fs::create_directories(out);
        // The mount is tried only as root. GTEST_SKIP returns from the test, so nothing below runs
        // without the small file system.
        if (::geteuid() != 0 ||
            std::system(("mount -t tmpfs -o size=320k tmpfs " + out.string() + " 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "needs root to mount a small file system";
        results[workers] =
            run_zok({.args = {"e", "-m", "ARC", out.string() + "/"}, .cwd = source, .env = {{"ZOK_WORKERS", workers}}});
        // The names have to be read before the unmount, because the files on a tmpfs vanish with
        // it.
        extracted[workers] = names_in(out);
        EXPECT_EQ(std::system(("umount " + out.string()).c_str()), 0);
    }
    // Proves that the single-worker run did fill the disk; without this the comparisons below
    // could pass on two runs that met no shortage.
    EXPECT_NE(results["1"].err.find("B.TXT        : disk full"), std::string::npos) << results["1"].err;
    EXPECT_EQ(results["4"].err, results["1"].err);
    EXPECT_EQ(results["4"].status, results["1"].status);
    EXPECT_EQ(extracted["4"], extracted["1"]) << "no temporary file left";
}

TEST(Parallel, BreakDuringAParallelAddLeavesTheOldArchiveAndNoTemporaryFile) {
    auto dir = scratch_directory("parallel_break");
    auto work = scratch_directory("parallel_break_work");
    for (int i = 0; i < 6; ++i) write_file(dir / ("F" + std::to_string(i) + ".TXT"), text_of(3000000, 10 + i));
    write_file(dir / "OLD.TXT", "old member\n");
    ASSERT_EQ(run_zok({.args = {"a", "ARC", "OLD.TXT"}, .cwd = dir}).status, 0);
    const std::string old_archive = file_text(dir / "ARC.LZH");
    // Taken before the run, so that any name added or lost in the archive's directory shows up
    // afterwards.
    const auto before = names_in(dir);

    // SIGINT is sent once "Freezing" has appeared, with 18 MB of input to work through. TMP points
    // to a separate directory, so that it and the archive's own can both be checked for leftovers.
    ZokResult r = run_zok({.args = {"a", "-w", "ARC", "F*.TXT"},
                           .cwd = dir,
                           .env = {{"ZOK_WORKERS", "3"}, {"TMP", work.string()}},
                           .signal_after_text = SIGINT,
                           .signal_text = "Freezing",
                           .stderr_on_terminal = true});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("Ctrl-break pressed"), std::string::npos) << r.err;
    EXPECT_EQ(file_text(dir / "ARC.LZH"), old_archive);
    EXPECT_EQ(names_in(dir), before);
    EXPECT_TRUE(names_in(work).empty());
}

// The break comes while zok waits at a question, with members after it restored ahead.
TEST(Parallel, BreakDuringAParallelExtractLeavesNoTemporaryOrPartFile) {
    auto dir = scratch_directory("parallel_break_extract");
    std::map<std::string, std::string> files;
    for (int i = 0; i < 6; ++i) files["F" + std::to_string(i) + ".TXT"] = text_of(3000000, 20 + i);
    for (const auto& [name, text] : files) write_file(dir / name, text);
    ASSERT_EQ(run_zok({.args = {"a", "ARC", "F*.TXT"}, .cwd = dir}).status, 0);
    fs::create_directories(dir / "out");
    write_file(dir / "out" / "F4.TXT", "older\n");
    // Sets the existing file far back in time, so that it is older than the member of that name.
    // This is the file at which zok stops to ask.
    const utimbuf long_ago{1000000000, 1000000000};
    ::utime((dir / "out" / "F4.TXT").c_str(), &long_ago);

    // The signal goes out when zok is blocked in read, that is, while it waits for the answer to
    // its question.
    ZokResult r = run_zok({.args = {"e", "ARC", "out/"},
                           .cwd = dir,
                           .env = {{"ZOK_WORKERS", "3"}},
                           .signal_when_blocked = SIGINT,
                           .blocked_syscall = SYS_read});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("Overwrite? [Y/N]"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Ctrl-break pressed"), std::string::npos) << r.err;
    EXPECT_EQ(file_text(dir / "out" / "F4.TXT"), "older\n");
    EXPECT_FALSE(fs::exists(dir / "out" / "F5.TXT")) << "put in place past the break";
    for (const std::string& name : names_in(dir / "out")) {
        // Whatever is in `out` must be one of the six members by name; a temporary file fails
        // here. Stopping at this point also keeps files[name] below from adding an empty entry.
        ASSERT_TRUE(files.contains(name)) << "left behind: " << name;
        // F4.TXT rightly still holds its old text, checked above, so it is not compared with the
        // member.
        if (name == "F4.TXT") continue;
        EXPECT_TRUE(file_text(dir / "out" / name) == files[name]) << "partly written: " << name;
    }
}

// The one member of the archive with its packed data cut to half: the decoder runs out of them.
std::string cut_short(const std::string& archive) {
    MemoryArchive source(Bytes(archive.begin(), archive.end()));
    MemberHeader header;
    EXPECT_EQ(read_member_header(source.stream, header, {}), HeaderRead::member);
    // Found from the header as it was read: build_member_header encodes it anew below, and the
    // offset belongs to the original archive.
    auto data = source.bytes.begin() + static_cast<std::ptrdiff_t>(header.data_offset());
    // Halved before the header is rebuilt, so header and data agree on the shorter length. The
    // archive is well formed and the shortage shows only when the member is decoded, since the
    // original size is unchanged.
    header.packed_size /= 2;
    build_member_header(header, {});
    Bytes cut = header_bytes(header);
    cut.insert(cut.end(), data, data + header.packed_size);
    cut.push_back(0);
    return std::string(cut.begin(), cut.end());
}

// One large member: with workers, its decoder and its output run on two threads.
TEST(Parallel, OneLargeMemberComesOutTheSameWithOneWorkerAndMany) {
    auto source = scratch_directory("parallel_one");
    // 4.3 million bytes in all, with a stretch that does not compress between two that do.
    const std::string text = text_of(2500000, 40) + noise_of(300000, 41) + text_of(1500000, 42);
    write_file(source / "BIG.TXT", text);
    ASSERT_EQ(run_zok({.args = {"a", "GOOD", "BIG.TXT"}, .cwd = source}).status, 0);
    fs::remove(source / "BIG.TXT");
    const std::string good = file_text(source / "GOOD.LZH");
    std::string flipped = good;
    // With a single large member the middle of the archive lies in its packed data, so the header
    // stays readable and the length is unchanged.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x01);
    write_file(source / "FLIPPED.LZH", flipped);
    write_file(source / "CUT.LZH", cut_short(good));
    fs::create_directories(source / "out");
    // The runs' own directories, whose names begin so.
    const std::string full = source.string() + "_full_";

    // `says` and `status` are checked on the single-worker run; the other run has to equal that
    // one, so the table needs no second set of values.
    struct Case {
        std::string archive;
        std::vector<std::string> args;
        std::string says;  // in the messages of either run
        int status;
        bool full_disk = false;
    };
    const Case cases[] = {
        {"GOOD", {"e", "-m", "GOOD", "out/"}, "Melted", 0},
        {"GOOD", {"t", "-m", "GOOD"}, "Test OK", 0},
        {"FLIPPED", {"e", "-m", "FLIPPED", "out/"}, "CRC err", 1},
        {"FLIPPED", {"t", "-m", "FLIPPED"}, "CRC err", 1},
        {"CUT", {"e", "-m", "CUT", "out/"}, "Broken archive.", 2},
        {"CUT", {"t", "-m", "CUT"}, "Broken archive.", 2},
        {"GOOD", {"e", "-m", "GOOD", "out/"}, "Can't write file : 'out/BIG.TXT'", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.archive + (c.full_disk ? " onto a full disk" : ""));
        std::map<std::string, std::string> env;
        // The runs' directories are named parallel_one_full_1 and parallel_one_full_4 here, and
        // `full` is the beginning common to both. The other cases use parallel_one_run and load no
        // shim.
        if (c.full_disk)
            env = {{"LD_PRELOAD", plain_path_copy(DISK_FULL_SHIM)},
                   {"ZOK_FULL_DIRECTORY", full},
                   {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
        auto runs = one_and_many(source, c.full_disk ? "parallel_one_full" : "parallel_one_run", c.args, env);
        const ZokResult& one = runs.first.result;
        const ZokResult& many = runs.second.result;
        // expect_same would not do here, as it demands status 0 and several cases are meant to
        // fail with 1 or 2.
        EXPECT_EQ(one.status, c.status) << one.err;
        EXPECT_NE(one.err.find(c.says), std::string::npos) << one.err;
        EXPECT_EQ(many.status, one.status);
        EXPECT_EQ(many.err, one.err);
        EXPECT_EQ(many.out, one.out);
        EXPECT_EQ(names_in(runs.second.dir), names_in(runs.first.dir)) << "no temporary or part file left";
        // Only a successful extraction leaves a file to compare; testing writes none, and the
        // failing cases are judged by the names left behind.
        if (c.status == 0 && c.args[0] == "e") {
            EXPECT_TRUE(file_text(runs.first.dir / "out" / "BIG.TXT") == text);
            EXPECT_TRUE(file_text(runs.second.dir / "out" / "BIG.TXT") == text);
        }
    }
}

// The output comes slowly, so that the break finds the decoder and its output both at work.
TEST(Parallel, BreakWhileOneLargeMemberIsRestoredLeavesNoTemporaryOrPartFile) {
    auto dir = scratch_directory("parallel_break_one");
    write_file(dir / "BIG.TXT", text_of(4000000, 50));
    ASSERT_EQ(run_zok({.args = {"a", "ARC", "BIG.TXT"}, .cwd = dir}).status, 0);
    fs::create_directories(dir / "out");
    // The signal is sent when zok is blocked in futex, the call in which one thread waits for
    // another. The shim slows down writing below `out`, which makes such a wait likely while the
    // member is still incomplete.
    ZokResult r = run_zok({.args = {"e", "ARC", "out/"},
                           .cwd = dir,
                           .env = {{"ZOK_WORKERS", "2"},
                                   {"LD_PRELOAD", plain_path_copy(DISK_FULL_SHIM)},
                                   {"ZOK_SLOW_DIRECTORY", (dir / "out").string()},
                                   {"ASAN_OPTIONS", "verify_asan_link_order=0"}},
                           .signal_when_blocked = SIGINT,
                           .blocked_syscall = SYS_futex});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("Ctrl-break pressed"), std::string::npos) << r.err;
    // The break comes before the only member is finished, so neither BIG.TXT nor a temporary file
    // may be there.
    EXPECT_TRUE(names_in(dir / "out").empty());
}

}  // namespace
}  // namespace zok::test
