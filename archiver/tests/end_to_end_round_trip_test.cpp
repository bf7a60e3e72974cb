/*
 * Packs generated files with the zok binary and compares what comes back byte for byte, once for
 * each of three header-level switches. Seeded generators make the contents repeatable, put_files
 * writes them with one fixed time, and each test works in its own scratch directory, where later
 * commands read the archive the first one made. The other tests parse a stored member's raw header
 * and check the write and execute permissions of extracted files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <random>

#include "format_support.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t stamp = 1700000000;  // even seconds: DOS keeps them

// The standard fixes the output of mt19937 for a given seed, so a failing run can be repeated with
// the same bytes. Each char keeps the low 8 bits of one draw.
std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

std::string text_bytes(std::size_t n, unsigned seed) {
    // The table has 15 entries and the draw below is taken modulo 15: the two must change
    // together, or words are left out or read past the end.
    static const char* words[] = {"the ",   "archive ", "member ", "header ", "level ", "window ", "code ",    "tree ",
                                  "match ", "literal ", "block ",  "\n",      "of ",    "a ",      "position "};
    std::mt19937 rng(seed);
    std::string out;
    while (out.size() < n) out += words[rng() % 15];
    // The last word usually overshoots n. Cutting it off gives the exact sizes, such as 8191, 8192
    // and 8193, that the samples need.
    out.resize(n);
    return out;
}

// Files whose sizes and contents stress the codec's edges.
std::map<std::string, std::string> sample_files() {
    // MIXED.BIN changes its nature midway: 1 MiB of noise, 2 MiB of text, then 70000 zero bytes
    // within one member.
    return {
        {"EMPTY.TXT", ""},
        {"ONE.TXT", "x"},
        {"RUN.TXT", std::string(1000, 'r')},
        {"S8191.TXT", text_bytes(8191, 1)},
        {"S8192.TXT", text_bytes(8192, 2)},
        {"S8193.TXT", text_bytes(8193, 3)},
        {"S16384.TXT", text_bytes(16384, 4)},
        {"S16385.TXT", text_bytes(16385, 5)},
        {"S49152.BIN", text_bytes(49152, 6)},
        {"TEXT.TXT", text_bytes(3 << 20, 7)},
        {"MIXED.BIN", random_bytes(1 << 20, 8) + text_bytes(2 << 20, 9) + std::string(70000, '\0')},
        {"NOISE.BIN", random_bytes(200000, 10)},
    };
}

void put_files(const fs::path& dir, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
        write_file(dir / name, bytes);
        // Set after the write, since writing to the file would change its modification time.
        utimbuf times{stamp, stamp};
        ::utime((dir / name).c_str(), &times);
    }
}

class RoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, AddTestExtractAndPrintGiveBackEveryByte) {
    // The parameter becomes part of the directory name, as in "round-h0", so the three instances
    // do not share files.
    auto dir = scratch_directory(std::string("round") + GetParam());
    auto files = sample_files();
    put_files(dir / "src", files);
    ZokResult add = run_zok({.args = {"a", GetParam(), "arc", "src/", "*.*"}, .cwd = dir});
    ASSERT_EQ(add.status, 0) << add.err;

    ZokResult test = run_zok({.args = {"t", "arc"}, .cwd = dir});
    EXPECT_EQ(test.status, 0) << test.err;
    // Steps one character past each hit to count them all: the 12 sample files must give 12 lines,
    // the empty file included.
    std::size_t ok = 0;
    for (std::size_t at = test.err.find("Test OK"); at != std::string::npos; at = test.err.find("Test OK", at + 1))
        ++ok;
    EXPECT_EQ(ok, files.size());

    for (const char* command : {"e", "x"}) {
        fs::create_directories(dir / command);
        ZokResult extract = run_zok({.args = {command, "arc", std::string(command) + "/"}, .cwd = dir});
        ASSERT_EQ(extract.status, 0) << extract.err;
        for (const auto& [name, bytes] : files) {
            EXPECT_EQ(file_text(dir / command / name), bytes) << command << " " << name;
            // The archived time comes back exactly at every level because the stamp is an even
            // number of seconds.
            EXPECT_EQ(mtime_of(dir / command / name), stamp) << name;
        }
    }
    ZokResult print = run_zok({.args = {"p", "arc", "S8193.TXT"}, .cwd = dir});
    EXPECT_EQ(print.out, files["S8193.TXT"]);
}

INSTANTIATE_TEST_SUITE_P(HeaderLevels, RoundTrip, ::testing::Values("-h0", "-h1", "-h2"));

TEST(Add, IncompressibleDataIsStoredAsItIs) {
    auto dir = scratch_directory("stored");
    std::string noise = random_bytes(100000, 11);
    put_files(dir, {{"NOISE.BIN", noise}});
    ASSERT_EQ(run_zok({.args = {"a", "arc", "NOISE.BIN"}, .cwd = dir}).status, 0);
    MemoryArchive archive(read_file((dir / "arc.LZH").string()));
    MemberHeader header;
    ASSERT_EQ(read_member_header(archive.stream, header, TimeZone{}), HeaderRead::member);
    EXPECT_EQ(header.method_id(), "-qz0-");
    EXPECT_EQ(header.packed_size, noise.size());
    // The member starts at offset 0, so its data begin at header_size and, being stored, run for
    // as many bytes as the original.
    std::string data(archive.bytes.begin() + static_cast<long>(header.header_size),
                     archive.bytes.begin() + static_cast<long>(header.header_size + noise.size()));
    EXPECT_EQ(data, noise);
    // The extra 1 is the single byte that closes the archive after its last member.
    EXPECT_EQ(archive.bytes.size(), header.header_size + noise.size() + 1);
}

TEST(Add, AttributesTravelWithSwitchA) {
    auto dir = scratch_directory("attributes");
    put_files(dir, {{"RO.TXT", "read only"}});
    fs::permissions(dir / "RO.TXT", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_EQ(run_zok({.args = {"a", "arc", "RO.TXT"}, .cwd = dir}).status, 0);
    fs::create_directories(dir / "plain");
    fs::create_directories(dir / "kept");
    // Both extractions read the same archive, added without -a: the attribute is stored either
    // way, and -a at extraction decides whether the file comes out read-only.
    ASSERT_EQ(run_zok({.args = {"e", "arc", "plain/"}, .cwd = dir}).status, 0);
    ASSERT_EQ(run_zok({.args = {"e", "-a", "arc", "kept/"}, .cwd = dir}).status, 0);
    EXPECT_NE(fs::status(dir / "plain" / "RO.TXT").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(fs::status(dir / "kept" / "RO.TXT").permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST(Extract, ProgramsGetExecuteBitsByTheirNames) {
    auto dir = scratch_directory("programs");
    // RUN.bat is partly in lower case, which shows that the case of the extension does not matter.
    put_files(dir / "src", {{"SETUP.EXE", "MZ"}, {"RUN.bat", "@echo"}, {"TOOL.COM", "\xC3"}, {"README.TXT", "text"}});
    ASSERT_EQ(run_zok({.args = {"a", "arc", "src/", "*.*"}, .cwd = dir}).status, 0);
    ASSERT_EQ(run_zok({.args = {"e", "arc"}, .cwd = dir}).status, 0);
    for (const char* program : {"SETUP.EXE", "RUN.bat", "TOOL.COM"})
        EXPECT_NE(fs::status(dir / program).permissions() & fs::perms::owner_exec, fs::perms::none) << program;
    EXPECT_EQ(fs::status(dir / "README.TXT").permissions() & fs::perms::owner_exec, fs::perms::none);
}

}  // namespace
}  // namespace zok::test
