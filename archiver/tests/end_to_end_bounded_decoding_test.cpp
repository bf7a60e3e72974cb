/*
 * Feeds zok archives whose headers claim a size that the packed data do not match. put_member
 * wraps given packed bytes in a header with a chosen method, size and CRC. One test claims far
 * more than a few bytes can yield and expects a broken archive with little output; the other takes
 * real packed data, claims half their length and expects a clean end there.
 */
#include <gtest/gtest.h>

#include <string>

#include "format_support.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// An archive of one member with the given method, sizes and packed bytes.
void put_member(const fs::path& archive, std::string_view method, std::uint32_t original_size, std::uint16_t crc,
                const Bytes& packed) {
    MemberHeader header = header_for({.name = "BIG.DAT"});
    std::copy(method.begin(), method.end(), header.method.begin());
    header.packed_size = static_cast<std::uint32_t>(packed.size());
    header.original_size = original_size;
    header.file_crc = crc;
    build_member_header(header, {});
    Bytes bytes = header_bytes(header);
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    // A zero byte where the next header would begin marks the end of the archive.
    bytes.push_back(0);
    write_file(archive, std::string(bytes.begin(), bytes.end()));
}

// The largest value a 32-bit size can hold, one byte less than 4 GiB.
constexpr std::uint32_t four_gib = 0xFFFFFFFF;

struct ShortData {
    const char* method;
    Bytes packed;
};

// Zeros past the packed data would go on decoding for every method; the data here run out
// after a few symbols, so each method must notice that it needs bytes the member lacks.
const ShortData short_data[] = {
    {"-qz0-", Bytes(16, 0)},    {"-lz4-", Bytes(16, 0)},    {"-qz1-", Bytes(16, 0)},    {"-qz1-", Bytes(16, 0xFF)},
    {"-qz2-", Bytes(16, 0)},    {"-qz2-", Bytes(16, 0xA5)}, {"-qz3-", Bytes(16, 0)},    {"-qz3-", Bytes(40, 0xFF)},
    {"-qz4-", Bytes(16, 0)},    {"-qz5-", Bytes(16, 0)},    {"-qz5-", Bytes(3, 0)},     {"-lzs-", Bytes(16, 0)},
    {"-lzs-", Bytes(16, 0xFF)}, {"-lz5-", Bytes(16, 0)},    {"-lz5-", Bytes(16, 0xFF)},
};

TEST(BoundedDecoding, AMemberClaimingFourGibibytesOfAFewPackedBytesIsBroken) {
    auto dir = scratch_directory("four_gib");
    for (const ShortData& c : short_data) {
        SCOPED_TRACE(std::string(c.method) + " of " + std::to_string(c.packed.size()) + " bytes " +
                     std::to_string(c.packed[0]));
        put_member(dir / "BIG.LZH", c.method, four_gib, 0, c.packed);
        for (const char* command : {"t", "p"}) {
            ZokResult r = run_zok({.args = {command, "BIG"}, .cwd = dir});
            EXPECT_EQ(r.status, 2) << command;
            EXPECT_NE(r.err.find("BIG.DAT      : Broken archive.\n"), std::string::npos) << command << r.err;
            // p writes what it decodes to standard output, so this holds the output under 1 MiB of
            // the 4 GiB claimed.
            EXPECT_LT(r.out.size(), 1u << 20) << command;
        }
    }
}

TEST(BoundedDecoding, TheLastMatchEndsWithTheMember) {
    auto dir = scratch_directory("clipped");
    // One literal, then matches of 256: byte 500 lies inside the second match.
    write_file(dir / "X.TXT", std::string(1000, 'x'));
    ASSERT_EQ(run_zok({.args = {"a", "SRC", "X.TXT"}, .cwd = dir}).status, 0);
    MemoryArchive source(read_file(dir / "SRC.LZH"));
    MemberHeader header;
    ASSERT_EQ(read_member_header(source.stream, header, {}), HeaderRead::member);
    ASSERT_EQ(header.method_id(), "-qz5-");
    // Reading the header moved header_offset on to the next header, so the packed data are the
    // bytes from data_offset up to it.
    Bytes packed(source.bytes.begin() + static_cast<std::ptrdiff_t>(header.data_offset()),
                 source.bytes.begin() + static_cast<std::ptrdiff_t>(header.header_offset));

    // The literal is byte 0 and the matches cover bytes 1 to 256 and 257 to 512. A size of 500
    // ends at byte 499, so only 243 bytes of the second match are wanted, and the CRC is taken
    // over just these 500 bytes.
    const std::string expected(500, 'x');
    Crc16 crc;
    crc.add(reinterpret_cast<const std::uint8_t*>(expected.data()), expected.size());
    put_member(dir / "CUT.LZH", "-qz5-", 500, crc.value(), packed);
    fs::create_directory(dir / "out");
    ZokResult extracted = run_zok({.args = {"e", "CUT", "out/"}, .cwd = dir});
    EXPECT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_EQ(file_text(dir / "out" / "BIG.DAT"), expected);
    ZokResult tested = run_zok({.args = {"t", "CUT"}, .cwd = dir});
    EXPECT_EQ(tested.status, 0) << tested.err;
}

}  // namespace
}  // namespace zok::test
