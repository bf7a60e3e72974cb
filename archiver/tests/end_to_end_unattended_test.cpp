// zok as scripts, pipes and cron jobs run it: output that cannot be written, no terminal to
// ask, names from a pipe, and several archives of one wildcard.
#include <gtest/gtest.h>

#include <utime.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "format_support.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// Each command meets two kinds of broken output: /dev/full, where writing fails for lack of space,
// and a pipe that nobody reads. Both must give status 2, with the message as the last thing on
// standard error.
TEST(StandardOutput, AWriteThatFailsIsFatalAndNamesStandardOutput) {
    auto dir = scratch_directory("stdout-fails");
    write_archive(dir / "arc.LZH", {{.name = "A.TXT"}, {.name = "B.TXT", .data = std::string(100000, 'b')}});
    const std::string message = "\nCan't write file : 'standard output'\n";
    struct Case {
        std::vector<std::string> args;
        bool to_full_disk;  // else a closed pipe with SIGPIPE ignored
    };
    for (const Case& c : std::vector<Case>{{{"l", "arc"}, true},
                                           {{"v", "arc"}, true},
                                           {{"t", "arc"}, true},
                                           {{"p", "arc", "B.TXT"}, true},
                                           {{"l", "arc"}, false},
                                           {{"v", "arc"}, false},
                                           {{"t", "arc"}, false},
                                           {{"p", "arc", "B.TXT"}, false}}) {
        SCOPED_TRACE(c.args[0] + (c.to_full_disk ? " >/dev/full" : " into a closed pipe"));
        // With SIGPIPE ignored, a write into the closed pipe returns an error that zok can report.
        // At the default setting the signal would end the process before any message, as the next
        // test shows.
        ZokResult r = run_zok({.args = c.args,
                               .cwd = dir,
                               .stdout_path = c.to_full_disk ? "/dev/full" : "",
                               .stdout_closed = !c.to_full_disk,
                               .sigpipe_ignored = true});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_TRUE(r.err.ends_with(message)) << r.err;
        // Equal positions from the front and from the back mean a single occurrence. The check
        // above has already ruled out that there is none, when both would be npos.
        EXPECT_EQ(r.err.find(message), r.err.rfind(message)) << "said once: " << r.err;
    }
}

TEST(StandardOutput, AClosedPipeEndsZokAsItEndsCatWhenSigpipeIsAtItsDefault) {
    auto dir = scratch_directory("stdout-sigpipe");
    write_archive(dir / "arc.LZH", {{.name = "A.TXT"}});
    ZokResult r = run_zok({.args = {"l", "arc"}, .cwd = dir, .stdout_closed = true});
    // A process killed by a signal is reported in the way of a shell, as 128 plus the signal
    // number: 141 on Linux, where SIGPIPE is 13.
    EXPECT_EQ(r.status, 128 + SIGPIPE) << r.err;
}

// An archive whose first member's data carry a flipped bit, followed by a good member.
void put_damaged_archive(const fs::path& path) {
    Bytes bytes = archive_of({{.name = "BAD.TXT"}, {.name = "GOOD.TXT"}});
    // The size of the first member alone, less 1, is the offset of its last data byte. The header
    // before it stays readable, so the damage shows up only as a CRC error and the second member
    // is still found.
    bytes[member_bytes({.name = "BAD.TXT"}).size() - 1] ^= 1;
    write_file(path, std::string(bytes.begin(), bytes.end()));
}

TEST(NoTerminal, ACrcErrorIsReportedItsFileRemovedAndTheRunGoesOn) {
    auto dir = scratch_directory("no-terminal-crc");
    put_damaged_archive(dir / "arc.LZH");
    // Only e writes files. The t run after it leaves the directory alone, so the checks below the
    // loop tell what e left there.
    for (const char* command : {"e", "t"}) {
        SCOPED_TRACE(command);
        ZokResult r = run_zok({.args = {command, "arc"}, .cwd = dir, .no_terminal = true});
        // One bad member gives status 1, not the 2 of a fatal error, because the run continues to
        // the next member.
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("CRC err  BAD.TXT\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("[Y/N]"), std::string::npos) << "nothing is asked: " << r.err;
        EXPECT_EQ(r.err.find("Ctrl-break"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "BAD.TXT")) << "the damaged file goes";
    EXPECT_EQ(file_text(dir / "GOOD.TXT"), "hello, world\n") << "the member after it is extracted";
    EXPECT_TRUE(temporaries_in(dir).empty());
}

TEST(NoTerminal, WhatWouldHaveBeenAskedGetsASkippedLine) {
    auto dir = scratch_directory("no-terminal-questions");
    write_archive(dir / "arc.LZH", {{.name = "A.TXT", .data = "member"}, {.name = "SUB/B.TXT"}});
    write_file(dir / "A.TXT", "older");
    // Ten seconds before the member's time, so that the member is the newer one and the question
    // of overwriting comes up. A file of the same or a later date would be passed over without it.
    utimbuf older{march_1991 - 10, march_1991 - 10};
    ::utime((dir / "A.TXT").c_str(), &older);

    ZokResult overwrite = run_zok({.args = {"e", "arc", "A.TXT"}, .cwd = dir, .no_terminal = true});
    EXPECT_EQ(overwrite.status, 1) << overwrite.err;
    EXPECT_NE(overwrite.err.find("Skipped  A.TXT        : already exists: overwriting it needs -m (or a terminal).\n"),
              std::string::npos)
        << overwrite.err;
    EXPECT_EQ(file_text(dir / "A.TXT"), "older");
    // The same command with -m needs no answer: it overwrites the file and ends with status 0.
    EXPECT_EQ(run_zok({.args = {"e", "-m", "arc", "A.TXT"}, .cwd = dir, .no_terminal = true}).status, 0);
    EXPECT_EQ(file_text(dir / "A.TXT"), "member");

    // With -x the stored directory SUB counts, and it does not exist here. The member is skipped
    // rather than put elsewhere, and SUB is not made.
    ZokResult directory = run_zok({.args = {"e", "-x", "arc", "B.TXT"}, .cwd = dir, .no_terminal = true});
    EXPECT_EQ(directory.status, 1) << directory.err;
    EXPECT_NE(
        directory.err.find("Skipped  B.TXT        : its directory is missing: making it needs -m (or a terminal).\n"),
        std::string::npos)
        << directory.err;
    EXPECT_FALSE(fs::exists(dir / "SUB"));
    EXPECT_EQ(directory.err.find("[Y/N]"), std::string::npos) << directory.err;
}

// The members of an archive, one name a line, sorted.
std::vector<std::string> member_names(const fs::path& dir, const std::string& archive) {
    // The status of the run is not checked: a listing that fails and prints nothing gives an empty
    // vector, which the comparison in the caller then reports.
    std::string listing = run_zok({.args = {"v", "-n", archive}, .cwd = dir}).out;
    std::vector<std::string> names;
    // The condition finds the end of the line and at then moves past it. Text after the last line
    // break would be dropped.
    for (std::size_t at = 0, end; (end = listing.find('\n', at)) != std::string::npos; at = end + 1)
        names.push_back(listing.substr(at, end - at));
    // Sorting makes the result independent of the order in the archive. It goes by byte values, so
    // "-" comes before "@", and capitals before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(NameStream, OneNameALineTakenAsWritten) {
    auto dir = scratch_directory("name-lines");
    for (const char* name : {"with space.txt", "-r.txt", "@list.txt", "sub/deep.txt", "crlf.txt"})
        write_file(dir / name, name);
    // A decoy: if the line "with space.txt" were split at its blank, this file would be archived
    // and show up in the list of members.
    write_file(dir / "with", "not named");
    // Names as find gives them, with a line from a DOS editor and an empty line among them.
    ZokResult r = run_zok({.args = {"a", "arc"},
                           .cwd = dir,
                           .stdin_from_data = true,
                           .stdin_data = "with space.txt\n-r.txt\n\n@list.txt\n \n./sub/deep.txt\ncrlf.txt\r\n"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Five names from seven lines: the empty line and the one holding a single blank are passed
    // over without an error. A leading "-" or "@" has no special meaning here, the carriage return
    // is dropped, and "./sub/deep.txt" is stored as deep.txt.
    EXPECT_EQ(member_names(dir, "arc"),
              (std::vector<std::string>{"-r.txt", "@list.txt", "crlf.txt", "deep.txt", "with space.txt"}));

    // A response file keeps its words: blanks part names there.
    write_file(dir / "words", "with space.txt\n");
    // The line becomes the two words "with" and "space.txt". The first is the decoy from above and
    // is archived, the second is missing, hence status 1 and an archive of one member.
    ZokResult words = run_zok({.args = {"a", "words-arc", "@words"}, .cwd = dir});
    EXPECT_EQ(words.status, 1) << "'space.txt' is no file: " << words.err;
    EXPECT_EQ(member_names(dir, "words-arc"), std::vector<std::string>{"with"});
}

TEST(NameStream, FindIntoZokThroughAShell) {
    auto dir = scratch_directory("find-pipe");
    for (const char* name : {"a b.txt", "-x.txt", "@c.txt"}) write_file(dir / "src" / name, name);
    const std::string zok_directory = fs::path(ZOK_BINARY).parent_path();
    // %P prints each name without the leading "./", so "-x.txt" really begins with a dash. setsid
    // runs zok in a new session without a controlling terminal. The archive goes to the parent
    // directory, where find does not look, and the shell returns the status of the last command in
    // the pipe, which is zok.
    const std::string command = "cd '" + dir.string() + "/src' && find . -name '*.txt' -printf '%P\\n' | PATH='" +
                                zok_directory + ":/usr/bin:/bin' setsid zok a ../arc >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(member_names(dir, "arc"), (std::vector<std::string>{"-x.txt", "@c.txt", "a b.txt"}));
}

TEST(ArchiveWildcard, EveryMatchIsTriedAndTheWorstStatusWins) {
    auto dir = scratch_directory("wildcard-archives");
    write_file(dir / "a.lzh", "no archive, but a text\n");
    write_archive(dir / "b.lzh", {{.name = "B.TXT"}});
    Bytes cut = archive_of({{.name = "C1.TXT"}, {.name = "C2.TXT"}});
    // Keeps the whole first member and 10 bytes of the second, so C1.TXT can still be tested
    // before the archive turns out to be broken.
    cut.resize(member_bytes({.name = "C1.TXT"}).size() + 10);  // inside the second header
    write_file(dir / "c.lzh", std::string(cut.begin(), cut.end()));
    write_archive(dir / "d.lzh", {{.name = "D.TXT"}});

    ZokResult r = run_zok({.args = {"t", "*.lzh"}, .cwd = dir});
    // b.lzh and d.lzh are good, yet the failures of the others decide the status, and the success
    // of the last match does not reset it.
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("\nArchive not found : 'a.lzh'\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Test OK  B.TXT"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Test OK  C1.TXT"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nBroken archive. : 'c.lzh'\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Test OK  D.TXT"), std::string::npos) << "the match after a broken one: " << r.err;

    // With the two bad files gone the wildcard still matches two archives, and status 0 shows that
    // several matches are no error in themselves.
    fs::remove(dir / "a.lzh");
    fs::remove(dir / "c.lzh");
    ZokResult good = run_zok({.args = {"x", "*.lzh", "out/"}, .cwd = dir});
    EXPECT_EQ(good.status, 0) << good.err;
}

TEST(ArchiveNames, ANameThatExistsAsTypedNamesThatFileAlone) {
    auto dir = scratch_directory("archive-case");
    // The two names differ only in case, so the test needs a file system that tells them apart.
    write_archive(dir / "ARC.LZH", {{.name = "UPPER.TXT"}});
    write_archive(dir / "arc.lzh", {{.name = "lower.txt"}});
    ZokResult exact = run_zok({.args = {"x", "arc.lzh", "out/"}, .cwd = dir});
    EXPECT_EQ(exact.status, 0) << exact.err;
    EXPECT_TRUE(fs::exists(dir / "out" / "lower.txt"));
    EXPECT_FALSE(fs::exists(dir / "out" / "UPPER.TXT")) << exact.err;

    // Here one name is the archive and the other the file to add. If case were ignored, both could
    // mean the same file.
    ASSERT_EQ(run_zok({.args = {"a", "ARC.LZH", "arc.lzh"}, .cwd = dir}).status, 0);
    EXPECT_EQ(member_names(dir, "ARC.LZH"), (std::vector<std::string>{"UPPER.TXT", "arc.lzh"}));
    EXPECT_EQ(member_names(dir, "arc.lzh"), std::vector<std::string>{"lower.txt"});

    // A name not there as typed is still looked for ignoring case; a wildcard takes both.
    fs::remove(dir / "arc.lzh");
    EXPECT_EQ(member_names(dir, "arc"), (std::vector<std::string>{"UPPER.TXT", "arc.lzh"}));
    write_archive(dir / "arc.lzh", {{.name = "lower.txt"}});
    // The listings of both archives come in one output. "arc.lzh" in the result is the member
    // added to ARC.LZH above, not the archive made again here.
    EXPECT_EQ(member_names(dir, "*.lzh"), (std::vector<std::string>{"UPPER.TXT", "arc.lzh", "lower.txt"}));
}

}  // namespace
}  // namespace zok::test
