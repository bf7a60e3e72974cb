/*
 * Runs zok with command lines that end before any archive work is done and compares status,
 * standard output and standard error. Help goes to standard output, with status 0 or 2 by how it
 * was reached; errors go to standard error with status 2. The question about an archive's
 * extension is met with scripted keys, no terminal and Ctrl-C.
 */
#include <gtest/gtest.h>

#include "zok_runner.h"

namespace zok::test {
namespace {

const std::string usage = " Usage: zok <command> [-option[-+012|WDIR]] <archive[.LZH]> [DIR/] [filenames]\r\n";

TEST(CommandLine, HelpTextGoesToStandardOutputWithStatus2) {
    auto dir = scratch_directory("help");
    // No arguments, a ? on its own or among other option letters, and -h after another option end
    // with 2; a lone -h, as in the next test, gives 0.
    for (const auto& args : {std::vector<std::string>{}, {"-?"}, {"l", "-x?", "arc"}, {"-x", "-h"}}) {
        ZokResult r = run_zok({.args = args, .cwd = dir});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find(usage), std::string::npos);
        EXPECT_TRUE(r.out.ends_with(".\r\n")) << "one line end after the last line, for the prompt";
        EXPECT_EQ(r.err, "");
    }
}

TEST(CommandLine, HelpAskedForEndsWithStatus0) {
    auto dir = scratch_directory("help0");
    const std::string help = run_zok({.cwd = dir}).out;
    for (const std::string option : {"--help", "-h"}) {
        ZokResult r = run_zok({.args = {option}, .cwd = dir});
        EXPECT_EQ(r.status, 0) << option;
        EXPECT_EQ(r.out, help) << option;
        EXPECT_EQ(r.err, "") << option;
    }
}

TEST(CommandLine, VersionIsTheHelpTextsFirstLineAlone) {
    auto dir = scratch_directory("version");
    const std::string help = run_zok({.cwd = dir}).out;
    ZokResult r = run_zok({.args = {"--version"}, .cwd = dir});
    EXPECT_EQ(r.status, 0);
    // The help text's first line begins with a space and ends in CR LF; --version prints it
    // without the space and with a bare LF.
    EXPECT_EQ(" " + r.out, help.substr(0, help.find("\r\n")) + "\n");
    EXPECT_NE(r.out.find(" version " J8_VERSION " "), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
}

struct FatalCase {
    std::vector<std::string> args;
    std::string stdin_data;
    bool stdin_from_data;
    std::string message;
};

TEST(CommandLine, ErrorsEndThroughTheFatalPath) {
    auto dir = scratch_directory("fatal");
    // A name without an extension gets one, so nothing becomes nothing.LZH, while no*.lzh has its
    // own and is reported as given. The a case has an empty standard input, so no names come from
    // there either.
    const FatalCase cases[] = {
        {{"x"}, "", false, "\nNo archive name\n"},
        {{"d", "arc"}, "", false, "\nNo file name\n"},
        {{"a", "arc"}, "", true, "\nNo file name\n"},
        {{"l", "arc", "@missing.txt"}, "", false, "\nCan't read file : 'missing.txt'\n"},
        {{"l", "nothing"}, "", false, "\nArchive not found : 'nothing.LZH'\n"},
        {{"a", "no*.lzh", "f"}, "", false, "\nArchive not found : 'no*.lzh'\n"},
    };
    for (const auto& c : cases) {
        ZokResult r =
            run_zok({.args = c.args, .cwd = dir, .stdin_from_data = c.stdin_from_data, .stdin_data = c.stdin_data});
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
}

TEST(CommandLine, ExtensionQuestionAnsweredNoTouchesNothing) {
    auto dir = scratch_directory("extension");
    write_file(dir / "f", "data");
    // The q is no answer and is not echoed; the question waits for the N, the one letter shown.
    ZokResult r = run_zok({.args = {"a", "arc.old", "f"}, .cwd = dir, .answers = {"qN"}});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Extension of archive(arc.old) is not '.LZH'. Continue process? [Y/N] N\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "arc.old"));

    ZokResult no_terminal = run_zok({.args = {"d", "arc.old", "f"}, .cwd = dir, .no_terminal = true});
    EXPECT_EQ(no_terminal.status, 2);
    EXPECT_NE(no_terminal.err.find("[Y/N] N\n"), std::string::npos) << "no terminal: the answer is N";
}

TEST(CommandLine, CtrlCAtAQuestionEndsTheRun) {
    auto dir = scratch_directory("ctrlc");
    // The byte 3 is what a terminal sends for Ctrl-C; no letter is echoed after the prompt.
    ZokResult r = run_zok({.args = {"d", "arc.old", "f"}, .cwd = dir, .answers = {"\x03"}});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Extension of archive(arc.old) is not '.LZH'. Continue process? [Y/N] \nCtrl-break pressed\n");
}

}  // namespace
}  // namespace zok::test
