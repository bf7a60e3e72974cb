// The S command of the real zok program: the self-extracting file it writes, byte for
// byte, and that file run under DOSBox and read back by zok itself.
#include "../zok_runner.h"
#include "sfx_file.h"
#include "sfx_stub_layout.h"
#include "source_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
using zok::test::temporaries_in;
using zok::test::ZokResult;

constexpr std::int32_t march_1991 = 669558896;  // 1991-03-21 12:34:56 UTC; zok runs with TZ unset

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string text_of(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

Bytes read_bytes(const fs::path& path) { return bytes_of(zok::test::file_text(path)); }

void put_bytes(const fs::path& path, const Bytes& bytes) { zok::test::write_file(path, text_of(bytes)); }

// The member as the self-extracting file must hold it: level 0, the DOS time of the run's zone.
Member expected_member(Member m, bool keep_directories) {
    // For a name without a slash rfind gives npos, and npos + 1 wraps to 0, so "A.TXT" stays
    // whole; "SUB/DEEP/D.TXT" has its last slash at 8 and is cut from 9 on to "D.TXT".
    if (!keep_directories) m.name = m.name.substr(m.name.rfind('/') + 1);
    // The same instant as march_1991, since local time is UTC while TZ is unset. The seconds are
    // even, so the two-second steps of a DOS time lose nothing.
    m.dos_time = dos_time(12, 34, 56);
    m.dos_date = dos_date(1991, 3, 21);
    return m;
}

Member stored(const std::string& name, const std::string& text) { return {name, bytes_of(text)}; }

// Puts plain text behind another method's name. `packed` has to be filled here, because an empty
// one stands for the data only with -qz0-. The text need not be valid packed data: the tests
// expect zok to refuse such a member by its method.
Member with_method(Member m, const std::string& method) {
    m.packed = m.data;
    m.method = method;
    return m;
}

// The form the result must have, with the switches that make zok write it: none for small, -x for
// large.
struct FormCase {
    Form form;
    std::vector<std::string> switches;
};

class MakeSfx : public ::testing::TestWithParam<FormCase> {};

TEST_P(MakeSfx, WritesHeaderStubAndEveryMemberAsLevelZero) {
    const FormCase& c = GetParam();
    const bool large = c.form == Form::large;
    const fs::path dir = scratch_directory("sfx_layout");
    // Header levels 0, 1 and 2 each have a member that can be kept; levels 1 and 2 also have one
    // whose method is refused, so a skipped member lies between kept ones and another at the end.
    const std::vector<SourceMember> source = {
        {stored("A.TXT", "level zero\r\n"), 0},
        {stored("SUB/B.TXT", "level one\r\n"), 1},
        {with_method(stored("C.TXT", "not really -qz1-"), "-qz1-"), 1},
        {stored("SUB/DEEP/D.TXT", "level two\r\n"), 2},
        {with_method(stored("E.TXT", "-lh5- data"), "-lh5-"), 2},
    };
    put_bytes(dir / "src" / "FOO.LZH", source_archive(source, march_1991));

    std::vector<std::string> args = {"s"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    args.push_back("src/FOO.LZH");
    const ZokResult r = run_zok({.args = args, .cwd = dir});
    ASSERT_EQ(r.status, 1) << "members left out are a warning: " << r.err;

    // Indexes 2 and 4 are the refused methods. The others stay in source order, and only the large
    // form keeps "SUB/" and "SUB/DEEP/" in their names.
    const std::vector<Member> kept = {expected_member(source[0].member, large),
                                      expected_member(source[1].member, large),
                                      expected_member(source[3].member, large)};
    // The program lands in the working directory under the archive's base name, not beside the
    // archive in src.
    const Bytes made = read_bytes(dir / "FOO.EXE");
    EXPECT_EQ(made, self_extracting_file(c.form, "FOO.EXE", kept));
    EXPECT_FALSE(fs::exists(dir / "src" / "FOO.EXE"));
    EXPECT_EQ(read_bytes(dir / "src" / "FOO.LZH"), source_archive(source, march_1991));

    // The stub finds the first member header where its archive-offset field points.
    const std::size_t stub_size = large ? zok::sfx_stub_layout::large_end : zok::sfx_stub_layout::small_end;
    // A little-endian 16-bit field inside the stub, which itself begins behind the 32-byte header;
    // its value counts from the start of the file.
    const std::size_t offset =
        made[32 + zok::sfx_stub_layout::archive_offset] | made[32 + zok::sfx_stub_layout::archive_offset + 1] << 8;
    EXPECT_EQ(offset, 32 + stub_size);
    // In an MZ header the word at 2 is the number of bytes used in the last 512-byte page and the
    // word at 4 the number of pages. Header and stub are counted, the members behind them are not:
    // a sum of 1000 would give 488 and 2.
    EXPECT_EQ(made[2] | made[3] << 8, (32 + stub_size) % 512);
    EXPECT_EQ(made[4] | made[5] << 8, (32 + stub_size + 511) / 512);
    EXPECT_EQ(made[32 + zok::sfx_stub_layout::form_letter], large ? 'L' : 'S');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&made[32 + zok::sfx_stub_layout::name_field])), "FOO.EXE");
    // A level-0 header begins with a size byte and a checksum byte, so the five characters of the
    // method lie at 2 to 6.
    EXPECT_EQ(text_of(Bytes(made.begin() + offset + 2, made.begin() + offset + 7)), "-qz0-");

    EXPECT_THAT(r.err, HasSubstr("Making SFX of archive : src/FOO.LZH"));
    // Messages show the name without its directory in both forms, even where the large form stores
    // "SUB/B.TXT".
    EXPECT_THAT(r.err, HasSubstr("Extract  B.TXT\n"));
    EXPECT_THAT(r.err, HasSubstr("Extract  C.TXT : unknown method.\n"));
    EXPECT_THAT(r.err, HasSubstr("Extract  E.TXT : unknown method.\n"));
}

INSTANTIATE_TEST_SUITE_P(Forms, MakeSfx, ::testing::Values(FormCase{Form::small, {}}, FormCase{Form::large, {"-x"}}));

TEST(MakeSfxNames, QuietRunStillGivesTheUnknownMethodReason) {
    const fs::path dir = scratch_directory("sfx_quiet");
    put_bytes(dir / "ARC.LZH",
              source_archive({{stored("A.TXT", "a"), 1}, {with_method(stored("B.TXT", "b"), "-qz1-"), 1}}, march_1991));
    const ZokResult r = run_zok({.args = {"s", "-n2", "ARC.LZH"}, .cwd = dir});
    EXPECT_EQ(r.status, 1);
    // All of stderr is compared, so with -n2 neither the title nor a member name may appear, only
    // the reason.
    EXPECT_EQ(r.err, " : unknown method.\n");
    EXPECT_TRUE(fs::exists(dir / "ARC.EXE"));
}

TEST(MakeSfxNames, BaseDirectoryPlacesTheProgram) {
    const fs::path dir = scratch_directory("sfx_base");
    fs::create_directories(dir / "out");
    put_bytes(dir / "ARC.LZH", source_archive({{stored("A.TXT", "a"), 1}}, march_1991));
    // The argument behind the archive is the base directory, given with its trailing slash.
    const ZokResult r = run_zok({.args = {"s", "ARC.LZH", "out/"}, .cwd = dir});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "out" / "ARC.EXE"));
    EXPECT_FALSE(fs::exists(dir / "ARC.EXE"));
}

// A name longer than DOS's is cut in the name field; the bytes behind the field stay stub code.
TEST(MakeSfxNames, LongNameIsCutToTheNameField) {
    const fs::path dir = scratch_directory("sfx_long");
    put_bytes(dir / "long_archive_name.lzh", source_archive({{stored("A.TXT", "a"), 1}}, march_1991));
    ASSERT_EQ(run_zok({.args = {"s", "long_archive_name.lzh"}, .cwd = dir}).status, 0);
    const Bytes made = read_bytes(dir / "long_archive_name.EXE");
    // "long_archive" is 12 characters, the length of a full 8.3 DOS name. Comparing the whole stub
    // also catches a name that runs over the code behind the field.
    const Bytes stub = stub_for(Form::small, "long_archive");
    EXPECT_EQ(Bytes(made.begin() + 32, made.begin() + 32 + static_cast<std::ptrdiff_t>(stub.size())), stub);
}

TEST(MakeSfxNames, NothingIsMadeWhenEveryMemberIsRefused) {
    const fs::path dir = scratch_directory("sfx_refused");
    put_bytes(dir / "ARC.LZH", source_archive({{with_method(stored("A.TXT", "a"), "-qz1-"), 1}}, march_1991));
    const ZokResult r = run_zok({.args = {"s", "ARC.LZH"}, .cwd = dir});
    // With no member left to store, the status is 2 rather than the 1 given when some are left
    // out, and neither a program nor a temporary may remain.
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_FALSE(fs::exists(dir / "ARC.EXE"));
    EXPECT_TRUE(temporaries_in(dir).empty());
}

// `answers` are the keys typed at the questions; `asked` tells whether the question must appear,
// `replaced` whether the old program must be gone.
struct OverwriteCase {
    std::vector<std::string> switches;
    std::vector<std::string> answers;
    bool asked;
    bool replaced;
};

class OverwriteSfx : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(OverwriteSfx, AsksBeforeReplacingAnExistingProgram) {
    const OverwriteCase& c = GetParam();
    const fs::path dir = scratch_directory("sfx_overwrite");
    put_bytes(dir / "ARC.LZH", source_archive({{stored("A.TXT", "a"), 1}}, march_1991));
    put_bytes(dir / "ARC.EXE", bytes_of("old program"));
    std::vector<std::string> args = {"s"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    args.push_back("ARC.LZH");
    const ZokResult r = run_zok({.args = args, .cwd = dir, .answers = c.answers});
    // Answering N still ends with status 0, unlike the run without a terminal, which ends with 1.
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string question = "\nARC.EXE : already exists.\nOverwrite? [Y/N] ";
    // The answer is looked up only when a question is expected, because the -m1 case has no
    // answers and front() needs one. Terminal echo is off and stderr is a pipe, so the answer
    // shown behind the question is written by zok itself.
    if (c.asked)
        EXPECT_THAT(r.err, HasSubstr(question + c.answers.front() + "\n"));
    else
        EXPECT_THAT(r.err, Not(HasSubstr("already exists.")));
    EXPECT_EQ(read_bytes(dir / "ARC.EXE") == bytes_of("old program"), !c.replaced);
    // "old program" is 11 bytes long, while a new program is longer than its 32-byte header alone.
    EXPECT_EQ(read_bytes(dir / "ARC.EXE").size() > 32, c.replaced);
    EXPECT_TRUE(temporaries_in(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, OverwriteSfx,
                         ::testing::Values(OverwriteCase{{}, {"Y"}, true, true}, OverwriteCase{{}, {"N"}, true, false},
                                           OverwriteCase{{"-m1"}, {}, false, true}));

TEST(MakeSfxOverwrite, WithoutATerminalTheProgramStaysAndASkippedLineSaysWhy) {
    const fs::path dir = scratch_directory("sfx_no_terminal");
    put_bytes(dir / "ARC.LZH", source_archive({{stored("A.TXT", "a"), 1}}, march_1991));
    put_bytes(dir / "ARC.EXE", bytes_of("old program"));
    const ZokResult r = run_zok({.args = {"s", "ARC.LZH"}, .cwd = dir, .no_terminal = true});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("Skipped  ARC.EXE      : already exists: overwriting it needs -m (or a terminal).\n"));
    EXPECT_THAT(r.err, Not(HasSubstr("[Y/N]")));
    EXPECT_EQ(read_bytes(dir / "ARC.EXE"), bytes_of("old program"));
    EXPECT_TRUE(temporaries_in(dir).empty());
}

TEST(MakeSfxOverwrite, ReadOnlyProgramStopsTheRun) {
    const fs::path dir = scratch_directory("sfx_read_only");
    put_bytes(dir / "ARC.LZH", source_archive({{stored("A.TXT", "a"), 1}}, march_1991));
    put_bytes(dir / "ARC.EXE", bytes_of("old program"));
    fs::permissions(dir / "ARC.EXE", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // -m1 answers the overwrite question in advance but does not lift the read-only protection.
    const ZokResult r = run_zok({.args = {"s", "-m1", "ARC.LZH"}, .cwd = dir});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("Read only! : 'ARC.EXE'"));
    EXPECT_EQ(read_bytes(dir / "ARC.EXE"), bytes_of("old program"));
    EXPECT_TRUE(temporaries_in(dir).empty());
}

// The program made from itself: the old file goes only when the new one takes its place.
TEST(MakeSfxOverwrite, ProgramMadeFromItselfIsNeverLost) {
    const fs::path dir = scratch_directory("sfx_itself");
    const Bytes refused = source_archive({{with_method(stored("A.TXT", "a"), "-qz1-"), 1}}, march_1991);
    // A bare archive under the program's own name, so source and target are one file. Its only
    // member is refused, and the file must survive a run that makes nothing.
    put_bytes(dir / "ARC.EXE", refused);
    EXPECT_EQ(run_zok({.args = {"s", "-m1", "ARC.EXE"}, .cwd = dir}).status, 2) << "no program made";
    EXPECT_EQ(read_bytes(dir / "ARC.EXE"), refused);

    put_bytes(dir / "ARC.LZH", source_archive({{stored("A.TXT", "a"), 1}}, march_1991));
    ASSERT_EQ(run_zok({.args = {"s", "-x", "-m1", "ARC.LZH"}, .cwd = dir}).status, 0);
    // Now the source is a real large program, and the small one made from it takes its place. The
    // members have to be read from the old file before it is replaced.
    const ZokResult again = run_zok({.args = {"s", "ARC.EXE"}, .cwd = dir, .answers = {"Y"}});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(read_bytes(dir / "ARC.EXE"),
              self_extracting_file(Form::small, "ARC.EXE", {expected_member(stored("A.TXT", "a"), false)}));
}

// The new program is one byte longer than the old one's leading program part: it still holds
// its member and must stay.
TEST(MakeSfxOverwrite, SmallProgramFromALargeOneOfThatLengthStays) {
    const fs::path dir = scratch_directory("sfx_length");
    const std::size_t member_size = zok::sfx_stub_layout::large_end - zok::sfx_stub_layout::small_end;
    // A level-0 header takes 22 + 5 + 2 = 29 bytes for the five letters of "A.TXT", so header and
    // data together fill the gap between the two stubs. With a gap of 1000 the data would be 971
    // bytes. The gap must be at least 29, or the unsigned subtraction wraps.
    const std::string data(member_size - (22 + 5 + 2), 'd');
    put_bytes(dir / "ARC.LZH", source_archive({{stored("A.TXT", data), 0}}, march_1991));
    ASSERT_EQ(run_zok({.args = {"s", "-x", "ARC.LZH"}, .cwd = dir}).status, 0);
    const Bytes small = self_extracting_file(Form::small, "ARC.EXE", {expected_member(stored("A.TXT", data), false)});
    // 32 + small_end + member_size is 32 + large_end, the length of the large program's header and
    // stub; the end mark adds the one byte. The assertion guards this sum if a stub or the header
    // layout changes.
    ASSERT_EQ(small.size(), 32 + zok::sfx_stub_layout::large_end + 1);
    EXPECT_EQ(run_zok({.args = {"s", "-m1", "ARC.EXE"}, .cwd = dir}).status, 0);
    EXPECT_EQ(read_bytes(dir / "ARC.EXE"), small);
}

}  // namespace
}  // namespace sfx_test
