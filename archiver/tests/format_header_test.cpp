/*
 * Tests the member headers of levels 0, 1 and 2 by building them, reading them back, damaging them
 * and rewriting them in place. Most tests make bytes with the helpers for members and archives,
 * wrap them in a MemoryArchive and call read_member_header, which answers member, end or damaged.
 * The MemberHeader object carries the position from one call to the next, so the same object must
 * be passed on to walk through an archive. Where a test edits bytes by hand, it has to repair the
 * checksum or CRC, or the reader would stop at that instead of the fault under test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/fatal.h"
#include "format/copy.h"
#include "format/member_header.h"
#include "format_support.h"

namespace zok {
namespace {

using namespace zok::test;

// Reading starts at header_offset, which must be set before the first call; later reads with the
// same header go on behind the member just read.
HeaderRead read_at(MemoryArchive& archive, MemberHeader& header, std::uint64_t offset = 0) {
    header.header_offset = offset;
    return read_member_header(archive.stream, header, TimeZone{});
}

// Byte 0 counts the header bytes from byte 2 on, and byte 1 holds their sum modulo 256. With b[0]
// = 19, bytes 2 to 20 are added. Call it after the last edit within that range, b[0] included.
void fix_checksum(Bytes& b) {
    unsigned sum = 0;
    for (std::size_t i = 2; i < std::size_t{b[0]} + 2; ++i) sum += b[i];
    b[1] = static_cast<std::uint8_t>(sum);
}

// Low byte first: 4097 is stored as 0x01, 0x10.
void put16(Bytes& b, std::size_t at, std::size_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

TEST(MemberHeader, EveryLevelReadsBackWhatWasBuilt) {
    for (int level : {0, 1, 2})
        for (std::string name : {"README.TXT", "SRC/SUB/MAIN.C"})
            for (std::uint16_t attribute : {std::uint16_t{0x20}, std::uint16_t{0x21}}) {
                SCOPED_TRACE(testing::Message() << "level " << level << " " << name << " attribute " << attribute);
                Member m{name, level, "some data", attribute};
                MemberHeader built = header_for(m);
                MemoryArchive archive(archive_of({m}));
                MemberHeader header;
                ASSERT_EQ(read_at(archive, header), HeaderRead::member);
                EXPECT_EQ(header.full_name, name);
                // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is
                // expected.
                EXPECT_EQ(header.name(), name.substr(name.rfind('/') + 1));
                EXPECT_EQ(header.level, level);
                EXPECT_EQ(header.method_id(), "-qz0-");
                EXPECT_EQ(header.packed_size, 9u);
                EXPECT_EQ(header.original_size, 9u);
                EXPECT_EQ(header.attribute, attribute);
                EXPECT_EQ(header.time, march_1991);
                EXPECT_EQ(header.file_crc, built.file_crc);
                EXPECT_EQ(header.header_size, built.header_size);
                EXPECT_EQ(header.data_offset(), built.header_size);
                // The stream stops at the start of the packed data, not behind it.
                EXPECT_EQ(archive.stream.tell(), built.header_size);
                // Level 1 gets extended headers, and with them a header CRC, only when there is a
                // directory or an attribute other than 0x20 to store.
                bool extended =
                    level == 2 || (level == 1 && (name.find('/') != std::string::npos || attribute != 0x20));
                EXPECT_EQ(header.header_crc_position.has_value(), extended);
                // The stream still stands at the data, so reaching the end mark shows that the
                // reader skips the packed bytes with what header recorded.
                EXPECT_EQ(read_member_header(archive.stream, header, TimeZone{}), HeaderRead::end);
            }
}

TEST(MemberHeader, MembersOfEveryLevelFollowEachOther) {
    MemoryArchive archive(archive_of({{"A.TXT", 0, "a"}, {"B/B.TXT", 1, "bb"}, {"C/C/C.TXT", 2, "ccc"}}));
    MemberHeader header;
    std::vector<std::string> names;
    for (HeaderRead r = read_at(archive, header); r == HeaderRead::member;
         r = read_member_header(archive.stream, header, {}))
        names.push_back(header.full_name);
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B/B.TXT", "C/C/C.TXT"}));
}

TEST(MemberHeader, OldLevelZeroWithoutCrcReadsAsMinusOne) {
    Bytes b = header_bytes(header_for({"OLD.TXT", 0, "x"}));
    // Dropping the two CRC bytes shortens the header, so its size byte goes from 29 to 27 and the
    // checksum must be formed anew. The reader reports this shape as level -1.
    b.erase(b.end() - 2, b.end());  // the file CRC
    b[0] = static_cast<std::uint8_t>(b[0] - 2);
    fix_checksum(b);
    b.push_back('x');
    b.push_back(0);
    MemoryArchive archive(b);
    MemberHeader header;
    ASSERT_EQ(read_at(archive, header), HeaderRead::member);
    EXPECT_EQ(header.level, -1);
    EXPECT_EQ(header.full_name, "OLD.TXT");
    EXPECT_EQ(header.packed_size, 1u);
    EXPECT_EQ(read_member_header(archive.stream, header, {}), HeaderRead::end);
}

TEST(MemberHeader, LevelOneDirectoryGoesIntoExtendedHeaders) {
    const std::string data = "data of main";
    Bytes b = header_bytes(header_for({"SRC/SUB/MAIN.C", 1, data}));
    // d is the length of the directory with its 0xFF separators and n that of the name. Byte 0 is
    // 25 + 6 = 31, which is also the offset of the first next-size field.
    const std::size_t d = 8, n = 6, header = b[0];
    ASSERT_EQ(b[21], n);
    // An extended header counts its type byte, its content and the two-byte size of the next one,
    // hence d + 3 = 11.
    EXPECT_EQ(get16(b, header), d + 3);
    EXPECT_EQ(b[27 + n], 0x02);
    EXPECT_EQ(std::string(b.begin() + 28 + n, b.begin() + 28 + n + d), "SRC\xFFSUB\xFF");
    // The directory header takes bytes 33 to 43, so the header-CRC header starts at 27 + 6 + 8 + 3
    // = 44. The size that announces it lies in the two bytes before.
    std::size_t crc_header = 27 + n + d + 3;
    EXPECT_EQ(get16(b, crc_header - 2), 5u);
    EXPECT_EQ(b[crc_header], 0x00);
    // A next size of 0 ends the chain.
    EXPECT_EQ(get16(b, crc_header + 3), 0u);
    EXPECT_EQ(b.size(), crc_header + 5);
    // At level 1 the packed-size field also counts the extended headers: 12 bytes of data + 11 for
    // the directory + 5 for the CRC = 28. The reader takes them off again, so packed_size is the
    // data alone.
    EXPECT_EQ(get32(b, 7), data.size() + d + 8);
}

TEST(MemberHeader, LevelOnePlainNameHasNoExtendedHeader) {
    Bytes b = header_bytes(header_for({"MAIN.C", 1, "abc"}));
    EXPECT_EQ(b.size(), 27u + 6);
    EXPECT_EQ(get16(b, b[0]), 0u);
    EXPECT_EQ(get32(b, 7), 3u);
}

// The level-2 size starts at byte 0, low byte first, and a first byte of 0 would read as the end
// mark. A name of 222 bytes gives 26 + 3 + 222 + 5 = 256 = 0x100, so the header grows to 257; 478
// gives 512 and grows to 513.
TEST(MemberHeader, LevelTwoSizeWithLowByteZeroIsWrittenOneLonger) {
    // Fixed part 26, name header 3 + length, header-CRC header 5.
    struct Case {
        std::size_t name_length, size;
    } cases[] = {{221, 255}, {222, 257}, {478, 513}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name_length);
        Member m{std::string(c.name_length - 4, 'N') + ".TXT", 2, "z"};
        MemberHeader built = header_for(m);
        EXPECT_EQ(built.header_size, c.size);
        MemoryArchive archive(archive_of({m}));
        MemberHeader header;
        ASSERT_EQ(read_at(archive, header), HeaderRead::member);
        EXPECT_EQ(header.full_name, m.name);
    }
}

TEST(MemberHeader, UnknownExtendedHeaderIsSkippedAndCopiedUnchanged) {
    MemberHeader built = header_for({"A.TXT", 2, "payload"});
    Bytes b = header_bytes(built);
    // The new header goes to the front of the chain: its last two bytes take over the old first
    // size from bytes 24 and 25, and that field then announces the 6 new bytes.
    const Bytes unknown = {0x7F, 'x', 'y', 'z', b[24], b[25]};
    put16(b, 24, unknown.size());
    b.insert(b.begin() + 26, unknown.begin(), unknown.end());
    put16(b, 0, b.size());
    // The insertion moved the CRC field 6 bytes on. The CRC covers the whole header with this
    // field as zero, so it is cleared before the sum and filled in afterwards.
    std::size_t crc_at = *built.header_crc_position + unknown.size();
    put16(b, crc_at, 0);
    Crc16 crc;
    crc.add(b.data(), b.size());
    put16(b, crc_at, crc.value());
    Bytes member = b;
    for (char c : std::string("payload")) member.push_back(static_cast<std::uint8_t>(c));

    MemoryArchive archive(member);
    MemberHeader header;
    ASSERT_EQ(read_at(archive, header), HeaderRead::member);
    EXPECT_EQ(header.full_name, "A.TXT");
    EXPECT_EQ(header.packed_size, 7u);

    std::string path = testing::TempDir() + "format_copy_member.lzh";
    {
        FileStream out;
        ASSERT_TRUE(out.create(path));
        // copy_member raises newest to the member's time, so starting at 0 makes the stamp of the
        // only member come out.
        std::int64_t newest = 0;
        copy_member(archive.stream, out, header, crc, newest);
        EXPECT_EQ(newest, march_1991);
        EXPECT_EQ(header.header_position, 0u);
    }
    // Comparing the whole member shows that the unknown header survives the copy byte for byte.
    EXPECT_EQ(read_file(path), member);
}

TEST(MemberHeader, FirstHeaderIsFoundBehindForeignData) {
    Bytes foreign(500, 'x');
    std::memcpy(foreign.data() + 100, "-lh5-", 5);  // a decoy that begins no header
    std::memcpy(foreign.data() + 300, "--", 2);
    MemoryArchive archive(archive_of({{"FIRST.TXT", 1}}, foreign));
    MemberHeader header;
    // The search only sets header_offset; the header itself is read by the next call, which starts
    // from there.
    EXPECT_EQ(find_first_header(archive.stream, header, {}), 500u);
    EXPECT_EQ(header.header_offset, 500u);
    ASSERT_EQ(read_member_header(archive.stream, header, {}), HeaderRead::member);
    EXPECT_EQ(header.full_name, "FIRST.TXT");
}

// Without a member the result is the file size: 1 for an archive of just the end mark, 77 for the
// dashes. A result of 0 therefore stands for a member at the start as well as for an empty file.
TEST(MemberHeader, FirstHeaderOfPlainAndOfMemberlessFiles) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::uint64_t first;
    } cases[] = {
        {"plain archive", archive_of({{"A", 2}}), 0},
        {"empty archive", archive_of({}), 1},
        {"no member", Bytes(77, '-'), 77},
        {"empty file", Bytes{}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryArchive archive(c.bytes);
        MemberHeader header;
        EXPECT_EQ(find_first_header(archive.stream, header, {}), c.first);
    }
}

// Levels 0 and 1 keep time in two-second steps and round an odd second down, here to march_1991
// itself; level 2 keeps whole seconds.
TEST(MemberHeader, OddSecondsSurviveOnlyLevelTwo) {
    const std::int32_t odd = march_1991 + 1;
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        MemoryArchive archive(archive_of({{"ODD.TXT", level, "x", 0x20, odd}}));
        MemberHeader header;
        ASSERT_EQ(read_at(archive, header), HeaderRead::member);
        EXPECT_EQ(header.time, level == 2 ? odd : odd - 1);
    }
}

TEST(MemberHeader, DamagedHeaders) {
    const Bytes level0 = member_bytes({"AB.TXT", 0});
    // The size byte is 22 plus the name length, so a name of 4 bytes makes it 26 = 0x1A. The
    // reader takes a faulty header that begins with this text-end byte as the end of the archive,
    // not as damage.
    const Bytes level0_text_end = member_bytes({"A.BC", 0});  // first byte 0x1A
    ASSERT_EQ(level0_text_end[0], 0x1A);
    const Bytes level1 = member_bytes({"SRC/A.TXT", 1});
    const MemberHeader level2_header = header_for({"A.TXT", 2});
    const Bytes level2 = member_bytes({"A.TXT", 2});
    // The sum is 37: 27 fixed bytes, the name A.TXT, the type byte and the directory SRC with its
    // separator.
    constexpr std::size_t level1_chain = 27 + 5 + 1 + 4;  // next-size field behind the directory header

    // Some cases depend on what covers the changed byte. Byte 33 of level1 lies in the directory
    // header, beyond the base checksum, so only the header CRC can notice it. The limits tried are
    // 25 bytes against a fixed part of 26, 4097 against the buffer, and 2 bytes where an extended
    // header needs at least 3.
    struct Case {
        const char* what;
        Bytes bytes;
        void (*damage)(Bytes&);
        HeaderRead expected;
    } cases[] = {
        {"checksum", level0, [](Bytes& b) { b[1] ^= 1; }, HeaderRead::damaged},
        {"checksum, text end", level0_text_end, [](Bytes& b) { b[1] ^= 1; }, HeaderRead::end},
        {"level 3", level0, [](Bytes& b) { b[20] = 3; }, HeaderRead::damaged},
        {"level 3, text end", level0_text_end, [](Bytes& b) { b[20] = 3; }, HeaderRead::end},
        {"level-1 header CRC", level1, [](Bytes& b) { b[33] ^= 1; }, HeaderRead::damaged},
        {"level-2 header CRC", level2, [](Bytes& b) { b[15] ^= 1; }, HeaderRead::damaged},
        {"level 2 below its fixed part", level2, [](Bytes& b) { put16(b, 0, 25); }, HeaderRead::damaged},
        {"level 2 above the buffer", level2, [](Bytes& b) { put16(b, 0, 4097); }, HeaderRead::damaged},
        {"level-2 chain past the header", level2, [](Bytes& b) { put16(b, 24, 0xFFFF); }, HeaderRead::damaged},
        {"level-1 extended header of 2 bytes", level1, [](Bytes& b) { put16(b, level1_chain, 2); },
         HeaderRead::damaged},
        {"level-1 chain past the buffer", level1, [](Bytes& b) { put16(b, level1_chain, 0xFFFF); },
         HeaderRead::damaged},
        {"name beyond the header", level0,
         [](Bytes& b) {
             // The checksum is repaired so that the name length alone makes the header fail.
             b[21] = 200;
             fix_checksum(b);
         },
         HeaderRead::damaged},
        {"truncated", level2, [](Bytes& b) { b.resize(30); }, HeaderRead::damaged},
        {"base below 22 bytes", level0,
         [](Bytes& b) {
             // 19 + 2 makes a header of 21 bytes, one short of the 22 it needs. This counts as the
             // end, although the checksum is right.
             b[0] = 19;
             fix_checksum(b);
         },
         HeaderRead::end},
        {"fewer than 21 bytes", level0, [](Bytes& b) { b.resize(20); }, HeaderRead::end},
        {"end mark", level0, [](Bytes& b) { b[0] = 0; }, HeaderRead::end},
    };
    // The 5 is the size of the header-CRC header. If the layout moved, the chain cases would hit
    // some other bytes, so the offset is checked first.
    ASSERT_EQ(get16(level1, level1_chain), 5u);
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage(c.bytes);
        MemoryArchive archive(c.bytes);
        MemberHeader header;
        EXPECT_EQ(read_at(archive, header), c.expected);
    }

    // A level-2 header without a header-CRC extended header.
    Bytes b = level2;
    // The byte before the CRC field is the type of its extended header. Turned into an unknown
    // type, it is skipped, and level 2 without a header CRC counts as damaged.
    b[*level2_header.header_crc_position - 1] = 0x7E;
    MemoryArchive archive(b);
    MemberHeader header;
    EXPECT_EQ(read_at(archive, header), HeaderRead::damaged);
}

TEST(MemberHeader, LevelOneExtendedHeadersThatOverflowTheBufferAreDamaged) {
    Bytes b = header_bytes(header_for({"A.TXT", 1}));
    // The next-size field lies at bytes 30 and 31, still inside the base checksum, which therefore
    // has to be formed again.
    put16(b, b[0], 3);
    fix_checksum(b);
    // Each entry is an extended header without content that announces another of 3 bytes, so the
    // chain never ends by itself. The 6000 bytes exceed the buffer.
    for (int i = 0; i < 2000; ++i) b.insert(b.end(), {0x7F, 3, 0});
    MemoryArchive archive(b);
    MemberHeader header;
    EXPECT_EQ(read_at(archive, header), HeaderRead::damaged);
}

// Follows the way a member is written when its packed size is not known beforehand: a provisional
// header, then the data, then the final header over the first one.
TEST(MemberHeader, RewriteFillsInFinalSizesMethodAndCrc) {
    const std::string data = "the member's packed data";
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        std::string path = testing::TempDir() + "format_rewrite_" + std::to_string(level) + ".lzh";
        Member m{"SRC/MAIN.C", level, data};
        MemberHeader header = header_for(m);
        header.packed_size = 0;
        header.file_crc = 0;
        header.method = {'-', 'q', 'z', '5', '-'};
        // header_for has already built the header once, so it must be built again for the changed
        // fields to reach its bytes.
        build_member_header(header, {});
        Crc16 crc;
        crc.add(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        {
            FileStream out;
            ASSERT_TRUE(out.create(path));
            // Three bytes in front make the header start at 3, which shows that the rewrite goes
            // to header_position and not to the start of the file.
            out.write(Bytes{'M', 'Z', '!'});
            write_member_header(out, header);
            EXPECT_EQ(header.header_position, 3u);
            out.write({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
            header.packed_size = static_cast<std::uint32_t>(data.size());
            header.file_crc = crc.value();
            header.method = {'-', 'q', 'z', '0', '-'};
            rewrite_member_header(out, header);
            // The rewrite has to leave the stream behind the data again, or the end mark written
            // next would land inside the member.
            EXPECT_EQ(out.tell(), 3 + header.header_size + data.size());
            out.put_byte(0);
        }
        MemoryArchive archive(read_file(path));
        MemberHeader back;
        EXPECT_EQ(find_first_header(archive.stream, back, {}), 3u);
        ASSERT_EQ(read_member_header(archive.stream, back, {}), HeaderRead::member);
        EXPECT_EQ(back.full_name, "SRC/MAIN.C");
        EXPECT_EQ(back.method_id(), "-qz0-");
        EXPECT_EQ(back.packed_size, data.size());
        EXPECT_EQ(back.file_crc, crc.value());
        EXPECT_EQ(read_member_header(archive.stream, back, {}), HeaderRead::end);
    }
}

// At levels 0 and 1 the size byte sets the limit: 22 + 233 = 255 with the directory included, and
// 25 + 230 = 255 for the name alone, since level 1 keeps the directory in an extended header. At
// level 2 the header as a whole is limited: the last case needs 26 + 43 + 4024 + 5 = 4098 bytes.
TEST(MemberHeader, NamesTooLongForTheLevelAreRefused) {
    struct Case {
        int level;
        std::string name;
        bool fits;
    } cases[] = {
        {0, std::string(233, 'A'), true},
        {0, "DIR/" + std::string(229, 'A'), true},
        {0, std::string(234, 'A'), false},
        {1, std::string(230, 'A'), true},
        {1, std::string(1000, 'D') + "/" + std::string(230, 'A'), true},
        {1, std::string(231, 'A'), false},
        {2, std::string(1000, 'D') + "/" + std::string(1000, 'A'), true},
        {2, std::string(4020, 'D') + "/" + std::string(40, 'A'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.name.size() << " bytes");
        Member m{c.name, c.level};
        if (!c.fits) {
            // The error has to carry the full path, directory included, and not just the part that
            // did not fit.
            try {
                header_for(m);
                ADD_FAILURE() << "built a header that cannot hold its name";
            } catch (const FatalError& e) {
                EXPECT_EQ(e.kind, Failure::path_too_long);
                EXPECT_EQ(e.name, c.name);
            }
            continue;
        }
        MemoryArchive archive(archive_of({m}));
        MemberHeader header;
        ASSERT_EQ(read_at(archive, header), HeaderRead::member);
        EXPECT_EQ(header.full_name, c.name);
    }
}

}  // namespace
}  // namespace zok
