/*
 * These tests run the zok program on archives built byte by byte in a scratch directory and judge
 * it from outside, by exit status, text on stderr and the files left behind. A typical test writes
 * arc.LZH, puts conflicting files in the way, calls run_zok with the keys to answer its questions,
 * and reads the results back. Several runs in one test share the directory, so a later run often
 * starts from what an earlier one left, and their order matters. In the statuses expected here, 0
 * is a full success, 1 a run that went on past a problem, and 2 one that stopped early.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include "format_support.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// Files meant to be in the way are dated ten seconds before this, so that the -m runs see the
// member as the newer one and replace them.
constexpr std::time_t member_time = march_1991;

void put_archive(const fs::path& dir, const std::vector<Member>& members) { write_archive(dir / "arc.LZH", members); }

// The time is set after the write, because writing would move the modification time to the present
// and the file would no longer count as older.
void put(const fs::path& path, const std::string& bytes, std::time_t time) {
    write_file(path, bytes);
    utimbuf times{time, time};
    ::utime(path.c_str(), &times);
}

TEST(Extract, OverwriteQuestionsAndTheirSwitches) {
    auto dir = scratch_directory("overwrite");
    put_archive(dir, {{.name = "A.TXT", .data = "member"}});
    put(dir / "A.TXT", "older", member_time - 10);
    // The x is neither of the offered keys. The expected prompt echoes N alone, so the question
    // has to pass over the x and wait for a valid key.
    ZokResult no = run_zok({.args = {"e", "arc"}, .cwd = dir, .answers = {"xN"}});
    EXPECT_NE(no.err.find("'A.TXT' Overwrite? [Y/N] N\n"), std::string::npos) << no.err;
    EXPECT_EQ(file_text(dir / "A.TXT"), "older");
    ZokResult yes = run_zok({.args = {"e", "arc"}, .cwd = dir, .answers = {"y"}});
    EXPECT_NE(yes.err.find("Overwrite? [Y/N] Y\n"), std::string::npos);
    EXPECT_EQ(file_text(dir / "A.TXT"), "member");

    // A.TXT is now the file extracted by the run before, no longer older than the member, so -m
    // has to skip it.
    ZokResult same = run_zok({.args = {"e", "-m", "arc"}, .cwd = dir});
    EXPECT_NE(same.err.find("Skipped  A.TXT        : newer or same file exists.\n"), std::string::npos) << same.err;
    put(dir / "A.TXT", "older", member_time - 10);
    ASSERT_EQ(run_zok({.args = {"e", "-m", "arc"}, .cwd = dir}).status, 0);
    EXPECT_EQ(file_text(dir / "A.TXT"), "member") << "-m overwrites an older file without asking";

    // With A.TXT present, -m2 keeps it and puts a number in place of the extension: the first run
    // takes A.000 and the second, finding that in use, A.001.
    ASSERT_EQ(run_zok({.args = {"e", "-m2", "arc"}, .cwd = dir}).status, 0);
    ASSERT_EQ(run_zok({.args = {"e", "-m2", "arc"}, .cwd = dir}).status, 0);
    EXPECT_EQ(file_text(dir / "A.000"), "member");
    EXPECT_EQ(file_text(dir / "A.001"), "member");
}

TEST(Extract, DirectoriesAreMadeOnRequest) {
    auto dir = scratch_directory("directories");
    put_archive(dir, {{.name = "SUB/DEEP/A.TXT"}, {.name = ".HID/B.TXT"}});
    // The pattern A.TXT has no directory, yet it has to select SUB/DEEP/A.TXT by its name part. It
    // also keeps .HID/B.TXT out of the run.
    ZokResult no = run_zok({.args = {"e", "-x", "arc", "A.TXT"}, .cwd = dir, .answers = {"n"}});
    EXPECT_NE(no.err.find("'SUB/DEEP/A.TXT' : Make directory? [Y/N] N\n"), std::string::npos) << no.err;
    EXPECT_FALSE(fs::exists(dir / "SUB"));
    // One answer is supplied for out, SUB and DEEP together, so a single Y has to be enough for
    // the whole chain of directories.
    ZokResult yes = run_zok({.args = {"e", "-x", "arc", "out/", "A.TXT"}, .cwd = dir, .answers = {"Y"}});
    EXPECT_EQ(yes.status, 0) << yes.err;
    EXPECT_EQ(file_text(dir / "out" / "SUB" / "DEEP" / "A.TXT"), "hello, world\n");
    ZokResult flat = run_zok({.args = {"e", "arc", "A.TXT"}, .cwd = dir});
    EXPECT_TRUE(fs::exists(dir / "A.TXT")) << "without x only the name part is used";
}

TEST(Extract, SkipsForSpecialAttributesAndReadOnlyFiles) {
    auto dir = scratch_directory("skips");
    put_archive(dir, {{.name = "HIDDEN.TXT", .attribute = 0x22}, {.name = "RO.TXT"}, {.name = "DIR"}});
    // RO.TXT is older than its member, so age gives no reason to skip it and the read-only state
    // alone must protect it.
    put(dir / "RO.TXT", "kept", member_time - 10);
    fs::permissions(dir / "RO.TXT", fs::perms::owner_write, fs::perm_options::remove);
    fs::create_directories(dir / "DIR");
    ZokResult r = run_zok({.args = {"e", "-m", "-c", "arc"}, .cwd = dir});
    EXPECT_NE(r.err.find("Skipped  HIDDEN.TXT   : special attribute\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Skipped  RO.TXT       : Read only!\n"), std::string::npos);
    EXPECT_NE(r.err.find("Skipped  DIR          : a directory with the same name exists.\n"), std::string::npos);
    EXPECT_EQ(file_text(dir / "RO.TXT"), "kept");
    // The pattern *.TXT leaves out DIR, whose directory would still block it.
    ZokResult all = run_zok({.args = {"e", "-m", "-c", "-a", "arc", "*.TXT"}, .cwd = dir});
    EXPECT_EQ(file_text(dir / "HIDDEN.TXT"), "hello, world\n");
    EXPECT_EQ(file_text(dir / "RO.TXT"), "hello, world\n") << "-a replaces a read-only file";
}

TEST(Extract, CrcErrorAsksToDeleteAndToContinue) {
    auto dir = scratch_directory("crc");
    Bytes bytes = archive_of({{.name = "BAD.TXT"}, {.name = "GOOD.TXT"}});
    // BAD.TXT is the first member, so its own encoded size less one is the index of its last data
    // byte in the whole archive. Flipping one bit there spoils the CRC but leaves the header and
    // all lengths intact.
    std::size_t data_at = member_bytes({.name = "BAD.TXT"}).size() - 1;
    bytes[data_at] ^= 1;
    write_file(dir / "arc.LZH", std::string(bytes.begin(), bytes.end()));

    ZokResult asked = run_zok({.args = {"e", "arc"}, .cwd = dir, .answers = {"Y", "Y"}, .stderr_on_terminal = true});
    EXPECT_EQ(asked.status, 1);
    EXPECT_NE(asked.err.find("\rCRC err\n  delete? [Y/N] Y\n  continue? [Y/N] Y\n"), std::string::npos) << asked.err;
    EXPECT_FALSE(fs::exists(dir / "BAD.TXT"));
    EXPECT_TRUE(fs::exists(dir / "GOOD.TXT"));

    // GOOD.TXT is still there from the run before, but N to the second question ends the run
    // before that member is reached, so no overwrite question needs an answer.
    ZokResult stop = run_zok({.args = {"e", "arc"}, .cwd = dir, .answers = {"N", "N"}});
    EXPECT_EQ(stop.status, 2);
    EXPECT_NE(stop.err.find("  continue? [Y/N] N\n\nCtrl-break pressed\n"), std::string::npos) << stop.err;
    EXPECT_TRUE(fs::exists(dir / "BAD.TXT")) << "kept after N to the delete question";
    EXPECT_TRUE(temporaries_in(dir).empty());

    put(dir / "BAD.TXT", "kept", member_time - 10);
    // Three answers are ready because an overwrite question can come before those about deleting
    // and continuing.
    ZokResult removed = run_zok({.args = {"e", "-c", "arc", "BAD.TXT"}, .cwd = dir, .answers = {"Y", "Y", "Y"}});
    EXPECT_EQ(removed.status, 1);
    EXPECT_EQ(file_text(dir / "BAD.TXT"), "kept") << "the bad data are deleted, the file from before stays";
    EXPECT_TRUE(temporaries_in(dir).empty());

    // Without this, the check after the x run could not tell a deleted bad file from the older
    // one.
    fs::remove(dir / "BAD.TXT");
    ZokResult quiet = run_zok({.args = {"x", "arc"}, .cwd = dir});
    EXPECT_EQ(quiet.status, 1) << "x asks nothing, deletes the bad file and goes on";
    EXPECT_FALSE(fs::exists(dir / "BAD.TXT"));

    // Testing writes no file, so one answer is enough, for the question whether to continue. "Test
    // OK" then shows that GOOD.TXT was reached after the bad member.
    ZokResult test = run_zok({.args = {"t", "arc"}, .cwd = dir, .answers = {"Y"}});
    EXPECT_EQ(test.status, 1);
    EXPECT_NE(test.err.find("Test OK"), std::string::npos);
}

TEST(Extract, TestRefusesMembersWithoutCrc) {
    auto dir = scratch_directory("nocrc");
    MemberHeader member = header_for({.name = "OLD.TXT", .level = 0});
    Bytes header = header_bytes(member);
    header.erase(header.end() - 2, header.end());  // an old level-0 header: no CRC field
    // Byte 0 holds the header length without the first two bytes, so it must shrink along with the
    // erased field.
    header[0] = static_cast<std::uint8_t>(header.size() - 2);
    // Byte 1 is the sum, modulo 256, of the bytes from index 2 on. It has to be computed after the
    // erase, or it would still cover the CRC bytes.
    std::uint8_t sum = 0;
    for (std::size_t i = 2; i < header.size(); ++i) sum = static_cast<std::uint8_t>(sum + header[i]);
    header[1] = sum;
    // The data must be the default member text, since the header from header_for already records
    // its size.
    std::string data = "hello, world\n";
    header.insert(header.end(), data.begin(), data.end());
    // A zero where the next header length would stand marks the end of the archive.
    header.push_back(0);
    write_file(dir / "arc.LZH", std::string(header.begin(), header.end()));
    ZokResult t = run_zok({.args = {"t", "arc"}, .cwd = dir});
    EXPECT_NE(t.err.find("Skipped  OLD.TXT      : CRC is not supported.\n"), std::string::npos) << t.err;
    ZokResult e = run_zok({.args = {"e", "arc"}, .cwd = dir});
    EXPECT_NE(e.err.find("Melted "), std::string::npos);
    EXPECT_EQ(file_text(dir / "OLD.TXT"), data);
}

TEST(Extract, FatalErrorDeletesThePartlyWrittenFile) {
    auto dir = scratch_directory("partial");
    Bytes bytes = archive_of({{.name = "BIG.TXT", .data = std::string(200000, 'x')}});
    // The data are stored uncompressed, so the cut falls inside them: about 150000 of the 200000
    // bytes can still be copied out before reading fails. Compressed, a run of one letter would be
    // far shorter than the cut.
    bytes.resize(bytes.size() - 50000);
    write_file(dir / "arc.LZH", std::string(bytes.begin(), bytes.end()));
    ZokResult r = run_zok({.args = {"e", "arc"}, .cwd = dir});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("\nCan't read file : 'arc.LZH'\n"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "BIG.TXT"));
    EXPECT_TRUE(temporaries_in(dir).empty());

    put(dir / "BIG.TXT", "the file from before", member_time - 10);
    ZokResult over = run_zok({.args = {"e", "-m", "arc"}, .cwd = dir});
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(file_text(dir / "BIG.TXT"), "the file from before")
        << "an existing file stays until the new one is complete";
    EXPECT_TRUE(temporaries_in(dir).empty());
}

TEST(Extract, AHardLinkIsReplacedNotWrittenThrough) {
    auto dir = scratch_directory("hardlink");
    put_archive(dir, {{.name = "A.TXT", .data = "from the archive"}});
    put(dir / "OUTSIDE.TXT", "a file elsewhere", member_time - 10);
    fs::create_directory(dir / "out");
    // Both names now share one file and its old time, so -m goes ahead, and writing in place would
    // change OUTSIDE.TXT too.
    fs::create_hard_link(dir / "OUTSIDE.TXT", dir / "out" / "A.TXT");
    ZokResult r = run_zok({.args = {"e", "-m", "arc", "out/"}, .cwd = dir});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_text(dir / "out" / "A.TXT"), "from the archive");
    EXPECT_EQ(file_text(dir / "OUTSIDE.TXT"), "a file elsewhere");
    // The count drops from 2 to 1 only if out/A.TXT became a new file instead of being rewritten.
    EXPECT_EQ(fs::hard_link_count(dir / "OUTSIDE.TXT"), 1u);
    EXPECT_TRUE(temporaries_in(dir / "out").empty());
}

TEST(Extract, DirectoryEntriesOfEveryLevelBeforeAFile) {
    for (int level : {0, 1, 2}) {
        // Each level reuses the same directory name, so this relies on scratch_directory starting
        // empty; an A.TXT from the previous level would otherwise satisfy the check or raise a
        // question.
        auto dir = scratch_directory("direntry");
        put_archive(dir, {{.name = "DIR/", .level = level, .data = ""}, {.name = "DIR/A.TXT", .level = level}});
        ZokResult e = run_zok({.args = {"e", "arc"}, .cwd = dir});
        EXPECT_EQ(e.status, 0) << "level " << level << ": " << e.err;
        EXPECT_EQ(file_text(dir / "A.TXT"), "hello, world\n") << "level " << level;
        EXPECT_EQ(e.err.find("Skipped"), std::string::npos) << e.err;

        ZokResult x = run_zok({.args = {"x", "arc", "sub/"}, .cwd = dir});
        EXPECT_EQ(x.status, 0) << "level " << level << ": " << x.err;
        EXPECT_TRUE(fs::is_directory(dir / "sub" / "DIR"));
        EXPECT_EQ(file_text(dir / "sub" / "DIR" / "A.TXT"), "hello, world\n") << "level " << level;
    }
}

TEST(Extract, ANameThatEndsUpEmptyIsSkipped) {
    auto dir = scratch_directory("emptyname");
    // Dropping the drive and the ".." leaves nothing of this name. The member counts as a problem,
    // hence status 1, but B.TXT after it must still come out.
    put_archive(dir, {{.name = "C:/..", .level = 2}, {.name = "B.TXT"}});
    ZokResult r = run_zok({.args = {"e", "arc"}, .cwd = dir});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Skipped  ..           : no name to extract to.\n"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir / "B.TXT"));
}

TEST(Extract, StoredPathsNeverLeadOutside) {
    auto dir = scratch_directory("outside");
    put_archive(dir,
                {{.name = "/SUB/ABS.TXT"}, {.name = "../../UP.TXT"}, {.name = "C:/DRIVE.TXT"}, {.name = "LINK.TXT"}});
    fs::create_directories(dir / "out");
    // The target is older than the member, so age cannot be the reason why it stays untouched.
    put(dir / "victim.txt", "untouched", member_time - 10);
    fs::create_symlink(dir / "victim.txt", dir / "out" / "LINK.TXT");
    ZokResult r = run_zok({.args = {"x", "arc", "out/"}, .cwd = dir});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "out" / "SUB" / "ABS.TXT"));
    EXPECT_TRUE(fs::exists(dir / "out" / "UP.TXT")) << "\"..\" never reaches the file system";
    EXPECT_TRUE(fs::exists(dir / "out" / "DRIVE.TXT"));
    EXPECT_FALSE(fs::is_symlink(dir / "out" / "LINK.TXT")) << "the link is replaced, not written through";
    EXPECT_EQ(file_text(dir / "victim.txt"), "untouched");
}

TEST(Extract, ANameTheFileSystemRefusesIsSkippedAndTheRunGoesOn) {
    auto dir = scratch_directory("refused");
    // Linux file systems commonly limit one name to 255 bytes, so 300 is too long whether it is a
    // directory or a file.
    const std::string long_component(300, 'd');
    put_archive(dir, {{.name = long_component + "/IN.TXT", .level = 2},
                      {.name = std::string(300, 'f') + ".TXT", .level = 2},
                      {.name = std::string(1000, 'n'), .level = 2},
                      {.name = "GOOD.TXT", .level = 2}});
    for (const char* command : {"x", "e"}) {
        SCOPED_TRACE(command);
        // The x run leaves GOOD.TXT behind, and e would meet it as an existing file. Removing a
        // file that is not there is no error, so the first pass is fine.
        fs::remove(dir / "GOOD.TXT");
        fs::remove(dir / "IN.TXT");
        ZokResult r = run_zok({.args = {command, "arc"}, .cwd = dir});
        EXPECT_EQ(r.status, 1) << r.err;
        std::size_t refused = 0;
        for (std::size_t at = r.err.find(": File name too long\n"); at != std::string::npos;
             at = r.err.find(": File name too long\n", at + 1))
            ++refused;
        // With x all three long names fail. With e the long directory is dropped and IN.TXT is
        // extracted, which leaves two. The std::string makes this a comparison of text, not of
        // pointers.
        EXPECT_EQ(refused, command == std::string("x") ? 3u : 2u) << r.err;
        EXPECT_EQ(file_text(dir / "GOOD.TXT"), "hello, world\n") << "the member after them is extracted";
        EXPECT_TRUE(temporaries_in(dir).empty());
    }
    EXPECT_TRUE(fs::exists(dir / "IN.TXT")) << "e takes the name part alone";
}

}  // namespace
}  // namespace zok::test
