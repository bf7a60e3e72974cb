/*
 * Runs the zok program on hand-built archives in scratch directories and checks its exit status,
 * its exact output and what is left on disk, for listing, deleting, adding and extracting. The
 * helpers at the top build one three-member archive, and put_archive writes it with a fixed time,
 * so that listings can be compared whole. The later tests make a run fail or stop at a chosen
 * moment, by a signal, a full disk or a work directory on another file system. They then check
 * that the old archive is unchanged and which temporary files remain. Status 1 goes with a warning
 * or an unmatched name, 2 with a fatal error, 3 with a temporary archive left behind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <functional>

#include "format_support.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// A member whose header names another method: listing and deleting never decode it.
Bytes member_with_method(const Member& m, const char* method) {
    MemberHeader header = header_for(m);
    // Exactly five characters are copied and no terminator, so `method` must hold at least five,
    // as "-lzs-" does.
    std::copy(method, method + 5, header.method.begin());
    // The header is built again once the method has changed, so that the bytes taken from it below
    // carry the new name.
    build_member_header(header, TimeZone{});
    Bytes out = header_bytes(header);
    out.insert(out.end(), m.data.begin(), m.data.end());
    return out;
}

// Three stored members with header levels 0, 1 and 2 in that order, after any `leading` bytes. The
// tests rely on the order: A.TXT comes first, and B.TXT is the one with a directory.
Bytes sample_archive(Bytes leading = {}) {
    Bytes out = std::move(leading);
    for (const Bytes& member :
         {member_bytes({.name = "A.TXT", .level = 0}), member_bytes({.name = "SUB/B.TXT", .level = 1}),
          member_with_method({.name = "C.TXT", .level = 2}, "-lzs-")})
        out.insert(out.end(), member.begin(), member.end());
    // A zero byte where the next header would start is the end mark of the archive.
    out.push_back(0);
    return out;
}

// The time is set after the write, which would otherwise leave the current time on the file. A
// test can then tell an archive that was left alone from one that was written again.
void put_archive(const fs::path& path, const Bytes& bytes) {
    write_file(path, std::string(bytes.begin(), bytes.end()));
    utimbuf times{march_1991, march_1991};
    ::utime(path.c_str(), &times);
}

// Column titles and rule that open a full listing; the bare listing under -n has neither.
const std::string head =
    "  Name          Original    Packed  Ratio   Date     Time   Attr Type  CRC\n"
    "--------------  --------  -------- ------ -------- -------- ---- ----- ----\n";
// The totals follow from sample_archive: three members of 13 bytes, each stored as it is, give 39
// original and 39 packed bytes, hence 100.0%.
const std::string summary =
    "--------------  --------  -------- ------ -------- --------\n"
    "     3 files          39        39 100.0% 91-03-21 12:34:56\n";

// What a self-extracting archive holds before its first header: a DOS program.
Bytes program_bytes() {
    // Parentheses make this 500 bytes of 'M'. With the second byte changed the block starts with
    // "MZ", the signature of a DOS program, and that is what keeps zok from warning about leading
    // data.
    Bytes program(500, 'M');
    program[1] = 'Z';
    return program;
}

TEST(Listing, EveryHeaderLevelAndMethodBehindLeadingData) {
    auto dir = scratch_directory("list");
    put_archive(dir / "arc.LZH", sample_archive(program_bytes()));
    // The archive is named without its extension; zok completes "arc" to arc.LZH, and the heading
    // shows the full name.
    ZokResult l = run_zok({.args = {"l", "arc"}, .cwd = dir});
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(l.err, "");
    // `l` gives each member one row with its file name alone, and a "+" in front marks a member
    // whose directory is not shown, here SUB/B.TXT.
    EXPECT_EQ(l.out, "\nListing of archive : arc.LZH\n\n" + head +
                         "  A.TXT               13        13 100.0% 91-03-21 12:34:56 a--w -qz0- E575\n"
                         "+ B.TXT               13        13 100.0% 91-03-21 12:34:56 a--w -qz0- E575\n"
                         "  C.TXT               13        13 100.0% 91-03-21 12:34:56 a--w -lzs- E575\n" +
                         summary);

    // `v` puts the full name on a line of its own. The lower-case pattern also shows that matching
    // ignores case and that a pattern without a directory reaches SUB/B.TXT.
    ZokResult v = run_zok({.args = {"v", "arc", "*.txt"}, .cwd = dir});
    EXPECT_EQ(v.out, "\nListing of archive : arc.LZH\n\n" + head +
                         "A.TXT\n"
                         "                      13        13 100.0% 91-03-21 12:34:56 a--w -qz0- E575\n"
                         "SUB/B.TXT\n"
                         "                      13        13 100.0% 91-03-21 12:34:56 a--w -qz0- E575\n"
                         "C.TXT\n"
                         "                      13        13 100.0% 91-03-21 12:34:56 a--w -lzs- E575\n" +
                         summary);

    ZokResult bare = run_zok({.args = {"l", "-n", "arc"}, .cwd = dir});
    EXPECT_EQ(bare.out, "A.TXT\nB.TXT\nC.TXT\n");

    // With no match the heading is still printed, and "no file" takes the place of the rows and
    // the summary.
    ZokResult none = run_zok({.args = {"l", "arc", "*.C"}, .cwd = dir});
    EXPECT_EQ(none.out, "\nListing of archive : arc.LZH\n\n" + head + "  no file\n");
    EXPECT_EQ(none.status, 0) << "L reports no unmatched names";
}

TEST(Listing, WildcardArchiveNamesListEachArchive) {
    auto dir = scratch_directory("wild");
    put_archive(dir / "one.lzh", sample_archive());
    put_archive(dir / "two.lzh", sample_archive());
    ZokResult r = run_zok({.args = {"l", "*.lzh"}, .cwd = dir});
    EXPECT_EQ(r.status, 0);
    std::string one = "\nListing of archive : one.lzh\n\n" + head;
    std::string two = "\nListing of archive : two.lzh\n\n" + head;
    // Three positions fix the whole shape: the first listing opens the output, the second heading
    // follows directly on the first summary, and the output ends with a summary. An unsorted order
    // of the archives or text between them would fail here.
    EXPECT_EQ(r.out.find(one), 0u);
    EXPECT_NE(r.out.find(summary + two), std::string::npos);
    EXPECT_EQ(r.out.rfind(summary), r.out.size() - summary.size());
}

TEST(Driver, DamagedHeaderInTheMiddleIsABrokenArchive) {
    auto dir = scratch_directory("broken");
    Bytes bytes = sample_archive();
    // The size of the first member is also the offset of the second header, since the sample has
    // no leading data here.
    std::size_t second = member_bytes({.name = "A.TXT", .level = 0}).size();
    bytes[second + 1] ^= 0x55;  // the checksum of the level-1 header
    put_archive(dir / "arc.LZH", bytes);
    // A.TXT lies before the damage, so the delete finds its member first and meets the broken
    // header only later. Both commands run on the same file, which works because neither may
    // change it.
    for (const auto& args : {std::vector<std::string>{"l", "arc"}, {"d", "arc", "A.TXT"}}) {
        ZokResult r = run_zok({.args = args, .cwd = dir});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("\nBroken archive. : 'arc.LZH'\n"), std::string::npos);
        EXPECT_EQ(read_file((dir / "arc.LZH").string()), bytes);
        EXPECT_TRUE(temporaries_in(dir).empty());
    }
}

TEST(Delete, SomeEveryAndNoMember) {
    auto dir = scratch_directory("delete");
    put_archive(dir / "arc.LZH", sample_archive());
    // One name matches and one does not: the delete is carried out, the unmatched name is reported
    // after it, and the status is 1 and not 2.
    ZokResult some = run_zok({.args = {"d", "arc", "B.TXT", "nothing.txt"}, .cwd = dir});
    EXPECT_EQ(some.status, 1);
    EXPECT_EQ(some.err, "\nDeleting from archive : arc.LZH\n\nDeleted  B.TXT\n\nCan't find File : 'nothing.txt'\n");
    ZokResult listed = run_zok({.args = {"l", "-n", "arc"}, .cwd = dir});
    EXPECT_EQ(listed.out, "A.TXT\nC.TXT\n");

    // The first delete has rewritten the archive, so its present bytes are put back with the 1991
    // time. Without that, the time stamp check below would have nothing to compare with.
    Bytes before = read_file((dir / "arc.LZH").string());
    put_archive(dir / "arc.LZH", before);
    // When no name matches at all, the status is 2 and the archive must not be rewritten, not even
    // with equal bytes.
    ZokResult nothing = run_zok({.args = {"d", "arc", "X.*"}, .cwd = dir});
    EXPECT_EQ(nothing.status, 2);
    EXPECT_EQ(nothing.err, "\nDeleting from archive : arc.LZH\n\n\nNo file found\n");
    EXPECT_EQ(read_file((dir / "arc.LZH").string()), before);
    struct stat st {};
    ::stat((dir / "arc.LZH").c_str(), &st);
    EXPECT_EQ(st.st_mtime, march_1991) << "an unchanged archive keeps its time stamp";

    ZokResult quiet = run_zok({.args = {"d", "-n2", "arc", "*.*"}, .cwd = dir, .stdin_from_data = true});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, "A.TXT\nC.TXT\n") << "names still go to a redirected standard output";
    EXPECT_FALSE(fs::exists(dir / "arc.LZH")) << "an archive without members is deleted";
    // Two equal iterators mean that the directory is empty: the archive was its only entry, and
    // the last delete removed it.
    EXPECT_EQ(fs::directory_iterator(dir), fs::directory_iterator()) << "no temporary file is left";
}

TEST(Driver, BreakDuringADeleteRestoresTheArchive) {
    auto dir = scratch_directory("break");
    // 96 << 20 is 100,663,296 bytes. The member stands behind A.TXT, so after zok reports
    // "Deleted" it still has 96 MiB to copy, which leaves time for the signal to arrive during the
    // copy.
    Member big{.name = "BIG.DAT", .level = 1, .data = std::string(96 << 20, 'b')};
    Bytes bytes = member_bytes({.name = "A.TXT"});
    // Only the header of the big member goes into `bytes`; its data are written to the file
    // straight from the string, without a second copy in memory.
    Bytes big_header = header_bytes(header_for(big));
    bytes.insert(bytes.end(), big_header.begin(), big_header.end());
    {
        // The inner block closes the stream, so the file is complete on disk before its size is
        // taken and zok starts.
        std::ofstream out(dir / "arc.LZH", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out << big.data << '\0';
    }
    std::uintmax_t size = fs::file_size(dir / "arc.LZH");
    // The signal is sent once "Deleted" appears in the output, not after a delay, so the break
    // cannot come before the delete has begun.
    ZokResult r =
        run_zok({.args = {"d", "arc", "A.TXT"}, .cwd = dir, .signal_after_text = SIGINT, .signal_text = "Deleted"});
    EXPECT_EQ(r.status, 2);
    // The expected text is 20 characters long with its two line ends, so this compares the very
    // end of the error output.
    EXPECT_EQ(r.err.substr(r.err.size() - 20), "\nCtrl-break pressed\n");
    // An archive without A.TXT would be shorter, so the equal size shows that the old one is back.
    EXPECT_EQ(fs::file_size(dir / "arc.LZH"), size);
    EXPECT_EQ(read_file((dir / "arc.LZH").string()).front(), bytes.front());
    EXPECT_TRUE(temporaries_in(dir).empty());
}

TEST(Driver, RenameAcrossFileSystemsCopiesBack) {
    auto dir = scratch_directory("copyback");
    if (!fs::exists("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    // /dev/shm is a file system of its own, and a rename cannot cross file systems. With TMP
    // there, zok has to copy the finished archive back. The scratch directory's name is reused to
    // keep this work directory apart from those of other tests.
    auto work = fs::path("/dev/shm") / dir.filename();
    fs::create_directories(work);
    put_archive(dir / "arc.LZH", sample_archive());
    ZokResult r = run_zok({.args = {"d", "arc", "A.TXT"}, .cwd = dir, .env = {{"TMP", work.string()}}});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Deleted  A.TXT\nCopying TMP to ARC ... done.\n"), std::string::npos) << r.err;
    EXPECT_EQ(run_zok({.args = {"l", "-n", "arc"}, .cwd = dir}).out, "B.TXT\nC.TXT\n");
    EXPECT_TRUE(temporaries_in(work).empty());
    // The work directory lies outside the scratch directory, so the test removes it itself.
    fs::remove_all(work);
}

// One row of the table below: a command that must fail, and the state of the disk that makes it
// fail.
struct FatalSetup {
    const char* what;
    std::vector<std::string> args;
    // Compared with the end of the error output only, since a heading or other lines may come
    // before it.
    std::string message;
    // Called after arc.LZH has been written and before zok runs, so it can also change that
    // archive, as the read-only case does.
    std::function<void(const fs::path&)> prepare;
};

TEST(Driver, EveryFatalErrorLeavesTheOldArchiveAndNoTemporaryFile) {
    const FatalSetup cases[] = {
        {"read-only archive",
         {"d", "arc", "A.TXT"},
         "\nRead only! : 'arc.LZH'\n",
         [](const fs::path& d) { fs::permissions(d / "arc.LZH", fs::perms::owner_write, fs::perm_options::remove); }},
        {"new archive in a missing directory",
         {"a", "nowhere/new", "A.TXT"},
         "\nCan't create file : 'nowhere/new.LZH'\n",
         [](const fs::path& d) { write_file(d / "A.TXT", "a"); }},
        {"same names",
         {"a", "arc", "x/A.TXT", "y/A.TXT"},
         "\nSame names in another path : 'A.TXT'\n",
         [](const fs::path& d) {
             // The two paths differ only in their directory, which is the clash the message
             // reports.
             write_file(d / "x" / "A.TXT", "1");
             write_file(d / "y" / "A.TXT", "2");
         }},
        {"archive name too long",
         {"l", std::string(5000, 'n')},
         "\nPath name too long : '" + std::string(5000, 'n') + ".LZH'\n",
         [](const fs::path&) {}},
    };
    for (const auto& c : cases) {
        auto dir = scratch_directory("fatal-table");
        Bytes bytes = sample_archive();
        put_archive(dir / "arc.LZH", bytes);
        c.prepare(dir);
        ZokResult r = run_zok({.args = c.args, .cwd = dir});
        EXPECT_EQ(r.status, 2) << c.what;
        // The length is capped at that of the output, so a short output is compared whole and
        // fails the check instead of making substr throw. For the read-only message, for example,
        // the last 24 characters are taken.
        EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), c.message.size())), c.message)
            << c.what << ": " << r.err;
        // arc.LZH is present in every case, including those whose command names another archive,
        // so this also shows that a failing run leaves its neighbours alone.
        EXPECT_EQ(read_file((dir / "arc.LZH").string()), bytes) << c.what;
        EXPECT_TRUE(temporaries_in(dir).empty()) << c.what;
    }
}

TEST(Driver, CopyBackThatDoesNotFitLeavesTheTemporaryArchive) {
    auto dir = scratch_directory("copyfail");
    auto disk = dir / "disk";
    fs::create_directories(disk);
    // The mount is tried only as root, because || stops at the first true operand; a failed mount
    // skips the test as well.
    if (::geteuid() != 0 ||
        std::system(("mount -t tmpfs -o size=256k tmpfs " + disk.string() + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "needs root to mount a small file system";
    auto work = fs::path("/dev/shm") / dir.filename();
    fs::create_directories(work);
    std::string noise(150000, '\0');
    // The bytes come from a multiplication and not from a random source, so each run has the same
    // data. For i = 1 the shifted product is 324027, whose low byte is 187. The arithmetic is
    // unsigned, so it cannot overflow into undefined behaviour.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    // The old archive takes a little over 150000 of the 262144 bytes on the small disk. Together
    // with the 120000 bytes added below, the new one cannot fit.
    Bytes archive = archive_of({{.name = "OLD.BIN", .data = noise}});
    write_file(disk / "arc.LZH", std::string(archive.begin(), archive.end()));
    // The new file lies outside the small disk and so takes none of its space; the command reaches
    // it as ../NEW.BIN.
    write_file(dir / "NEW.BIN", noise.substr(0, 120000));

    ZokResult r = run_zok({.args = {"a", "-z", "arc", "../NEW.BIN"}, .cwd = disk, .env = {{"TMP", work.string()}}});
    EXPECT_EQ(r.status, 3);
    std::vector<std::string> left = temporaries_in(work);
    // An assertion that ends the test, because left[0] is read next.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(r.err.find("\nFailed in copying temporary file to archive\nTerminate and left temporary '" +
                         (work / left[0]).string() + "'.\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file((disk / "arc.LZH").string()), archive) << "the old archive stays as it was";
    EXPECT_TRUE(temporaries_in(disk).empty());
    // The small disk is unmounted last, after the checks that read from it.
    EXPECT_EQ(std::system(("umount " + disk.string()).c_str()), 0);
    fs::remove_all(work);
}

// `zok a arc NEW.TXT` in `dir` with its work directory `work`, where the copy of the new
// archive back beside the old one finds the disk full.
ZokResult add_with_the_copy_back_failing(const fs::path& dir, const fs::path& work) {
    // Only writes under `dir` fail, so the new archive is completed in `work`, which must lie
    // outside `dir`, and the error comes when it is copied back. The dynamic loader splits
    // LD_PRELOAD at spaces and colons, so the shim's path may hold neither. The ASAN option lets a
    // build with AddressSanitizer start although the shim is loaded ahead of its runtime.
    return run_zok({.args = {"a", "arc", "NEW.TXT"},
                    .cwd = dir,
                    .env = {{"TMP", work.string()},
                            {"LD_PRELOAD", plain_path_copy(DISK_FULL_SHIM)},
                            {"ZOK_FULL_DIRECTORY", dir.string()},
                            {"ASAN_OPTIONS", "verify_asan_link_order=0"}}});
}

TEST(Driver, CopyBackOntoAFullDiskLeavesTheOldArchiveUntouched) {
    auto dir = scratch_directory("diskfull");
    auto work = fs::path("/dev/shm") / dir.filename();
    fs::create_directories(work);
    put_archive(dir / "arc.LZH", sample_archive());
    // Read before the run, as the reference for the byte comparison after it.
    Bytes before = read_file((dir / "arc.LZH").string());
    write_file(dir / "NEW.TXT", "new member\n");
    ZokResult r = add_with_the_copy_back_failing(dir, work);
    EXPECT_EQ(r.status, 3) << r.err;
    std::vector<std::string> left = temporaries_in(work);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(r.err.find("Terminate and left temporary '" + (work / left[0]).string() + "'.\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(read_file((dir / "arc.LZH").string()), before);
    EXPECT_TRUE(temporaries_in(dir).empty()) << "the part-written copy beside the archive is removed";
    // Listing the file that was left shows that it is an archive in its own right, with the three
    // old members and the new one.
    EXPECT_EQ(run_zok({.args = {"l", "-n", (work / left[0]).string()}, .cwd = dir}).out,
              "A.TXT\nB.TXT\nC.TXT\nNEW.TXT\n")
        << "the new archive is whole in the work directory";
    fs::remove_all(work);
}

TEST(Driver, LeadingDataThatIsNoProgramIsSaid) {
    auto dir = scratch_directory("leading");
    const std::vector<Member> members = {{.name = "A.TXT"}, {.name = "SUB/B.TXT"}};
    Bytes damaged = archive_of(members);
    // With its checksum wrong, the first header no longer counts as one, and the search goes on to
    // the header of SUB/B.TXT.
    damaged[1] ^= 0x40;  // the first header's checksum: A.TXT now reads as leading data
    // Header and data of A.TXT together, which is the number of bytes the warning must name.
    const std::size_t first_member = member_bytes(members[0]).size();
    put_archive(dir / "arc.LZH", damaged);
    // The same two members behind a block that starts with "MZ": leading data of this kind are
    // expected and must bring no warning.
    put_archive(dir / "sfx.LZH", archive_of(members, program_bytes()));
    const std::string warning = "WARNING: Skipped " + std::to_string(first_member) +
                                " bytes of leading data before the first header of 'arc.LZH': they are no program.\n";
    // Listing, testing and extracting must agree, with status 1 and the warning for the damaged
    // archive and status 0 without it for the one behind a program.
    for (const char* command : {"l", "t", "x"}) {
        SCOPED_TRACE(command);
        ZokResult r = run_zok({.args = {command, "arc", "out/"}, .cwd = dir});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
        ZokResult program = run_zok({.args = {command, "sfx", "sfx/"}, .cwd = dir});
        EXPECT_EQ(program.status, 0) << program.err;
        EXPECT_EQ(program.err.find("WARNING: Skipped"), std::string::npos) << program.err;
    }
    // A.TXT was passed over as leading data, so only the second member is extracted, under its
    // stored directory.
    EXPECT_FALSE(fs::exists(dir / "out" / "A.TXT"));
    EXPECT_TRUE(fs::exists(dir / "out" / "SUB" / "B.TXT"));
}

TEST(Driver, TheTemporaryLeftByAFailedCopyBackOutlivesTheNextRuns) {
    auto dir = scratch_directory("kept");
    auto work = fs::path("/dev/shm") / dir.filename();
    fs::create_directories(work);
    put_archive(dir / "arc.LZH", sample_archive());
    write_file(dir / "NEW.TXT", "new member\n");
    ZokResult failed = add_with_the_copy_back_failing(dir, work);
    ASSERT_EQ(failed.status, 3) << failed.err;
    std::vector<std::string> left = temporaries_in(work);
    ASSERT_EQ(left.size(), 1u);
    // The name tells a temporary that must be kept from the other temporaries, which later runs
    // may sweep.
    EXPECT_TRUE(left[0].starts_with("QZTMP)KEPT-")) << left[0];
    EXPECT_NE(failed.err.find("'.\nIt holds the new archive and stays until you remove it: no run deletes it.\n"),
              std::string::npos)
        << failed.err;

    // Later runs that use the same work directory sweep what killed runs left, never this.
    write_file(work / "QZTMP)K1LLED.LZH", "left by a killed run");
    // Run without the shim, so the copy back succeeds this time, while the work directory is the
    // same one.
    ZokResult next = run_zok({.args = {"a", "arc", "NEW.TXT"}, .cwd = dir, .env = {{"TMP", work.string()}}});
    EXPECT_EQ(next.status, 0) << next.err;
    // One comparison checks both halves: the file of the killed run is gone, and the kept archive
    // is still there as the only one.
    EXPECT_EQ(temporaries_in(work), left);
    EXPECT_EQ(run_zok({.args = {"l", "-n", (work / left[0]).string()}, .cwd = dir}).out,
              "A.TXT\nB.TXT\nC.TXT\nNEW.TXT\n");
    fs::remove_all(work);
}

TEST(Driver, AFileOfTheOldBackupNameIsNeverDeletedNorCollected) {
    auto dir = scratch_directory("oldbackup");
    put_archive(dir / "arc.LZH", sample_archive());
    write_file(dir / "QZTMP)1(.LZH", "the only copy of something");
    write_file(dir / "H.TXT", "h");
    // The pattern matches each file in the directory, yet the listing below gains only H.TXT:
    // neither the archive itself nor the file with the temporary-like name is collected.
    ZokResult r = run_zok({.args = {"a", "arc", "*.*"}, .cwd = dir});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_text(dir / "QZTMP)1(.LZH"), "the only copy of something");
    EXPECT_EQ(run_zok({.args = {"l", "-n", "arc"}, .cwd = dir}).out, "A.TXT\nB.TXT\nC.TXT\nH.TXT\n");
    // temporaries_in counts the user's file too because of its name, so the expected list holds it
    // and nothing else.
    EXPECT_EQ(temporaries_in(dir), std::vector<std::string>{"QZTMP)1(.LZH"});
}

TEST(Driver, AnArchiveNamedThroughALinkReplacesTheLinksTarget) {
    auto dir = scratch_directory("link");
    fs::create_directory(dir / "real");
    put_archive(dir / "real" / "arc.LZH", sample_archive());
    // Mode 0640 is not what a new file gets under the common umask of 022, so the permission check
    // below would notice a replacement made with default permissions.
    fs::permissions(dir / "real" / "arc.LZH", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A relative link is resolved from the directory that holds it, so this one leads to
    // dir/real/arc.LZH.
    fs::create_symlink("real/arc.LZH", dir / "arc.LZH");
    ZokResult r = run_zok({.args = {"d", "arc", "A.TXT"}, .cwd = dir});
    EXPECT_EQ(r.status, 0) << r.err;
    // Replacing the archive by a rename onto the name given would turn the link into a plain file;
    // the link and its text must both survive.
    EXPECT_TRUE(fs::is_symlink(dir / "arc.LZH"));
    EXPECT_EQ(fs::read_symlink(dir / "arc.LZH"), "real/arc.LZH");
    EXPECT_EQ(run_zok({.args = {"l", "-n", "real/arc"}, .cwd = dir}).out, "B.TXT\nC.TXT\n");
    EXPECT_EQ(fs::status(dir / "real" / "arc.LZH").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the new archive keeps the old one's permissions";
    // Both directories are searched, since a temporary could be left beside the link or beside its
    // target.
    EXPECT_TRUE(temporaries_in(dir).empty());
    EXPECT_TRUE(temporaries_in(dir / "real").empty());
}

}  // namespace
}  // namespace zok::test
