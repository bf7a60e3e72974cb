// zok where Linux differs from DOS underneath: big items, empty name streams, files that are
// not regular, signals during blocking calls.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// 256 MiB is 32,768 blocks of 8 KiB, and this item has more. The progress row must still be 57
// marks long: with the 22 columns of the heading it fills 79.
TEST(Progress, RowOfAnItemOver256MiBStaysWithinItsWidth) {
    auto dir = scratch_directory("big-item");
    write_file(dir / "sp.bin", "");
    fs::resize_file(dir / "sp.bin", 300000000);  // sparse: 36,622 blocks of 8 KiB
    ZokResult r = run_zok({.args = {"a", "-z", "sp", "sp.bin"}, .cwd = dir, .stderr_on_terminal = true});
    // Removed before the assertion, because a failing ASSERT leaves the function and the huge file
    // would stay.
    fs::remove_all(dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string head = "\rFreezing sp.bin       ";
    // The heading appears twice because the row is drawn twice: the carriage return goes back to
    // its start, and the c marks then overwrite the dots.
    EXPECT_EQ(r.err, "\nCreating archive : sp.LZH\n\n" + head + std::string(57, '.') + head + std::string(57, 'c') +
                         "\r==> 100%\n");
}

// One command line that gives no member names, with the kind of standard input it meets.
struct EmptyStreamCase {
    std::vector<std::string> args;
    bool no_terminal;  // standard input is /dev/null, as under cron; else an empty pipe
    std::string stdin_data;
    int status;
    std::string expected;  // in standard error, or in standard output for L
};

// Without names on the command line zok may read them from standard input. For commands that only
// read the archive an empty stream means the whole archive; those that change it must stop with
// status 2, so that d does not take an empty list for everything.
TEST(NameStream, EmptyStreamNamesNothingForReadOnlyCommands) {
    auto dir = scratch_directory("empty-stream");
    write_file(dir / "x.txt", "some text\n");
    ASSERT_EQ(run_zok({.args = {"a", "arc", "x.txt"}, .cwd = dir}).status, 0);
    // With the file gone, e can write it without an overwrite question.
    fs::remove(dir / "x.txt");
    // The order counts: e brings x.txt back, and the commands after it, m among them, must leave
    // it in place. The check after the loop relies on that.
    const EmptyStreamCase cases[] = {
        {{"l", "arc"}, true, "", 0, "x.txt"},
        {{"l", "arc"}, false, "", 0, "x.txt"},
        {{"v", "arc"}, false, " \n\t\n", 0, "x.txt"},
        {{"t", "arc"}, true, "", 0, "Test OK"},
        {{"p", "arc"}, true, "", 0, "some text"},
        {{"e", "arc"}, true, "", 0, "Melted"},
        {{"a", "arc"}, false, "", 2, "\nNo file name\n"},
        {{"u", "arc"}, false, "", 2, "\nNo file name\n"},
        {{"m", "arc"}, false, "", 2, "\nNo file name\n"},
        {{"f", "arc"}, false, "", 2, "\nNo file name\n"},
        {{"d", "arc"}, false, "", 2, "\nNo file name\n"},
        // /dev/null is no stream of names: D names nothing, as on the terminal.
        {{"d", "arc"}, true, "", 2, "\nNo file name\n"},
        // A stream that held a word (here the archive name) is a stream of names.
        {{"l"}, false, "arc\n", 2, "\nNo file name\n"},
    };
    for (const EmptyStreamCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + (c.no_terminal ? " </dev/null" : " <pipe"));
        ZokResult r = run_zok({.args = c.args,
                               .cwd = dir,
                               .stdin_from_data = !c.no_terminal,
                               .stdin_data = c.stdin_data,
                               .no_terminal = c.no_terminal});
        EXPECT_EQ(r.status, c.status) << r.err;
        // The commands write to different streams, so the text is looked for in both joined
        // together.
        EXPECT_NE((r.out + r.err).find(c.expected), std::string::npos) << r.out << r.err;
    }
    EXPECT_EQ(file_text(dir / "x.txt"), "some text\n");
}

// bind creates the socket's file, which stays after the descriptor is closed. The path has to fit
// into sun_path. The function returns void because ASSERT_EQ needs that.
void make_socket(const fs::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

// zok's runner gives up on a hung zok after two minutes and kills it (status 128 + 9).
constexpr int killed = 128 + SIGKILL;

// Opening a FIFO that has no writer blocks, so a zok that tried it would hang until the runner
// kills it. That is why the status is compared with killed before anything else.
TEST(NotRegular, FifoSocketAndDeviceAreSkippedWithSwitchA) {
    auto dir = scratch_directory("not-regular");
    ASSERT_EQ(::mkfifo((dir / "ff").c_str(), 0644), 0);
    make_socket(dir / "sock");
    write_file(dir / "n.txt", "n\n");
    ZokResult r = run_zok({.args = {"a", "-a", "at", "ff", "sock", "/dev/null", "n.txt"}, .cwd = dir});
    ASSERT_NE(r.status, killed) << "zok blocked: " << r.err;
    EXPECT_EQ(r.status, 1) << "named, so a failure: " << r.err;
    // The message pads the name to twelve columns, and /dev/null shows up by its name part alone.
    for (const char* name : {"ff          ", "sock        ", "null        "})
        EXPECT_NE(r.err.find(std::string("Skipped  ") + name + " : not a regular file\n"), std::string::npos)
            << name << r.err;
    // The skipped names left no member behind; only the regular file went in.
    EXPECT_EQ(run_zok({.args = {"l", "-n", "at"}, .cwd = dir}).out, "n.txt\n");

    // Without switch a they are left out silently, as hidden files are.
    ZokResult quiet = run_zok({.args = {"a", "at", "ff", "n.txt"}, .cwd = dir});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_NE(quiet.err.find("Can't find File : 'ff'"), std::string::npos) << quiet.err;

    // A recursive search meets them too, and F never opens one in a member's place.
    write_file(dir / "tree" / "a.txt", "a\n");
    ASSERT_EQ(::mkfifo((dir / "tree" / "pipe").c_str(), 0644), 0);
    ZokResult tree = run_zok({.args = {"a", "-rax", "at", "tree/"}, .cwd = dir});
    ASSERT_NE(tree.status, killed);
    EXPECT_EQ(tree.status, 0) << "met, so left out by choice: " << tree.err;
    EXPECT_NE(tree.err.find("Skipped  pipe         : not a regular file\n"), std::string::npos) << tree.err;
    // ff2 goes in as a regular file and is then replaced by a FIFO of the same name. F thus has a
    // member whose file can no longer be read, and the member must keep its old content.
    write_file(dir / "ff2", "regular for now\n");
    ASSERT_EQ(run_zok({.args = {"a", "at", "ff2"}, .cwd = dir}).status, 0);
    fs::remove(dir / "ff2");
    ASSERT_EQ(::mkfifo((dir / "ff2").c_str(), 0644), 0);
    ZokResult fresh = run_zok({.args = {"f", "-a", "-c", "at", "ff2"}, .cwd = dir});
    ASSERT_NE(fresh.status, killed);
    EXPECT_EQ(fresh.status, 1);
    EXPECT_NE(fresh.err.find("Skipped  ff2          : not a regular file\n"), std::string::npos) << fresh.err;
    EXPECT_EQ(run_zok({.args = {"p", "at", "ff2"}, .cwd = dir}).out, "regular for now\n");
}

TEST(NotRegular, AnArchiveThatIsNoRegularFileEndsTheRunAtOnce) {
    auto dir = scratch_directory("not-regular-archive");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    // The check has to follow links: the link leads to a FIFO that would block, the next one to a
    // device whose data never end.
    fs::create_symlink("fifo", dir / "pipe.LZH");
    fs::create_symlink("/dev/zero", dir / "zero.LZH");
    ASSERT_EQ(::mkfifo((dir / "fifo.LZH").c_str(), 0644), 0);
    write_file(dir / "n.txt", "n\n");
    for (const char* archive : {"fifo.LZH", "pipe.LZH", "zero.LZH"}) {
        // Reading and changing commands alike must stop at the archive, before they look at n.txt
        // or make a temporary.
        const std::vector<std::vector<std::string>> commands = {
            {"l", archive}, {"t", archive}, {"a", archive, "n.txt"}, {"u", archive, "n.txt"}, {"d", archive, "n.txt"}};
        for (const std::vector<std::string>& args : commands) {
            SCOPED_TRACE(args[0] + " " + archive);
            ZokResult r = run_zok({.args = args, .cwd = dir});
            ASSERT_NE(r.status, killed) << "zok blocked: " << r.err;
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "\nnot a regular file : '" + std::string(archive) + "'\n");
        }
    }
    // The same holds for a response file. There is no arc.LZH here, yet the message is about
    // names, so the response file is looked at first.
    ASSERT_EQ(::mkfifo((dir / "names").c_str(), 0644), 0);
    ZokResult response = run_zok({.args = {"l", "arc", "@names"}, .cwd = dir});
    EXPECT_EQ(response.status, 2);
    EXPECT_EQ(response.err, "\nnot a regular file : 'names'\n");
    EXPECT_EQ(temporaries_in(dir), std::vector<std::string>{});
}

// One run that gets stuck in a given system call and is then sent a signal.
struct BlockedCase {
    const char* what;
    std::vector<std::string> args;
    bool stdin_stays_open;  // an empty name stream that never ends
    // The signal must not come before the run is inside this call, or the test would not show that
    // the call is interrupted.
    long syscall;
    int signal;
    // What zok has written before the break message.
    std::string err;
};

TEST(Break, SignalDuringABlockingCallEndsTheRun) {
    auto dir = scratch_directory("blocked");
    write_file(dir / "n.txt", "n\n");
    ASSERT_EQ(run_zok({.args = {"a", "held", "n.txt"}, .cwd = dir}).status, 0);
    // Another run holds the archive's lock.
    int held = ::open((dir / "held.LZH").c_str(), O_RDONLY);
    // The lock belongs to this open file, so zok, which opens the archive itself, has to wait. It
    // must be held until the loop is over.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const std::string waiting = "Waiting for another run to finish with 'held.LZH' ...\n";
    // Two runs wait in read for names that never come, two in flock for the archive. The three
    // signals SIGINT, SIGTERM and SIGHUP must all end a run in the same way, with status 2.
    const BlockedCase cases[] = {
        {"name stream that stays silent", {"a", "arc"}, true, SYS_read, SIGINT, ""},
        {"name stream, terminated", {"a", "arc"}, true, SYS_read, SIGTERM, ""},
        {"waiting for the lock, terminated", {"a", "held", "n.txt"}, false, SYS_flock, SIGTERM, waiting},
        {"waiting for the lock, hung up", {"d", "held", "n.txt"}, false, SYS_flock, SIGHUP, waiting},
    };
    for (const BlockedCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZokResult r = run_zok({.args = c.args,
                               .cwd = dir,
                               .stdin_from_data = true,
                               .signal_when_blocked = c.signal,
                               .blocked_syscall = c.syscall,
                               .stdin_stays_open = c.stdin_stays_open});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err + "\nCtrl-break pressed\n");
    }
    ::close(held);
    // The run was stopped before a name arrived, so not even an empty archive may exist.
    EXPECT_FALSE(fs::exists(dir / "arc.LZH"));
    // Neither the interrupted update nor the interrupted delete has touched the archive.
    EXPECT_EQ(run_zok({.args = {"l", "-n", "held"}, .cwd = dir}).out, "n.txt\n");
    EXPECT_EQ(temporaries_in(dir), std::vector<std::string>{});
}

}  // namespace
}  // namespace zok::test
