// Programs made by `zok s` run under DOSBox, and read back by zok itself.
#include "../zok_runner.h"
#include "dos_box.h"
#include "encoded_member.h"
#include "sfx_file.h"
#include "source_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace sfx_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using zok::test::run_zok;
using zok::test::scratch_directory;
using zok::test::ZokResult;

constexpr std::int32_t june_2004 = 1087216200;  // 2004-06-14 12:30:00 UTC; zok runs with TZ unset

// Repeatable text: the same size and seed give the same bytes, and the unsigned arithmetic wraps
// by definition. With only eight words it packs well, which encoded_member needs because it throws
// on data that does not shrink.
Bytes text_of_size(std::size_t size, std::uint32_t seed) {
    static const char* const words[] = {"self", "extracting", "archive", "member", "stub", "DOS", "the", "of"};
    Bytes out;
    while (out.size() < size) {
        seed = seed * 1103515245u + 12345u;
        const std::string word = words[(seed >> 8) % std::size(words)];
        out.insert(out.end(), word.begin(), word.end());
        out.push_back((seed >> 20) % 9 == 0 ? '\n' : ' ');
    }
    // The loop ends at or past the size, so the last word may be cut.
    out.resize(size);
    return out;
}

// Stored, -qz5- and -qz4- members (the latter packed as with little memory), empty and past
// 16 and 64 KiB, some in subdirectories.
// Header levels 0, 1 and 2 in turn.
std::vector<SourceMember> sample_members() {
    // The order matters: the DOS test checks the methods of members 2 and 3 by index, and the
    // listing test expects the names in this sequence.
    return {
        {{"README.TXT", text_of_size(300, 1)}, 0},
        {{"EMPTY.TXT", {}}, 1},
        {encoded_member("SUB/BIG.BIN", text_of_size(70000, 2), memory_for_qz5), 2},
        {encoded_member("SUB/DEEP/MID.TXT", text_of_size(20000, 3), memory_for_qz4), 0},
        {{"SUB/STORED.BIN", text_of_size(17000, 4)}, 1},
    };
}

// The members all get the same time stamp, the one the traced calls are compared with.
void put_source(const fs::path& path, const std::vector<SourceMember>& members) {
    const Bytes source = source_archive(members, june_2004);
    zok::test::write_file(path, std::string(source.begin(), source.end()));
}

// The strings are joined without separators, so arguments starts with a space and directory ends
// with a backslash unless they are empty.
struct DosCase {
    std::string switch_word;  // empty: the small form
    std::string arguments;    // for the program under DOS
    std::string directory;    // where the files land, as DOS names them
    bool keeps_directories;
};

class SfxUnderDos : public ::testing::TestWithParam<DosCase> {
protected:
    // GTEST_SKIP in SetUp keeps the test body from running, so a host without DOSBox reports a
    // skip and not a failure.
    void SetUp() override {
        if (!dosbox_available()) GTEST_SKIP() << "dosbox is not installed";
    }
};

// Makes the program on the host, runs it in DOS under the tracer, then compares the extracted
// files with the source data and the recorded calls with the archive's time stamp.
TEST_P(SfxUnderDos, ProgramExtractsEveryFileByteExactWithItsTime) {
    const DosCase& c = GetParam();
    const std::vector<SourceMember> members = sample_members();
    // Makes sure that the samples still cover both packing methods; the memory given to the
    // encoder decides which one it takes.
    ASSERT_EQ(members[2].member.method, "-qz5-");
    ASSERT_EQ(members[3].member.method, "-qz4-");
    const fs::path dir = scratch_directory("sfx_dos");
    put_source(dir / "ARC.LZH", members);
    std::vector<std::string> args = {"s"};
    if (!c.switch_word.empty()) args.push_back(c.switch_word);
    args.push_back("ARC.LZH");
    const ZokResult made = run_zok({.args = args, .cwd = dir});
    ASSERT_EQ(made.status, 0) << made.err;

    DosBox box;
    fs::copy_file(dir / "ARC.EXE", box.drive() / "ARC.EXE");
    const DosRun run = box.run_traced("ARC.EXE" + c.arguments);
    ASSERT_TRUE(run.finished) << "the program did not end";
    EXPECT_EQ(run.exit_code, 0) << run.output;
    for (const auto& [m, level] : members) {
        // Without directories only the part after the last slash is left: SUB/DEEP/MID.TXT becomes
        // MID.TXT. For a name without a slash, npos + 1 wraps to 0 and the whole name stays.
        std::string path = c.keeps_directories ? m.name : m.name.substr(m.name.rfind('/') + 1);
        std::replace(path.begin(), path.end(), '/', '\\');
        EXPECT_EQ(box.read_file(c.directory + path), m.data) << path;
    }
    const std::vector<TracedCall> calls = box.traced();
    // One call per member, the empty file included.
    ASSERT_EQ(calls.size(), members.size());
    for (const TracedCall& call : calls) {
        // DOS function 57h handles a file's date and time, with the time in CX and the date in DX.
        // Half past twelve is 12 * 2048 + 30 * 32 = 25536, or 0x63C0.
        EXPECT_EQ(call.function, 0x57);
        EXPECT_EQ(call.cx, dos_time(12, 30, 0));
        EXPECT_EQ(call.dx, dos_date(2004, 6, 14));
    }
}

// The small form drops directories and the one made with -x keeps them. In the last case the -x
// given to the program itself under DOS turns them off again.
INSTANTIATE_TEST_SUITE_P(Forms, SfxUnderDos,
                         ::testing::Values(DosCase{"", "", "", false}, DosCase{"-x", "", "", true},
                                           DosCase{"-x", " OUT", "OUT\\", true},
                                           DosCase{"-x", " -x OUT", "OUT\\", false}));

struct StartCase {
    std::string program;  // where the program made by zok lies
    std::string before;   // a shell line run first, in the current directory
    std::string command;
    std::string current;  // the current directory; it holds no program of the name in the name field
};

// How users start the program, each case from a directory of its own, all in one session.
const std::vector<StartCase> start_cases = {
    {"D:\\ARC.EXE", "", "D:\\ARC.EXE", "C:\\DRIVE"},
    {"C:\\BIN\\ARC.EXE", "SET PATH=Z:\\;C:\\BIN", "ARC", "C:\\PATH"},
    {"C:\\UP\\ARC.EXE", "", "..\\ARC.EXE", "C:\\UP\\SUB"},
    {"C:\\OWN\\ARC.EXE", "", "ARC.EXE", "C:\\OWN"},
    {"D:\\ARC.EXE", "COPY D:\\ARC.EXE OTHER.EXE", "OTHER", "C:\\RENAMED"},
};

// A suite of its own, so that it can have other parameters while it shares the DOSBox check.
class SfxStartedFromAnywhere : public SfxUnderDos {};

// Extraction can only work if the program opens its own file, so correct files in each start
// directory show that it was found, whatever name or path the command used.
TEST_P(SfxStartedFromAnywhere, FindsItselfByTheProgramPath) {
    const DosCase& c = GetParam();
    const std::vector<SourceMember> members = sample_members();
    const fs::path dir = scratch_directory("sfx_anywhere");
    put_source(dir / "ARC.LZH", members);
    std::vector<std::string> args = {"s"};
    if (!c.switch_word.empty()) args.push_back(c.switch_word);
    args.push_back("ARC.LZH");
    ASSERT_EQ(run_zok({.args = args, .cwd = dir}).status, 0);

    DosBox box;
    std::vector<DosStep> steps;
    for (const StartCase& start : start_cases) {
        fs::create_directories(box.host_path(start.current));
        fs::create_directories(box.host_path(start.program).parent_path());
        // D:\ARC.EXE serves more than one case, so the copy must accept an existing file.
        fs::copy_file(dir / "ARC.EXE", box.host_path(start.program), fs::copy_options::overwrite_existing);
        steps.push_back({{"CD " + start.current}, start.command + c.arguments, ""});
        // Comes after the CD, so that COPY puts OTHER.EXE into the directory the program is then
        // started from.
        if (!start.before.empty()) steps.back().before.push_back(start.before);
    }
    // DOS before 3 passes no program path: only the name field is left, and it finds nothing here.
    fs::create_directories(box.host_path("C:\\OLD"));
    // Stays the last step, because the version set here holds for the rest of the session.
    steps.push_back({{"CD C:\\OLD", "VER SET 2 11"}, "D:\\ARC.EXE" + c.arguments, ""});

    const std::vector<DosRun> runs = box.run_session(steps);
    // Each start case added exactly one step, so the indexes agree; the extra run at the end is
    // looked at separately.
    for (std::size_t i = 0; i < start_cases.size(); ++i) {
        const StartCase& start = start_cases[i];
        ASSERT_TRUE(runs[i].finished) << "the program did not end";
        EXPECT_EQ(runs[i].exit_code, 0) << start.command << " in " << start.current << ":\n" << runs[i].output;
        for (const auto& [m, level] : members) {
            std::string path = c.keeps_directories ? m.name : m.name.substr(m.name.rfind('/') + 1);
            std::replace(path.begin(), path.end(), '/', '\\');
            // Comparing inside EXPECT_TRUE makes a mismatch print the command and path and not the
            // contents, which run to 70000 bytes. For the OUT case the path is, for example,
            // C:\OWN\OUT\SUB\BIG.BIN.
            EXPECT_TRUE(box.read_file(start.current + "\\" + c.directory + path) == m.data)
                << start.command << " in " << start.current << ": " << path;
        }
    }
    const DosRun& old = runs.back();
    EXPECT_EQ(old.exit_code, 1);
    EXPECT_THAT(old.output, HasSubstr(")Rename to ARC.EXE\r\n"));
    // The program has to give up before it creates any file.
    EXPECT_TRUE(fs::is_empty(box.host_path("C:\\OLD")));
}

// Test names must be unique within a suite: a further case with a switch word would need a name
// other than Large.
INSTANTIATE_TEST_SUITE_P(Forms, SfxStartedFromAnywhere,
                         ::testing::Values(DosCase{"", "", "", false}, DosCase{"-x", " OUT", "OUT\\", true}),
                         [](const auto& test) { return test.param.switch_word.empty() ? "Small" : "Large"; });

// zok finds the members behind the program; the warning of T belongs to ".LZH" names only.
TEST(SfxReadByZok, ListTestAndExtractReadThroughTheProgram) {
    // Works on the host alone, so it also runs where DOSBox is not installed.
    const std::vector<SourceMember> members = sample_members();
    const fs::path dir = scratch_directory("sfx_zok");
    put_source(dir / "ARC.LZH", members);
    ASSERT_EQ(run_zok({.args = {"s", "-x", "ARC.LZH"}, .cwd = dir}).status, 0);

    const ZokResult list = run_zok({.args = {"l", "-n", "ARC.EXE"}, .cwd = dir});
    // The members come in archive order and without their directories.
    EXPECT_EQ(list.out, "README.TXT\nEMPTY.TXT\nBIG.BIN\nMID.TXT\nSTORED.BIN\n");

    const ZokResult test = run_zok({.args = {"t", "ARC.EXE"}, .cwd = dir});
    EXPECT_EQ(test.status, 0) << test.err;
    EXPECT_THAT(test.err, Not(HasSubstr("WARNING")));
    // The bytes are the same as in ARC.EXE, so only the name can bring on the warning.
    fs::copy_file(dir / "ARC.EXE", dir / "COPY.LZH");
    EXPECT_THAT(run_zok({.args = {"t", "COPY.LZH"}, .cwd = dir}).err,
                HasSubstr("WARNING: Extra data preceeding the first header.\n\n"));

    fs::create_directories(dir / "out");
    const ZokResult extract = run_zok({.args = {"x", "ARC.EXE", "out/"}, .cwd = dir});
    EXPECT_EQ(extract.status, 0) << extract.err;
    // The x command keeps directories, so SUB/BIG.BIN is expected at out/SUB/BIG.BIN.
    for (const auto& [m, level] : members)
        EXPECT_EQ(zok::test::file_text(dir / "out" / m.name), std::string(m.data.begin(), m.data.end())) << m.name;
}

}  // namespace
}  // namespace sfx_test
