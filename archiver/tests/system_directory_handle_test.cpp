/*
 * Checks how directory handles resolve names without following links, and how temporaries live,
 * get swept and reach their final names. The path cases run twice, once with whatever the kernel
 * offers and once in a forked child where a seccomp filter refuses openat2; the child sends its
 * outcomes back through a pipe as bytes, and both sets are held against one table. The temporary
 * tests work on real files in scratch directories, with separate sweep objects in the same process
 * playing the other runs.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "system/directory_handle.h"
#include "system/file_stream.h"
#include "system/own_temporary.h"
#include "zok_runner.h"

namespace zok {
namespace {

namespace fs = std::filesystem;

struct BeneathCase {
    const char* relative;
    Beneath expected;
};

// How each case resolved: its Beneath and whether a handle came back, two bytes a case.
std::string resolve_all(const DirectoryHandle& base, const std::vector<BeneathCase>& cases) {
    // A plain byte string, so that the outcomes can cross a pipe. It may contain zero bytes, so
    // its size counts, not a terminator.
    std::string outcomes;
    for (const BeneathCase& c : cases) {
        Beneath how = Beneath::found;
        auto opened = base.open_beneath(c.relative, how);
        outcomes += static_cast<char>(how);
        outcomes += static_cast<char>(opened != nullptr);
    }
    return outcomes;
}

// The same in a child process whose kernel refuses openat2, as kernels before 5.6 and some
// sandboxes do, so that every case goes one component at a time; the refusal is remembered
// for the whole process, hence the child.
std::string resolve_all_without_openat2(const DirectoryHandle& base, const std::vector<BeneathCase>& cases) {
    int pipe_ends[2];
    // The error texts here are 7, 10 and 16 characters long, while ten cases give 20 bytes, so the
    // caller's size check tells a failure from real outcomes.
    if (::pipe(pipe_ends) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        // Loads the system call number and compares it: for openat2 the jump goes 0 ahead, to the
        // ENOSYS answer; for another number it goes 1 ahead, to the allow.
        sock_filter refuse_openat2[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(refuse_openat2)), refuse_openat2};
        std::string outcomes = "no seccomp";
        // The kernel lets an unprivileged process install a filter only after it has given up
        // gaining privileges, so this order matters.
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0)
            outcomes = resolve_all(base, cases);
        // The few bytes fit into the pipe at once. The child leaves with _exit, so it runs neither
        // the test framework's exit handlers nor a second flush of inherited output buffers.
        bool written = ::write(pipe_ends[1], outcomes.data(), outcomes.size()) == static_cast<ssize_t>(outcomes.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe_ends[1]);
    std::string outcomes;
    char buffer[256];
    // Ends when the last write end is closed, which is why the parent closes its own first. After
    // a failed fork it ends at once.
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) outcomes.append(buffer, got);
    ::close(pipe_ends[0]);
    int status = 0;
    // A failed fork is tested first, because waitpid(-1) would wait for any child of the process.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child failed";
    return outcomes;
}

TEST(DirectoryHandle, ResolvesBeneathWithoutFollowingALink) {
    fs::path dir = test::scratch_directory("beneath");
    fs::create_directories(dir / "base" / "a" / "b");
    // Really exists, so "link/c" and "a/deeper/c" would be found if a link were followed.
    fs::create_directories(dir / "elsewhere" / "c");
    test::write_file(dir / "base" / "a" / "file", "x");
    fs::create_directory_symlink(dir / "elsewhere", dir / "base" / "link");
    fs::create_directory_symlink(dir / "elsewhere", dir / "base" / "a" / "deeper");
    // Leads to a/b, which lies within the base: even a link that does not leave it must be
    // reported as a link.
    fs::create_directory_symlink("b", dir / "base" / "a" / "inside");
    const std::vector<BeneathCase> cases = {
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
    const std::string walked = resolve_all_without_openat2(*base, cases);
    // Fatal, because the loop below indexes two bytes for each case; on failure the text says what
    // went wrong in the child.
    ASSERT_EQ(walked.size(), 2 * cases.size()) << walked;
    const std::string resolved = resolve_all(*base, cases);
    for (const auto& [outcomes, way] : {std::pair{resolved, " (as the kernel allows)"}, std::pair{walked, " (walk)"}}) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].relative) + way);
            EXPECT_EQ(static_cast<Beneath>(outcomes[2 * i]), cases[i].expected);
            EXPECT_EQ(outcomes[2 * i + 1] != 0, cases[i].expected == Beneath::found);
        }
    }
}

TEST(DirectoryHandle, TheBaseItselfMayBeALink) {
    fs::path dir = test::scratch_directory("base-link");
    fs::create_directories(dir / "real" / "sub");
    fs::create_directory_symlink(dir / "real", dir / "named");
    // Opened with a trailing slash here and without one in the last check; both must reach the
    // linked directory. Only names beneath the base are refused for being links.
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
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    auto base = DirectoryHandle::open(dir.string());
    EXPECT_EQ(base->look_up("file").kind, EntryKind::file);
    EXPECT_EQ(base->look_up("link").kind, EntryKind::link);
    EXPECT_EQ(base->look_up("fifo").kind, EntryKind::other);
    EXPECT_EQ(base->look_up("none").kind, EntryKind::missing);
    FileStream fifo;
    // Opening a FIFO for reading normally blocks until a writer comes, so an attempt without a
    // check would hang the test.
    EXPECT_EQ(fifo.open_read((dir / "fifo").string()), FileStream::Opened::not_regular)
        << "a FIFO is never opened for reading";
    EXPECT_LT(base->create_new("link", 0666), 0) << "a new file is never made through a link";
    base->set_attributes("link", 0x01);
    // fs::status follows the link, so this looks at the target's own permissions.
    EXPECT_NE(fs::status(dir / "file").permissions() & fs::perms::owner_write, fs::perms::none)
        << "read-only is never set through a link";
}

bool exists(const fs::path& dir, const std::string& name) { return fs::exists(dir / name); }

TEST(OwnTemporary, ItsLockKeepsItFromTheSweepOfOtherRuns) {
    fs::path dir = test::scratch_directory("own-temporary");
    auto directory = DirectoryHandle::open(dir.string());
    OwnTemporary made;
    int fd = made.create(directory, dir.string() + "/", ".TMP", 0666);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The path is the given prefix, the directory and a slash, followed by the name; cutting both
    // off leaves the bare name for the checks below.
    std::string name = made.path().substr(dir.string().size() + 1);
    EXPECT_TRUE(name.starts_with("QZTMP)") && name.ends_with(".TMP")) << name;
    // Has the form of a temporary, but no process holds a lock on it, so the sweep must remove it.
    test::write_file(dir / "QZTMP)GONE00.LZH", "left by a killed run");
    test::write_file(dir / "OTHER.LZH", "not a temporary");
    test::write_file(dir / "QZTMP)1(.LZH", "an older version's backup of an archive");

    LeftoverSweep another_run;
    another_run.sweep(*directory);
    EXPECT_TRUE(exists(dir, name)) << "its run is alive";
    EXPECT_FALSE(exists(dir, "QZTMP)GONE00.LZH"));
    EXPECT_TRUE(exists(dir, "OTHER.LZH"));
    EXPECT_TRUE(exists(dir, "QZTMP)1(.LZH"));

    test::write_file(dir / "QZTMP)GONE01.LZH", "");
    another_run.sweep(*directory);
    EXPECT_TRUE(exists(dir, "QZTMP)GONE01.LZH")) << "a directory is looked at once per run";

    // Lets go of the file without deleting it. The fresh sweep object is needed as well, since
    // another_run does not look at this directory again.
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
        OwnTemporary placed;
        ::close(placed.create(directory, "", ".TMP", 0666));
        // Must be replaced, not refused: nothing is written to the temporary, so the final file is
        // expected to be empty.
        test::write_file(dir / "sub" / "FINAL.TXT", "old");
        EXPECT_EQ(placed.put_in_place(*sub, "FINAL.TXT"), 0);
        EXPECT_FALSE(placed.exists());
        // Never put in place, so its file has to vanish when the scope ends.
        OwnTemporary dropped;
        ::close(dropped.create(directory, "", ".TMP", 0666));
    }
    EXPECT_EQ(test::file_text(dir / "sub" / "FINAL.TXT"), "");
    EXPECT_TRUE(test::temporaries_in(dir).empty());
}

}  // namespace
}  // namespace zok
