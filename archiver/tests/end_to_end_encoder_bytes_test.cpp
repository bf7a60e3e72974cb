/*
 * Packs a set of generated files with zok and compares each member's bytes with those of a
 * reference encoder, for two methods and for one and four workers. The archive is read back header
 * by header, and each name leads to the source data that the reference then encodes.
 */
#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "format/member_header.h"
#include "reference/reference_search.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// Every member zok writes, with one worker and with several, holds what the encoder wrote
// with the search before it was rebuilt.
TEST(EncoderBytes, ArchivesHoldWhatTheReferenceSearchGives) {
    const auto source = scratch_directory("encoder_bytes");
    // Several sizes lie one byte below or above a power of two (4096, 8192, 16384), and an empty
    // and a one-byte file cover the smallest input.
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"EMPTY.TXT", {}},
        {"ONE.TXT", text_like(1, 1)},
        {"W4095.TXT", text_like(4095, 2)},
        {"W8193.BIN", binary_like(8193, 3)},
        {"W16383.TXT", text_like(16383, 4)},
        {"W16385.BIN", binary_like(16385, 5)},
        {"PERIOD.TXT", periodic(400000, 8191, 6)},
        {"RANDOM.BIN", random_bytes(100000, 7)},
        {"TEXT.TXT", text_like(3 << 20, 8)},
        {"RECORDS.BIN", binary_like(2 << 20, 9)},
    };
    for (const auto& [name, bytes] : files) write_file(source / name, std::string(bytes.begin(), bytes.end()));
    struct Call {
        const char* name;
        std::vector<std::string> switches;
        unsigned method;
    };
    const Call calls[] = {{"-qz5-", {}, method_qz5}, {"-qz1-", {"-o"}, method_qz1}};
    for (const Call& call : calls) {
        // Prepared only to learn the symbol buffer size for this method, which the reference
        // encoder needs as an input.
        Codec prepared;
        prepared.prepare_encoder(call.method);
        for (const char* workers : {"1", "4"}) {
            SCOPED_TRACE(std::string(call.name) + ", workers " + workers);
            // Each run starts without an archive, so no member can come from the run before.
            fs::remove(source / "ARC.LZH");
            std::vector<std::string> args = {"a"};
            args.insert(args.end(), call.switches.begin(), call.switches.end());
            args.insert(args.end(), {"ARC", "*.*"});
            const ZokResult add = run_zok({.args = args, .cwd = source, .env = {{"ZOK_WORKERS", workers}}});
            ASSERT_EQ(add.status, 0) << add.err;

            const Bytes archive_bytes = read_file((source / "ARC.LZH").string());
            FileStream archive;
            archive.open_memory(archive_bytes, "ARC.LZH");
            MemberHeader header;
            std::size_t members = 0;
            while (read_member_header(archive, header, TimeZone{}) == HeaderRead::member) {
                ++members;
                SCOPED_TRACE(header.full_name);
                // The lookup is dereferenced unchecked: it relies on the archive holding only
                // names from `files`.
                const auto& data = std::find_if(files.begin(), files.end(), [&](const auto& f) {
                                       return f.first == header.full_name;
                                   })->second;
                const ReferencePacked reference = reference_encode(call.method, prepared.symbol_buffer_size(), data);
                // After a header is read, header_offset is the position of the next header, so the
                // packed data run from data_offset up to it.
                const Bytes packed(archive_bytes.begin() + static_cast<std::ptrdiff_t>(header.data_offset()),
                                   archive_bytes.begin() + static_cast<std::ptrdiff_t>(header.header_offset));
                // A member is packed only if that makes it smaller; at equal size, or when empty,
                // it is stored unchanged.
                if (reference.packed_size < data.size() && !data.empty()) {
                    EXPECT_EQ(header.method_id(), call.name);
                    EXPECT_TRUE(packed == reference.packed);
                } else {
                    EXPECT_TRUE(packed == data) << "stored";
                }
                archive.seek(header.header_offset);
            }
            // The loop also ends at an unreadable header, so the count shows that no member was
            // missed.
            EXPECT_EQ(members, files.size());
        }
    }
}

}  // namespace
}  // namespace zok::test
