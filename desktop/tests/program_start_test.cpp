/*
 * Tests how a command line is resolved into a program and its arguments, and how that program is
 * started. Every test works in a fresh directory, which Make fills with files of chosen
 * permissions. Most cases look only at the result of ResolveCommand; SpawnStarter is used where
 * the outcome depends on really starting something.
 */
#include "program_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace desktop {
namespace {

namespace fs = std::filesystem;

class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("j8-start-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier process with the same id could hold files that change
        // what the lookups find.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Make(const std::string& name, const std::string& content, fs::perms perms) {
        const fs::path path = dir_ / name;
        // The stream is a temporary, so the content is written and the file closed by the end of
        // this statement, before the permissions change and before a test runs the file.
        std::ofstream(path) << content;
        fs::permissions(path, perms);
        return path.string();
    }

    std::string Dir() const { return dir_.string(); }

    fs::path dir_;
};

constexpr auto kExecutable = fs::perms::owner_all;
constexpr auto kReadable = fs::perms::owner_read | fs::perms::owner_write;

TEST_F(ProgramStart, FileWordsAreFoundIgnoringCaseThenWithExe) {
    Make("Prog", "", kExecutable);
    Make("TOOL.exe", "", kExecutable);
    // With both and both.EXE present, the name as typed wins, and the one with the extension is
    // not taken.
    Make("both", "", kExecutable);
    Make("both.EXE", "", kExecutable);

    struct Case {
        std::string word;
        std::string program;
    };
    // "/tool" matches only once ".exe" is added, "/Tool.EXE" as soon as case is ignored.
    const Case cases[] = {
        {"/prog", "/Prog"}, {"/PROG", "/Prog"}, {"/tool", "/TOOL.exe"}, {"/Tool.EXE", "/TOOL.exe"}, {"/both", "/both"},
    };
    for (const Case& c : cases) {
        const ResolvedCommand resolved = ResolveCommand(Dir() + c.word + " one\ttwo");
        EXPECT_EQ(resolved.error, kStartSucceeded) << c.word;
        EXPECT_EQ(resolved.program, Dir() + c.program) << c.word;
        EXPECT_FALSE(resolved.searchPath);
        EXPECT_EQ(resolved.arguments, (std::vector<std::string>{"one", "two"})) << c.word;
    }
}

TEST_F(ProgramStart, ErrorCodesOfWinExec) {
    Make("plain.txt", "", kReadable);
    struct Case {
        std::string line;
        unsigned code;
    };
    // A blank line counts as a missing file. Otherwise the directory decides: a name missing from
    // an existing directory is a missing file, while a parent that is absent, or is itself a plain
    // file, is a missing path.
    const Case cases[] = {
        {"", kStartFileNotFound},
        {" \t ", kStartFileNotFound},
        {Dir() + "/missing", kStartFileNotFound},
        {Dir() + "/", kStartFileNotFound},
        {Dir() + "/nodir/prog", kStartPathNotFound},
        {Dir() + "/plain.txt/prog", kStartPathNotFound},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveCommand(c.line).error, c.code) << '"' << c.line << '"';

    SpawnStarter starter;
    // The file exists but lacks the execute permission, which is reported differently from a
    // missing file.
    EXPECT_EQ(starter.Start(Dir() + "/plain.txt"), kStartBadExe);
    EXPECT_EQ(starter.Start("j8-no-such-program-anywhere"), kStartFileNotFound);
    EXPECT_EQ(starter.Start(Dir() + "/missing"), kStartFileNotFound);
}

TEST_F(ProgramStart, BareWordsGoThroughPathAndNotepadOpensTheFile) {
    const ResolvedCommand bare = ResolveCommand("true now");
    // A word without a slash is handed on as it stands, and searchPath leaves finding it to the
    // PATH.
    EXPECT_EQ(bare.program, "true");
    EXPECT_TRUE(bare.searchPath);

    // The whole tail names the file, as Notepad and Write read it.
    const struct {
        const char* line;
        const char* file;
    } cases[] = {
        {"NOTEPAD.EXE LIESMICH.TXT", "LIESMICH.TXT"},
        {"/c/windows/Write.Exe LIESMICH.TXT", "LIESMICH.TXT"},
        {"notepad.exe /home/anna/Daten mit Blank/TERMINE/was_ist.neu",
         "/home/anna/Daten mit Blank/TERMINE/was_ist.neu"},
        {" notepad.exe \t /a  b/Ä ö.txt \t", "/a  b/Ä ö.txt"},
    };
    // Blanks around the tail are dropped and those inside it kept: "/a  b/Ä ö.txt" stays one
    // argument with both its blanks. The opener is recognised in any case and behind any
    // directory.
    for (const auto& c : cases) {
        const ResolvedCommand opener = ResolveCommand(c.line);
        EXPECT_EQ(opener.error, kStartSucceeded) << c.line;
        EXPECT_EQ(opener.program, "xdg-open") << c.line;
        EXPECT_TRUE(opener.searchPath);
        EXPECT_EQ(opener.arguments, std::vector<std::string>{c.file}) << c.line;
    }
    // Without a tail there is no argument at all, rather than an empty one.
    EXPECT_EQ(ResolveCommand("notepad.exe").arguments, std::vector<std::string>{});
}

TEST_F(ProgramStart, StartedProgramReallyRunsWithItsArguments) {
    Make("Mark.sh", "#!/bin/sh\necho \"$1 $2\" > \"$3\"\n", kExecutable);
    const fs::path out = dir_ / "out.txt";
    SpawnStarter starter;
    // The file is named Mark.sh, so the start also depends on the lookup that ignores case.
    ASSERT_EQ(starter.Start(Dir() + "/mark.sh eins zwei " + out.string()), kStartSucceeded);
    // Start does not wait for the program to finish, so the test polls for up to 500 times 20 ms,
    // ten seconds. The size is checked as well because the shell creates the output file empty
    // before echo writes to it.
    for (int i = 0; i < 500 && !(fs::exists(out) && fs::file_size(out) > 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "eins zwei");
}

}  // namespace
}  // namespace desktop
