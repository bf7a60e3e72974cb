// The self-extractor stub run under DOSBox on self-extracting files made here.
#include "dos_box.h"
#include "encoded_member.h"
#include "huffman_blocks.h"
#include "sfx_file.h"
#include "sfx_stub_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sfx_test {
namespace {

using ::testing::HasSubstr;

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Literals and matches at all distances the window allows, from a fixed seed.
std::vector<Token> mixed_tokens(std::size_t output_size) {
    std::vector<Token> tokens;
    std::uint32_t seed = 12345;
    // A linear congruential generator that wraps at 32 bits. The low bits of such a sequence
    // repeat after short periods, so 8 of them are shifted out before the remainder is taken.
    auto next = [&seed](std::uint32_t limit) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % limit;
    };
    std::size_t produced = 0;
    while (produced < output_size) {
        // The first 16 bytes are literals, so that a match has earlier output to copy from; after
        // that, literals and matches have about even odds.
        if (produced < 16 || next(2) == 0) {
            tokens.push_back(literal(static_cast<std::uint8_t>(next(256))));
            ++produced;
            continue;
        }
        // About one match in eight draws from the whole range, 3 + 0..253, up to 256; the others
        // stay between 3 and 22.
        const unsigned length = 3 + next(next(8) == 0 ? 254 : 20);
        // A distance is drawn from 0 to reach - 1, so it cannot pass what has been produced: 0 to
        // 19 after 20 bytes, 0 to 8191 once the window is full.
        const auto reach = static_cast<std::uint32_t>(std::min<std::size_t>(produced, 8192));
        tokens.push_back(match(length, next(reach)));
        // The last match may run past output_size by up to 255 bytes, so the true size is that of
        // the expanded tokens.
        produced += length;
    }
    return tokens;
}

// Text of words from a small vocabulary, in lines.
Bytes text_of_size(std::size_t size, std::uint32_t seed) {
    static const char* const words[] = {"alarm",   "calendar", "disk",        "window",  "the",
                                        "of",      "zok",      "appointment", "Termine", "Wecker",
                                        "install", "archive",  "member",      "stub",    "DOS"};
    Bytes out;
    while (out.size() < size) {
        seed = seed * 1103515245u + 12345u;
        const std::string word = words[(seed >> 8) % std::size(words)];
        out.insert(out.end(), word.begin(), word.end());
        out.push_back(' ');
        if ((seed >> 20) % 11 == 0) {
            out.push_back('\r');
            out.push_back('\n');
        }
    }
    out.resize(size);
    return out;
}

Member huffman_member(const std::string& name, const std::string& method, const std::vector<Token>& tokens,
                      std::size_t block_size) {
    // Data and packed come from the same token list, so the CRC that level0_member takes from data
    // is that of the output the stub must decode.
    Member member{name, expand_tokens(tokens), method, huffman_data(tokens, block_size)};
    return member;
}

// Blocks whose codes have one symbol each: 65,536 literals (a count field of 0),
// then long matches.
Member constant_blocks_member(const std::string& name) {
    BitWriter bits;
    write_block(bits, std::vector<Token>(65536, literal('A')));
    write_block(bits, std::vector<Token>(100, match(256, 0)));
    // The two blocks are joined in one list, since the matches of the second copy from the
    // literals of the first. Expanded, that is 65,536 + 100 * 256 = 91,136 bytes.
    const std::vector<Token> all = [] {
        std::vector<Token> tokens(65536, literal('A'));
        tokens.insert(tokens.end(), 100, match(256, 0));
        return tokens;
    }();
    return Member{name, expand_tokens(all), "-qz4-", bits.finish()};
}

class StubTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also skips the test body, so tests on this fixture do not fail where
        // DOSBox is missing.
        if (!dosbox_available()) GTEST_SKIP() << "dosbox is not installed";
    }

    // Writes the members as SFX.EXE, runs it and hands back the result. The arguments are joined
    // straight onto the program name, so a caller starts them with a space, as in " OUT"; answers
    // are the input for its prompts.
    DosRun run_sfx(Form form, const std::vector<Member>& members, const std::string& arguments = "",
                   const std::string& answers = "") {
        box.write_file("SFX.EXE", self_extracting_file(form, "SFX.EXE", members));
        DosRun result = box.run("SFX.EXE" + arguments, answers);
        EXPECT_TRUE(result.finished) << "the stub did not end";
        return result;
    }

    DosBox box;
};

// What the two forms do differently with the same members: the letter they print and the paths of
// the extracted files. The small form drops SUB, the large one creates it.
struct FormCase {
    Form form;
    char letter;
    std::string big_path;
    std::string runs_path;
};

class FormTest : public StubTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormTest, ExtractsEveryMemberByteExactWithItsDateAndTime) {
    const FormCase& form = GetParam();
    // A stored text, an empty file and two Huffman-coded members. Their dates and times all
    // differ, so a stamp put on the wrong file would show.
    const std::vector<Member> members = {
        {"README.TXT", bytes_of("Hello from the stub\r\n"), "-qz0-", {}, dos_time(10, 20, 30), dos_date(2001, 3, 4)},
        {"EMPTY.TXT", {}, "-qz0-", {}, dos_time(23, 59, 58), dos_date(1999, 12, 31)},
        [] {
            Member m = huffman_member("SUB/BIG.BIN", "-qz5-", mixed_tokens(70000), 3000);
            m.dos_time = dos_time(8, 0, 0);
            m.dos_date = dos_date(2010, 7, 1);
            return m;
        }(),
        [] {
            Member m = constant_blocks_member("SUB/RUNS.DAT");
            m.dos_time = dos_time(12, 34, 56);
            m.dos_date = dos_date(1980, 1, 1);
            return m;
        }(),
    };
    box.write_file("SFX.EXE", self_extracting_file(form.form, "SFX.EXE", members));
    const DosRun result = box.run_traced("SFX.EXE");

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr(std::string("(") + form.letter + ")"));
    EXPECT_THAT(result.output, HasSubstr(form.big_path + " .....\r\n"));
    EXPECT_EQ(box.read_file("README.TXT"), members[0].data);
    EXPECT_TRUE(box.exists("EMPTY.TXT"));
    EXPECT_TRUE(box.read_file("EMPTY.TXT").empty());
    EXPECT_EQ(box.read_file(form.big_path), members[2].data);
    EXPECT_EQ(box.read_file(form.runs_path), members[3].data);

    // DOS function 57h sets a file's date and time, with the time in CX and the date in DX. One
    // traced call per member is expected, in archive order, the empty file included.
    const std::vector<TracedCall> calls = box.traced();
    ASSERT_EQ(calls.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(calls[i].function, 0x57);
        EXPECT_EQ(calls[i].cx, members[i].dos_time) << members[i].name;
        EXPECT_EQ(calls[i].dx, members[i].dos_date) << members[i].name;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, FormTest,
                         ::testing::Values(FormCase{Form::small, 'S', "BIG.BIN", "RUNS.DAT"},
                                           FormCase{Form::large, 'L', "SUB\\BIG.BIN", "SUB\\RUNS.DAT"}));

TEST_P(FormTest, ExtractsMembersPackedByTheArchiver) {
    const FormCase& form = GetParam();
    const std::vector<Member> members = {
        encoded_member("SUB/BIG.BIN", text_of_size(70000, 1), memory_for_qz5),
        encoded_member("SUB/RUNS.DAT", text_of_size(20000, 2), memory_for_qz4),
        encoded_member("README.TXT", text_of_size(300, 3), memory_for_qz5),
    };
    // The methods are checked first, since a member packed another way would leave the intended
    // decoder untested. README.TXT may come out with any method the stub can decode.
    ASSERT_EQ(members[0].method, "-qz5-");
    ASSERT_EQ(members[1].method, "-qz4-");
    const DosRun result = run_sfx(form.form, members);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(box.read_file(form.big_path), members[0].data);
    EXPECT_EQ(box.read_file(form.runs_path), members[1].data);
    EXPECT_EQ(box.read_file("README.TXT"), members[2].data);
}

TEST_F(StubTest, SmallFormIsCutBeforeTheLargeFormsCode) {
    EXPECT_EQ(stub_for(Form::small, "A.EXE").size(), zok::sfx_stub_layout::small_end);
    EXPECT_EQ(stub_for(Form::large, "A.EXE").size(), zok::sfx_stub_layout::large_end);
    EXPECT_LT(zok::sfx_stub_layout::small_end * 5, zok::sfx_stub_layout::large_end * 4);
    for (std::size_t site : zok::sfx_stub_layout::call_sites) {
        // stub_for overwrites three bytes at each site, so the whole call has to lie in the part
        // that the small form keeps. The image must hold 0xE8 there, or the patch would hit other
        // code.
        EXPECT_LT(site + 3, zok::sfx_stub_layout::small_end);
        EXPECT_EQ(zok::sfx_stub_image[site], 0xE8) << "a near call at " << site;
    }
}

// What is typed at the overwrite prompt, the letter then shown and the text A.TXT holds
// afterwards. Other keys are passed over, so x, line end, y counts as Y. With no input left the
// answer is N, which keeps the old file.
struct AnswerCase {
    std::string answer;
    char echoed;
    std::string content_after;
};

class OverwriteTest : public StubTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(OverwriteTest, AsksBeforeReplacingAnExistingFile) {
    box.write_file("A.TXT", bytes_of("old"));
    // B.TXT comes second to show that a refused overwrite skips one file and does not end the run.
    const DosRun result =
        run_sfx(Form::small, {{"A.TXT", bytes_of("new")}, {"B.TXT", bytes_of("b")}}, "", GetParam().answer);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(result.output, HasSubstr(std::string("A.TXT Overwrite [Y/N] ") + GetParam().echoed));
    EXPECT_EQ(box.read_file("A.TXT"), bytes_of(GetParam().content_after));
    EXPECT_EQ(box.read_file("B.TXT"), bytes_of("b"));
}

INSTANTIATE_TEST_SUITE_P(Answers, OverwriteTest,
                         ::testing::Values(AnswerCase{"Y", 'Y', "new"}, AnswerCase{"N", 'N', "old"},
                                           AnswerCase{"x\r\ny", 'Y', "new"}, AnswerCase{"", 'N', "old"}));

struct BangCase {
    std::string answer;
    bool goes_on;
};

class BangMemberTest : public StubTest, public ::testing::WithParamInterface<BangCase> {};

// A member named ! goes to the screen and not to disk, followed by a question. N ends the run
// before the next member, yet still with exit code 0.
TEST_P(BangMemberTest, ShowsTheMemberOnStandardOutputAndAsks) {
    const DosRun result = run_sfx(Form::small, {{"!", bytes_of("Please read this.\r\n")}, {"A.TXT", bytes_of("a")}}, "",
                                  GetParam().answer);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(result.output, HasSubstr("\r\nPlease read this.\r\n[Y/N] " + GetParam().answer));
    EXPECT_FALSE(box.exists("!"));
    EXPECT_EQ(box.exists("A.TXT"), GetParam().goes_on);
}

INSTANTIATE_TEST_SUITE_P(Answers, BangMemberTest, ::testing::Values(BangCase{"Y", true}, BangCase{"N", false}));

struct DamageCase {
    std::string label;
    Member member;
};

class CorruptDataTest : public StubTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(CorruptDataTest, ReportsCrcErrorAndDeletesTheFile) {
    Bytes file = self_extracting_file(Form::small, "SFX.EXE", {{"GOOD.TXT", bytes_of("good")}, GetParam().member});
    const Member& member = GetParam().member;
    const std::size_t packed_size = member.packed.empty() ? member.data.size() : member.packed.size();
    // The last byte of the file is the end mark, with the packed data right before it, so this
    // index falls in the middle of that data: 20,000 bytes before the mark for the 40,000 stored
    // ones. The damaged member must therefore be the last one. XOR with a nonzero value is sure to
    // change the byte.
    file[file.size() - 1 - packed_size / 2] ^= 0x55;
    box.write_file("SFX.EXE", file);
    const DosRun result = box.run("SFX.EXE");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.output, HasSubstr("CRC Error"));
    EXPECT_FALSE(box.exists(GetParam().member.name));
    EXPECT_EQ(box.read_file("GOOD.TXT"), bytes_of("good"));
}

INSTANTIATE_TEST_SUITE_P(Members, CorruptDataTest,
                         ::testing::Values(DamageCase{"Stored", {"BAD.TXT", Bytes(40000, 'x')}},
                                           DamageCase{"Huffman",
                                                      huffman_member("BAD.BIN", "-qz5-", mixed_tokens(30000), 2000)}),
                         [](const auto& test) { return test.param.label; });

struct OwnNameCase {
    std::string file_name;
    int exit_code;
    std::string output;
};

class OwnNameTest : public StubTest, public ::testing::WithParamInterface<OwnNameCase> {};

TEST_P(OwnNameTest, WithoutAProgramPathTheNameFieldFindsTheFile) {
    box.write_file(GetParam().file_name, self_extracting_file(Form::small, "SFX.EXE", {{"A.TXT", bytes_of("a")}}));
    // DOS before 3.0 does not pass a program its own path, so under a reported 2.11 the stub must
    // fall back on its name field. A renamed file is then not found, and the message tells which
    // name it needs.
    box.report_dos_version(2, 11);
    const DosRun result = box.run(GetParam().file_name);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exit_code, GetParam().exit_code);
    EXPECT_THAT(result.output, HasSubstr(GetParam().output));
    EXPECT_EQ(box.exists("A.TXT"), GetParam().exit_code == 0);
}

INSTANTIATE_TEST_SUITE_P(Names, OwnNameTest,
                         ::testing::Values(OwnNameCase{"SFX.EXE", 0, "\r\nA.TXT ."},
                                           OwnNameCase{"OTHER.EXE", 1, "Rename to SFX.EXE\r\n"}));

TEST_F(StubTest, DamagedHeaderStopsWithHeaderError) {
    Bytes file = self_extracting_file(Form::small, "SFX.EXE", {{"A.TXT", bytes_of("a")}, {"B.TXT", bytes_of("b")}});
    // The first member takes 24 + 5 header bytes for A.TXT and 1 byte of data, and the second
    // header follows at once. Its byte 1 is the checksum, so flipping a bit there breaks the sum
    // and leaves the other fields intact.
    const std::size_t second_header = 32 + zok::sfx_stub_layout::small_end + 24 + 5 + 1;
    file[second_header + 1] ^= 1;  // checksum
    box.write_file("SFX.EXE", file);
    const DosRun result = box.run("SFX.EXE");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.output, HasSubstr("\r\nHeader Error"));
    EXPECT_TRUE(box.exists("A.TXT"));
    EXPECT_FALSE(box.exists("B.TXT"));
}

// An unknown method counts as a bad header, not as bad data: the stub reports Header Error, ends
// with 1 and leaves no file.
TEST_F(StubTest, MethodsItCannotDecodeAreDamagedHeaders) {
    const DosRun result = run_sfx(Form::small, {{"A.TXT", bytes_of("a"), "-qz1-", bytes_of("a")}});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.output, HasSubstr("Header Error"));
    EXPECT_FALSE(box.exists("A.TXT"));
}

// One run of the large form. The paths follow the order of the archive's members: TOP.TXT,
// SUB/DEEP/A.TXT, SUB\B.TXT.
struct OptionCase {
    std::string directory;  // the current directory of the case
    std::string arguments;
    std::vector<std::string> paths;  // below the current directory unless they name a drive
};

// A plain argument is the output directory, created with its parents where needed. /x drops the
// stored directories, and -e has the directory attached to it. Each case has its own current
// directory because all run on one drive: DIR and NAMES both write OUT\TOP.TXT and would otherwise
// meet.
const std::vector<OptionCase> option_cases = {
    {"PATHS", "", {"TOP.TXT", "SUB\\DEEP\\A.TXT", "SUB\\B.TXT"}},
    {"DIR", " OUT", {"OUT\\TOP.TXT", "OUT\\SUB\\DEEP\\A.TXT", "OUT\\SUB\\B.TXT"}},
    {"NEWDIRS", " NEW\\TWO\\", {"NEW\\TWO\\TOP.TXT", "NEW\\TWO\\SUB\\DEEP\\A.TXT", "NEW\\TWO\\SUB\\B.TXT"}},
    {"FROMROOT",
     " \\ROOT\\NEW",
     {"C:\\ROOT\\NEW\\TOP.TXT", "C:\\ROOT\\NEW\\SUB\\DEEP\\A.TXT", "C:\\ROOT\\NEW\\SUB\\B.TXT"}},
    {"WITHDRV",
     " C:\\ABS/NEW",
     {"C:\\ABS\\NEW\\TOP.TXT", "C:\\ABS\\NEW\\SUB\\DEEP\\A.TXT", "C:\\ABS\\NEW\\SUB\\B.TXT"}},
    {"NAMES", " /x OUT", {"OUT\\TOP.TXT", "OUT\\A.TXT", "OUT\\B.TXT"}},
    {"OPTIONE", " -eDEST", {"DEST\\TOP.TXT", "DEST\\SUB\\DEEP\\A.TXT", "DEST\\SUB\\B.TXT"}},
};

TEST_F(StubTest, LargeFormPlacesFilesByItsCommandLine) {
    box.write_file("SFX.EXE", self_extracting_file(Form::large, "SFX.EXE",
                                                   {{"TOP.TXT", bytes_of("top")},
                                                    {"SUB/DEEP/A.TXT", bytes_of("a")},
                                                    {"SUB\\B.TXT", bytes_of("b")}}));
    std::vector<DosStep> steps;
    for (const OptionCase& c : option_cases) {
        std::filesystem::create_directory(box.host_path(c.directory));
        steps.push_back({{"CD \\" + c.directory}, "C:\\SFX.EXE" + c.arguments, ""});
    }
    // All cases share one DOSBox session. The results are matched to the cases by index, so the
    // steps must be queued in the order of option_cases.
    const std::vector<DosRun> runs = box.run_session(steps);
    const std::vector<std::string> contents = {"top", "a", "b"};
    for (std::size_t i = 0; i < option_cases.size(); ++i) {
        const OptionCase& c = option_cases[i];
        ASSERT_TRUE(runs[i].finished);
        EXPECT_EQ(runs[i].exit_code, 0) << c.arguments << ":\n" << runs[i].output;
        for (std::size_t j = 0; j < contents.size(); ++j) {
            const std::string& path = c.paths[j];
            // A path with a drive is used as it is; others are put below the case's directory, so
            // OUT\TOP.TXT in DIR is read as DIR\OUT\TOP.TXT.
            const std::string name = path.starts_with("C:") ? path : c.directory + "\\" + path;
            EXPECT_EQ(box.read_file(name), bytes_of(contents[j])) << c.arguments << ": " << name;
        }
    }
}

TEST_F(StubTest, OptionARestoresAttributes) {
    box.write_file("SFX.EXE", self_extracting_file(
                                  Form::large, "SFX.EXE",
                                  {{"RO.TXT", bytes_of("r"), "-qz0-", {}, 0, 0, 0x21}, {"PLAIN.TXT", bytes_of("p")}}));
    const DosRun result = box.run_traced("SFX.EXE -a");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exit_code, 0);
    // DOS function 43h sets attributes, passed in CX; calls to other functions are filtered out.
    // 0x21 is read-only plus archive. PLAIN.TXT has the default 0x20 and must get its call as
    // well.
    std::vector<std::uint16_t> attributes;
    for (const TracedCall& call : box.traced()) {
        if (call.function == 0x43) attributes.push_back(call.cx);
    }
    EXPECT_EQ(attributes, (std::vector<std::uint16_t>{0x21, 0x20}));
}

TEST_F(StubTest, WithoutOptionAAttributesStayAsCreated) {
    box.write_file("SFX.EXE",
                   self_extracting_file(Form::large, "SFX.EXE", {{"RO.TXT", bytes_of("r"), "-qz0-", {}, 0, 0, 0x21}}));
    ASSERT_TRUE(box.run_traced("SFX.EXE").finished);
    for (const TracedCall& call : box.traced()) EXPECT_NE(call.function, 0x43);
}

TEST_F(StubTest, OptionBangRunsTheBatchAfterTheLastMember) {
    // An old batch is put in place first: with -! it must be replaced without the usual question.
    // The new batch types LAST.TXT into RAN.TXT, so the text can be there just if the batch runs
    // after the last member is written.
    box.write_file("!.BAT", bytes_of("old"));
    const DosRun result = run_sfx(
        Form::large,
        {{"!.BAT", bytes_of("@ECHO OFF\r\nTYPE LAST.TXT > RAN.TXT\r\n")}, {"LAST.TXT", bytes_of("last member")}},
        " -!");
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_THAT(result.output, ::testing::Not(HasSubstr("Overwrite")));
    EXPECT_EQ(box.read_file("RAN.TXT"), bytes_of("last member"));
}

TEST_F(StubTest, WithoutOptionBangTheBatchIsOnlyExtracted) {
    const DosRun result = run_sfx(Form::large, {{"!.BAT", bytes_of("ECHO RAN > RAN.TXT\r\n")}});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(box.exists("!.BAT"));
    EXPECT_FALSE(box.exists("RAN.TXT"));
}

// A stored name that points outside the output directory, and the place where the file must land.
// Parent steps are dropped, not resolved: SUB/../../UP.TXT goes to OUT\SUB\UP.TXT. Leading slashes
// and drive letters go as well, and the small form keeps just the last part.
struct EscapeCase {
    std::string label;
    Form form;
    std::string arguments;
    std::string stored_name;
    std::string lands_at;
};

class EscapeTest : public StubTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, StoredPathsStayInsideTheOutputDirectory) {
    const DosRun result =
        run_sfx(GetParam().form, {{GetParam().stored_name, bytes_of("inside")}}, GetParam().arguments);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(box.read_file(GetParam().lands_at), bytes_of("inside"));
    // Counting the regular files on the whole drive catches a second copy or a stray file
    // elsewhere. Directories such as OUT are left out of the count.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(box.drive())) {
        if (entry.is_regular_file()) ++entries;
    }
    EXPECT_EQ(entries, 2u) << "SFX.EXE and the member only";
}

INSTANTIATE_TEST_SUITE_P(
    Names, EscapeTest,
    ::testing::Values(EscapeCase{"Parent", Form::large, " OUT", "../ESCAPE.TXT", "OUT\\ESCAPE.TXT"},
                      EscapeCase{"ParentInside", Form::large, " OUT", "SUB/../../UP.TXT", "OUT\\SUB\\UP.TXT"},
                      EscapeCase{"Backslashes", Form::large, " OUT", "..\\..\\BACK.TXT", "OUT\\BACK.TXT"},
                      EscapeCase{"Absolute", Form::large, " OUT", "/ABS.TXT", "OUT\\ABS.TXT"},
                      EscapeCase{"Drive", Form::large, " OUT", "C:\\DRIVE.TXT", "OUT\\DRIVE.TXT"},
                      EscapeCase{"SmallParent", Form::small, "", "../FLAT.TXT", "FLAT.TXT"},
                      EscapeCase{"SmallDrive", Form::small, "", "C:..\\X\\FLAT.TXT", "FLAT.TXT"}),
    [](const auto& test) { return test.param.label; });

TEST_F(StubTest, ShiftJisSecondByteIsNoSeparator) {
    const std::string name = "D\x95\\.TXT";  // lead byte 0x95, then 0x5C
    // 0x5C is also the backslash. Here -x shortens the name at its last separator, and taking the
    // second byte for one would print just .TXT.
    const DosRun result = run_sfx(Form::large, {{"SUB\\" + name, bytes_of("sjis")}}, " -x");
    EXPECT_THAT(result.output, HasSubstr("\r\n" + name + " "));
}

// The stored name has 120 + 1 + 60 = 181 characters. That still fits the one-byte header size, 22
// + 181 = 203, so the header is well formed and the length of the path alone makes the stub refuse
// it.
TEST_F(StubTest, NameWithNoRoomInADosPathIsADamagedHeader) {
    const DosRun result =
        run_sfx(Form::large, {{std::string(120, 'D') + "/" + std::string(60, 'N'), bytes_of("x")}}, " OUT");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.output, HasSubstr("Header Error"));
}

struct HostileCase {
    std::string label;
    std::string message;
};

class HostileFileTest : public StubTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    // Starts from a good one-member file and damages it as the label says. A label not listed here
    // would give back the good file, so a new case needs its own branch.
    Bytes hostile_file() const {
        const std::vector<Token> tokens = mixed_tokens(20000);
        Bytes file = self_extracting_file(Form::small, "SFX.EXE", {huffman_member("DATA.BIN", "-qz5-", tokens, 1000)});
        const std::string& label = GetParam().label;
        if (label == "WrongArchiveOffset") {
            file[32 + zok::sfx_stub_layout::archive_offset] += 3;
        } else if (label == "OffsetPastTheEnd") {
            file[32 + zok::sfx_stub_layout::archive_offset + 1] = 0x7F;
        } else if (label == "Truncated") {
            // Takes the end mark and the last 499 bytes of packed data, while the header still
            // gives the full size.
            file.resize(file.size() - 500);
        } else if (label == "NoCode") {
            BitWriter bits;
            std::vector<std::uint8_t> lengths(510, 0);
            // Three codes of one bit each cannot exist: 3 * 1/2 is more than 1, so no prefix code
            // has these lengths.
            lengths['a'] = lengths['b'] = lengths['c'] = 1;
            write_block(bits, std::vector<Token>(10, literal('a')), lengths);
            file = self_extracting_file(Form::small, "SFX.EXE",
                                        {Member{"DATA.BIN", Bytes(10, 'a'), "-qz5-", bits.finish()}});
        } else if (label == "IncompleteCode") {
            BitWriter bits;
            std::vector<std::uint8_t> lengths(510, 0);
            lengths['a'] = 1;
            // Lengths 1 and 2 fill 1/2 + 1/4 of the code space, so a quarter of the bit patterns
            // has no symbol. The stub must refuse such a table even though the tokens use just
            // 'a'.
            lengths['b'] = 2;
            write_block(bits, std::vector<Token>(10, literal('a')), lengths);
            file = self_extracting_file(Form::small, "SFX.EXE",
                                        {Member{"DATA.BIN", Bytes(10, 'a'), "-qz5-", bits.finish()}});
        }
        return file;
    }
};

// Whether the stub fails at the header or during decoding, it must end, return 1 and leave no
// partly written DATA.BIN.
TEST_P(HostileFileTest, EndsWithAnErrorAndLeavesNoFile) {
    box.write_file("SFX.EXE", hostile_file());
    const DosRun result = box.run("SFX.EXE");
    ASSERT_TRUE(result.finished) << "the stub hung";
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.output, HasSubstr(GetParam().message));
    EXPECT_FALSE(box.exists("DATA.BIN"));
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest,
                         ::testing::Values(HostileCase{"WrongArchiveOffset", "Header Error"},
                                           HostileCase{"OffsetPastTheEnd", "Broken file  Error"},
                                           HostileCase{"Truncated", "CRC Error"}, HostileCase{"NoCode", "CRC Error"},
                                           HostileCase{"IncompleteCode", "CRC Error"}),
                         [](const auto& test) { return test.param.label; });

}  // namespace
}  // namespace sfx_test
