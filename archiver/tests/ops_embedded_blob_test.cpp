/*
 * Sends bytes through the packer and back: pack runs lzh_pack as a separate program and recovers
 * the blob from the C++ source it writes, and expand_embedded decodes that blob to a file or into
 * the codec's window. The tests compare the result with the input, or with its CR LF form when
 * --crlf is given. They also check the size fields at the front of the blob and that the packer
 * refuses input it cannot serve.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "codec_test_support.h"
#include "ops/embedded.h"

namespace {

using namespace zok::test;
namespace fs = std::filesystem;

void write_bytes(const std::string& path, const Bytes& data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Runs lzh_pack on `input` and reads the blob back out of the C++ source it writes.
Bytes pack(const Bytes& input, bool crlf, const std::string& symbol = "packed_text") {
    const std::string in = scratch_path("input"), out = scratch_path("blob.cpp");
    write_bytes(in, input);
    const std::string command =
        "'" + std::string(LZH_PACK_BINARY) + "'" + (crlf ? " --crlf '" : " '") + in + "' '" + out + "' " + symbol;
    EXPECT_EQ(std::system(command.c_str()), 0);
    const Bytes source_bytes = read_file(out);
    const std::string source(source_bytes.begin(), source_bytes.end());
    // This check and the one on _size below tie the emitted source to the names that code linking
    // to it declares.
    EXPECT_NE(source.find("extern const std::uint8_t " + symbol + "[] = {"), std::string::npos);
    Bytes blob;
    // Only two lower-case digits followed by a comma count, so "0x1f," gives 31. A byte written in
    // another form, or a last one without its comma, would be missed, and the _size check below
    // would then fail.
    const std::regex hex("0x([0-9a-f]{2}),");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), hex); it != std::sregex_iterator(); ++it) {
        blob.push_back(static_cast<std::uint8_t>(std::stoi((*it)[1].str(), nullptr, 16)));
    }
    EXPECT_NE(source.find(symbol + "_size = " + std::to_string(blob.size()) + ";"), std::string::npos);
    fs::remove(in);
    fs::remove(out);
    return blob;
}

Bytes expand_to_file(const Bytes& blob) {
    zok::Codec codec;
    const std::string path = scratch_path("expanded");
    zok::FileStream out;
    EXPECT_TRUE(out.create(path));
    ::testing::internal::CaptureStderr();
    zok::expand_embedded(codec, &out, blob);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Closed before the file is read back, so that read_file sees the finished output.
    out.close();
    Bytes result = read_file(path);
    fs::remove(path);
    return result;
}

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Blob, TextLinesBecomeCrLfWithoutAFinalLineEnd) {
    // The last line end is dropped and the inner ones become CR LF. A lone "\n" is itself the last
    // line end, so nothing remains of it.
    const std::pair<std::string, std::string> cases[] = {
        {"one\ntwo\n\nfour\n", "one\r\ntwo\r\n\r\nfour"},
        {"no final line end", "no final line end"},
        {"\n", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(expand_to_file(pack(bytes_of(text), true)), bytes_of(expected)) << text;
}

TEST(Blob, HeaderGivesBothSizes) {
    const Bytes data = text_like(3000, 1);
    const Bytes blob = pack(data, false);
    // The indexing below needs the four header bytes, so a shorter blob has to stop the test here.
    ASSERT_GE(blob.size(), 4u);
    // Two 16-bit sizes, low byte first, lead the blob: the packed bytes that follow the header,
    // then the original size. For 3000 bytes, blob[2] is 0xB8 and blob[3] is 0x0B.
    EXPECT_EQ(blob[0] | blob[1] << 8, static_cast<int>(blob.size() - 4));
    EXPECT_EQ(blob[2] | blob[3] << 8, static_cast<int>(data.size()));
}

TEST(Blob, RoundTrips) {
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"text", text_like(6000, 2)},
        {"binary", binary_like(4000, 3)},
        {"a long run", Bytes(20000, 'x')},
    };
    for (const auto& [name, data] : cases) EXPECT_EQ(expand_to_file(pack(data, false)), data) << name;
}

TEST(Blob, PackerRefusesWhatTheDecoderCannotTakeFromMemory) {
    const std::string in = scratch_path("input"), out = scratch_path("blob.cpp");
    // Random bytes do not compress, so the packed form cannot be smaller than the input; the
    // refusal shows as a non-zero exit status.
    write_bytes(in, random_bytes(5000, 5));
    EXPECT_NE(std::system(("'" + std::string(LZH_PACK_BINARY) + "' '" + in + "' '" + out + "' x 2>/dev/null").c_str()),
              0);
    fs::remove(in);
}

TEST(Blob, WithoutAStreamTheBytesStayInTheWindow) {
    const Bytes data = binary_like(1913, 4);
    zok::Codec codec;
    zok::expand_embedded(codec, nullptr, pack(data, false));
    // Compares just the 1913 bytes of data, from the start of the window; what the window holds
    // after them does not matter.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), codec.window().begin()));
}

TEST(Blob, TheHelpText) {
    const Bytes text = read_file(HELP_TEXT);
    ASSERT_FALSE(text.empty());
    Bytes expected;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Builds the expected text without the packer's help: "a\nb\n" becomes "a\r\nb", since
        // only a line end in the very last place is left out.
        if (text[i] == '\n' && i + 1 == text.size()) break;
        if (text[i] == '\n') expected.push_back('\r');
        expected.push_back(text[i]);
    }
    EXPECT_EQ(expand_to_file(pack(text, true, "help_text")), expected);
}

}  // namespace
