// Names from archives made elsewhere: what the terminal and the disk get.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/crc16.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// Passed where names hold bytes above 0x7F or control characters, so that what is printed does not
// hang on the locale of whoever starts the tests.
const std::map<std::string, std::string> utf8_locale = {{"LC_ALL", "C.UTF-8"}};

// A stored (-qz0-) member under a level-0 header, written byte by byte as an old DOS
// archiver wrote it: the name's bytes exactly as given.
std::string level0_member(const std::string& name, const std::string& data) {
    // Gathers what follows the first two header bytes. Those two, the size and the checksum,
    // depend on the rest and so are put in front at the end.
    std::string header;
    header += "-qz0-";
    auto put32 = [&](std::uint32_t v) {
        // Least significant byte first: a size of 5 becomes 05 00 00 00.
        for (int i = 0; i < 4; ++i) header += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    // Packed size, then original size; they are equal because the data is stored.
    put32(static_cast<std::uint32_t>(data.size()));
    put32(static_cast<std::uint32_t>(data.size()));
    // The upper half 0x1675 is the DOS date, 11 years after 1980, month 3, day 21; the lower half
    // 0x6000 is hour 12.
    put32(0x16756000);  // 1991-03-21 12:00:00
    header += '\x20';
    // The header level, added as a char: the literal "\0" would count as an empty string and add
    // nothing.
    header += '\0';
    // One byte holds the length. The fixed fields take 22 bytes and the header size is a single
    // byte too, so a name may have at most 233 bytes.
    header += static_cast<char>(name.size());
    header += name;
    Crc16 crc;
    crc.add(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    // The CRC is taken over the data alone and goes in low byte first.
    header += static_cast<char>(crc.value() & 0xFF);
    header += static_cast<char>(crc.value() >> 8);
    unsigned sum = 0;
    for (char c : header) sum += static_cast<unsigned char>(c);
    // Neither the size nor the sum counts these two leading bytes. A name of 6 bytes gives a size
    // byte of 28, so its header takes 30 bytes in the archive.
    return std::string(1, static_cast<char>(header.size())) + static_cast<char>(sum & 0xFF) + header + data;
}

void write_archive(const fs::path& path, const std::vector<std::string>& names) {
    std::string bytes;
    for (const std::string& name : names) bytes += level0_member(name, "data\n");
    // A zero where the next header's size byte would stand ends the archive.
    write_file(path, bytes + '\0');
}

// Gives paths relative to dir, sorted by bytes so that comparisons do not depend on the order in
// which the directory is read. Directories themselves are left out.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(NamesOnTheScreen, ControlCharactersNeverReachTheTerminal) {
    auto dir = scratch_directory("names-control");
    // ESC ]0; up to BEL sets a terminal's title, and ESC [2J clears its screen.
    const std::string hostile = "x\x1B]0;pwned\a\x1B[2J.txt";
    // The second name switches to red and holds a DEL; the third holds U+009B, the one-character
    // form of ESC [, as UTF-8. Its literal is split because the 2 would otherwise be read as
    // another hex digit of \x9B.
    write_archive(dir / "arc.lzh", {hostile, "dir/\x1B[31mred\x7F.txt",
                                    "csi\xC2\x9B"
                                    "2J"});
    const std::vector<std::string> commands[] = {{"l", "arc"},       {"v", "arc"},       {"l", "-n", "arc"},
                                                 {"v", "-n", "arc"}, {"x", "-l", "arc"}, {"x", "-l2", "arc"},
                                                 {"p", "arc"},       {"t", "arc"}};
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        // Starts each command with an empty directory, so that files from an earlier extraction do
        // not cause skips.
        fs::remove_all(dir / "out");
        fs::create_directory(dir / "out");
        std::vector<std::string> full_args = args;
        if (args[0] == "x") full_args.insert(full_args.end(), {"out/"});
        ZokResult r = run_zok({.args = full_args, .cwd = dir, .env = utf8_locale});
        EXPECT_EQ(r.status, 0) << r.err;
        // Commands differ in which stream carries the names, so both are searched.
        for (const std::string* text : {&r.out, &r.err}) {
            // The search goes by bytes: 0x9B may not even appear as the second byte of a
            // well-formed UTF-8 character.
            for (char forbidden : {'\x1B', '\a', '\x7F', '\x9B'})
                EXPECT_EQ(text->find(forbidden), std::string::npos) << *text;
        }
        // In those names underscores replace the control characters, as the check of the disk
        // below shows, so the octal form is not expected.
        if (args[1] != "-l2") {  // -l2 shows the names on disk
            EXPECT_NE((r.out + r.err).find("x\\033]0;pwned\\007\\033[2J.txt"), std::string::npos) << r.out << r.err;
        }
    }
    // The list of names on a redirected standard output, the names on disk, and Skipped lines.
    fs::remove_all(dir / "out");
    ZokResult r = run_zok({.args = {"x", "arc", "out/"}, .cwd = dir, .env = utf8_locale});
    // Each forbidden byte appears as three octal digits: 0x1B as \033, 0x7F as \177, and C2 9B as
    // \302\233 followed by the name's own 2J. The directory of the second name is not shown.
    EXPECT_EQ(r.out, "x\\033]0;pwned\\007\\033[2J.txt\n\\033[31mred\\177.txt\ncsi\\302\\2332J\n");
    // On disk ESC, BEL and DEL each become an underscore, while the two bytes of U+009B stay as
    // they are.
    EXPECT_EQ(names_in(dir / "out"), (std::vector<std::string>{"csi\xC2\x9B"
                                                               "2J",
                                                               "dir/_[31mred_.txt", "x_]0;pwned__[2J.txt"}));
    // The files are there from the run before, so the names now come out in the messages on
    // standard error, which need the same escaping.
    ZokResult again = run_zok({.args = {"x", "arc", "out/"}, .cwd = dir, .env = utf8_locale});
    EXPECT_NE(again.err.find("Skipped  x\\033]0;pwned\\007\\033[2J.txt : newer or same file exists."),
              std::string::npos)
        << again.err;
    EXPECT_EQ(again.err.find('\x1B'), std::string::npos);
}

TEST(NamesOnTheScreen, ListingKeepsItsColumnsWithEscapedNames) {
    auto dir = scratch_directory("names-columns");
    write_archive(dir / "arc.lzh", {"a\tb", "\x1B\x1B\x1B\x1B.TXT"});
    ZokResult r = run_zok({.args = {"l", "arc"}, .cwd = dir, .env = utf8_locale});
    EXPECT_EQ(r.status, 0) << r.err;
    // The tab turns into \011, so three bytes take six columns, and blanks must still follow up to
    // the next column.
    EXPECT_NE(r.out.find("\n  a\\011b        "), std::string::npos) << r.out;
    // Sixteen columns once escaped: the name gets a line of its own.
    EXPECT_NE(r.out.find("\n  \\033\\033\\033\\033.TXT\n              "), std::string::npos) << r.out;
}

// Code page 850 (and 437) bytes of the German letters, as a DOS archiver stored them.
TEST(DosNames, CodePageNamesAreListedAndExtractedAsUtf8) {
    auto dir = scratch_directory("names-cp850");
    // Some literals are split so that a following B or E is not read as a hex digit. The last name
    // has a backslash as its DOS directory separator.
    write_archive(dir / "arc.lzh", {"\x8E"
                                    "NDERN.TXT",
                                    "\x99L.TXT",
                                    "\x9A"
                                    "BER.TXT",
                                    "M\x84RZ.TXT",
                                    "GR\x94\xE1"
                                    "E.TXT",
                                    "T\x81R\\F\x81R.TXT"});
    ZokResult l = run_zok({.args = {"l", "arc"}, .cwd = dir, .env = utf8_locale});
    EXPECT_EQ(l.status, 0) << l.err;
    // Padding counts letters, not UTF-8 bytes: ÄNDERN.TXT has 11 bytes but 10 columns, and 6
    // blanks fill it up to 16. The plus marks the name that has a directory.
    for (const char* shown : {"  ÄNDERN.TXT      ", "  ÖL.TXT          ", "  ÜBER.TXT        ", "  MäRZ.TXT        ",
                              "  GRößE.TXT       ", "+ FüR.TXT         "})
        EXPECT_NE(l.out.find(shown), std::string::npos) << shown << "\n" << l.out;

    ZokResult v = run_zok({.args = {"l", "-n", "-x", "arc"}, .cwd = dir, .env = utf8_locale});
    // With -x the directory is shown as well, its backslash turned into a slash.
    EXPECT_EQ(v.out, "ÄNDERN.TXT\nÖL.TXT\nÜBER.TXT\nMäRZ.TXT\nGRößE.TXT\nTüR/FüR.TXT\n");

    ZokResult x = run_zok({.args = {"x", "arc", "out/"}, .cwd = dir, .env = utf8_locale});
    EXPECT_EQ(x.status, 0) << x.err;
    // The order is that of the bytes: Ä, Ö and Ü begin with 0xC3 and so come after the ASCII
    // letters.
    EXPECT_EQ(names_in(dir / "out"),
              (std::vector<std::string>{"GRößE.TXT", "MäRZ.TXT", "TüR/FüR.TXT", "ÄNDERN.TXT", "ÖL.TXT", "ÜBER.TXT"}));
    EXPECT_EQ(file_text(dir / "out/ÄNDERN.TXT"), "data\n");

    // The self-extracting program runs on DOS: it gets the names in their own bytes.
    ZokResult sfx = run_zok({.args = {"s", "arc"}, .cwd = dir, .env = utf8_locale});
    EXPECT_EQ(sfx.status, 0) << sfx.err;
    const std::string program = file_text(dir / "arc.EXE");
    for (const char* dos_name : {"\x8E"
                                 "NDERN.TXT",
                                 "GR\x94\xE1"
                                 "E.TXT",
                                 "F\x81R.TXT"})
        EXPECT_NE(program.find(dos_name), std::string::npos) << dos_name;
    // C3 84 is Ä in UTF-8, so finding it would mean a converted name had got into the program.
    EXPECT_EQ(program.find("\xC3\x84NDERN"), std::string::npos);

    // Selected by the name a user types, and copied with its header bytes unchanged.
    ZokResult one = run_zok({.args = {"x", "arc", "out2/", "MäRZ.TXT"}, .cwd = dir, .env = utf8_locale});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(names_in(dir / "out2"), std::vector<std::string>{"MäRZ.TXT"});
    const std::string before = file_text(dir / "arc.lzh");
    ASSERT_EQ(run_zok({.args = {"d", "arc", "ÖL.TXT"}, .cwd = dir, .env = utf8_locale}).status, 0);
    const std::string after = file_text(dir / "arc.lzh");
    EXPECT_EQ(after.find("\x99L.TXT"), std::string::npos);
    EXPECT_NE(after.find("M\x84RZ.TXT"), std::string::npos);
    // The archive shrinks by exactly one member, here 30 bytes of header and 5 of data, so the
    // other members kept their sizes.
    EXPECT_EQ(after.size(), before.size() - level0_member("\x99L.TXT", "data\n").size());
}

TEST(Drives, AColonIsALetterInANameOnLinux) {
    auto dir = scratch_directory("names-colon");
    write_file(dir / "a:b.txt", "colon\n");
    write_file(dir / "b.txt", "plain\n");
    ZokResult a = run_zok({.args = {"a", "arc", "a:b.txt", "b.txt"}, .cwd = dir});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(run_zok({.args = {"v", "-n", "arc"}, .cwd = dir}).out, "a:b.txt\nb.txt\n");

    // Beside a user's own b.txt, a:b.txt alone is selected and comes back under its name.
    fs::create_directory(dir / "out");
    // If a: were dropped as a drive, the member would land on this file, or be skipped because of
    // it.
    write_file(dir / "out/b.txt", "the user's own\n");
    ZokResult x = run_zok({.args = {"x", "arc", "out/", "a:b.txt"}, .cwd = dir});
    EXPECT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(names_in(dir / "out"), (std::vector<std::string>{"a:b.txt", "b.txt"}));
    EXPECT_EQ(file_text(dir / "out/a:b.txt"), "colon\n");
    EXPECT_EQ(file_text(dir / "out/b.txt"), "the user's own\n");

    // Into a fresh directory both members must come out as two separate files.
    ZokResult all = run_zok({.args = {"x", "arc", "all/"}, .cwd = dir});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(file_text(dir / "all/a:b.txt"), "colon\n");
    EXPECT_EQ(file_text(dir / "all/b.txt"), "plain\n");
}

TEST(Drives, OnlyTheDriveOfADosAbsolutePathIsDropped) {
    auto dir = scratch_directory("names-dos-drive");
    write_archive(dir / "arc.lzh", {"C:\\DOS\\X.TXT", "d:/Y.TXT", "C:Z.TXT", "1:/N.TXT"});
    ZokResult x = run_zok({.args = {"x", "arc", "out/"}, .cwd = dir});
    EXPECT_EQ(x.status, 0) << x.err;
    // A letter and colon go only when a separator follows: C:Z.TXT keeps its own, and 1: stays as
    // a directory because a digit is no drive letter.
    EXPECT_EQ(names_in(dir / "out"), (std::vector<std::string>{"1:/N.TXT", "C:Z.TXT", "DOS/X.TXT", "Y.TXT"}));
}

}  // namespace
}  // namespace zok::test
