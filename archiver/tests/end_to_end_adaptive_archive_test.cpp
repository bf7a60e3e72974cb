/*
 * Runs the zok program on archives and compares the extracted files with the originals. One test
 * lets the program write the archive itself with -o and inspects the headers. The other builds an
 * archive from members packed by test encoders, so that extraction is checked for methods the
 * program is not asked to write here. The header helpers come from the archiver's own code, while
 * the packed data of the second archive do not.
 */
#include <gtest/gtest.h>

#include <random>

#include "../../tools/lzh_pack/qz2_writer.h"
#include "format_support.h"
#include "ring_encoders.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

std::string text_of(std::size_t n, unsigned seed) {
    static const char* words[] = {"the ", "adaptive ", "tree ", "leaf ", "block ", "\r\n", "of ", "a ", "weight "};
    std::mt19937 rng(seed);
    std::string out;
    while (out.size() < n) out += words[rng() % std::size(words)];
    out.resize(n);
    return out;
}

std::string noise_of(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Every member header of an archive file, in order.
std::vector<MemberHeader> headers_of(const fs::path& archive_path) {
    // The whole file is loaded first, so the headers are read from memory.
    MemoryArchive archive(read_file(archive_path.string()));
    std::vector<MemberHeader> headers;
    MemberHeader header;
    while (read_member_header(archive.stream, header, TimeZone{}) == HeaderRead::member) {
        headers.push_back(header);
        // The loop relies on header_offset lying past the member just read; if it did not, the
        // same header would come up again.
        archive.stream.seek(header.header_offset);
    }
    return headers;
}

TEST(AdaptiveArchive, SwitchOAddsQz1MembersWithLevel0Headers) {
    const auto dir = scratch_directory("qz1_archive");
    const std::map<std::string, std::string> files = {
        {"TEXT.TXT", text_of(100000, 1)},
        {"S4096.TXT", text_of(4096, 2)},
        {"RUN.TXT", std::string(70000, 'r')},
        {"MIXED.BIN", noise_of(5000, 3) + text_of(40000, 4)},
    };
    for (const auto& [name, bytes] : files) write_file(dir / "src" / name, bytes);
    // The archive is named without an extension, and the program creates arc.LZH.
    ZokResult add = run_zok({.args = {"a", "-o", "arc", "src/", "*.*"}, .cwd = dir});
    ASSERT_EQ(add.status, 0) << add.err;

    const auto headers = headers_of(dir / "arc.LZH");
    // Checked before the loop, which would pass without testing anything on an empty list.
    ASSERT_EQ(headers.size(), files.size());
    for (const auto& header : headers) {
        EXPECT_EQ(header.method_id(), "-qz1-") << header.full_name;
        EXPECT_EQ(header.level, 0) << header.full_name;
    }
    ZokResult list = run_zok({.args = {"l", "arc"}, .cwd = dir});
    EXPECT_NE(list.out.find("-qz1-"), std::string::npos) << list.out;

    ZokResult test = run_zok({.args = {"t", "arc"}, .cwd = dir});
    EXPECT_EQ(test.status, 0) << test.err;
    fs::create_directories(dir / "out");
    ZokResult extract = run_zok({.args = {"e", "arc", "out/"}, .cwd = dir});
    ASSERT_EQ(extract.status, 0) << extract.err;
    for (const auto& [name, bytes] : files) EXPECT_EQ(file_text(dir / "out" / name), bytes) << name;
}

// Packs data with a window of 8192 bytes and matches of at least 3. The parser counts distances
// from 1 and the writer from 0, so the byte just before is distance 1 in the token and 0 in
// put_match.
Bytes qz2_of(const Bytes& data) {
    Qz2Writer writer(13);
    for (const LzToken& t : greedy_parse(data, 8192, 3, Qz2Writer::longest_match)) {
        if (t.literal) {
            writer.put_literal(t.byte);
        } else {
            writer.put_match(static_cast<int>(t.length), t.distance - 1);
        }
    }
    return writer.finish();
}

// A member with the given method and packed data, its header built by the archiver's own code.
Bytes member_of(const std::string& name, const char* method, const Bytes& packed, const std::string& original) {
    MemberHeader header;
    header.level = 1;
    header.full_name = name;
    header.name_part = 0;
    // Copies exactly five characters without a terminator, so method must have at least that many.
    std::copy_n(method, 5, header.method.begin());
    header.packed_size = static_cast<std::uint32_t>(packed.size());
    header.original_size = static_cast<std::uint32_t>(original.size());
    header.attribute = 0x20;
    header.time = march_1991;
    Crc16 crc;
    // The CRC covers the original text, not the packed bytes, because it is compared after
    // decoding.
    crc.add(reinterpret_cast<const std::uint8_t*>(original.data()), original.size());
    header.file_crc = crc.value();
    // Comes after the fields are filled in, since the header is built from them.
    build_member_header(header, TimeZone{});
    Bytes out = header_bytes(header);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

TEST(AdaptiveArchive, ReadOnlyMethodsExtract) {
    const auto dir = scratch_directory("read_only_methods");
    const std::string text = text_of(30000, 5);
    const Bytes data = bytes_of(text);
    // The four members hold the same text under different methods. For -lz4- the packed data are
    // the text itself, so both sizes are equal.
    const std::pair<std::string, Bytes> members[] = {
        {"QZ2.TXT", member_of("QZ2.TXT", "-qz2-", qz2_of(data), text)},
        {"LZS.TXT", member_of("LZS.TXT", "-lzs-", encode_lzs(greedy_ring_parse(data, lzs_ring)), text)},
        {"LZ5.TXT", member_of("LZ5.TXT", "-lz5-", encode_lz5(greedy_ring_parse(data, lz5_ring)), text)},
        {"LZ4.TXT", member_of("LZ4.TXT", "-lz4-", data, text)},
    };
    Bytes archive;
    for (const auto& [name, bytes] : members) archive.insert(archive.end(), bytes.begin(), bytes.end());
    // A zero byte in place of the next header ends the archive.
    archive.push_back(0);
    write_file(dir / "old.lzh", std::string(archive.begin(), archive.end()));

    // The name lacks its extension, and the file on disk has it in lower case; the program must
    // still find it.
    ZokResult test = run_zok({.args = {"t", "old"}, .cwd = dir});
    EXPECT_EQ(test.status, 0) << test.err;
    fs::create_directories(dir / "out");
    ZokResult extract = run_zok({.args = {"e", "old", "out/"}, .cwd = dir});
    ASSERT_EQ(extract.status, 0) << extract.err;
    for (const auto& [name, bytes] : members) EXPECT_EQ(file_text(dir / "out" / name), text) << name;
}

}  // namespace
}  // namespace zok::test
