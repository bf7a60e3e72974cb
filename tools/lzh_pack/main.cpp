// lzh_pack [--crlf] INPUT OUTPUT.cpp SYMBOL
// Packs INPUT into an embedded blob (16-bit packed size, 16-bit original size, -qz2- data with
// 13 dictionary bits) and writes it as a C++ source defining `const std::uint8_t SYMBOL[]` and
// `SYMBOL_size` in namespace zok. With --crlf, LF line ends become CR LF and a final line end is
// dropped, for texts that are printed as they are.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "greedy_parse.h"

namespace {

constexpr unsigned blob_dictionary_bits = 13;
// The decoder takes at most this many packed bytes from memory.
constexpr std::size_t max_packed = 4096;
constexpr std::size_t max_original = 0xFFFF;

std::vector<std::uint8_t> to_crlf(const std::vector<std::uint8_t>& text) {
    std::vector<std::uint8_t> out;
    std::size_t end = text.size();
    if (end > 0 && text[end - 1] == '\n') --end;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "lzh_pack: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const bool crlf = !args.empty() && args.front() == "--crlf";
    if (crlf) args.erase(args.begin());
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: lzh_pack [--crlf] INPUT OUTPUT.cpp SYMBOL\n");
        return 2;
    }
    const std::string input(args[0]), output(args[1]), symbol(args[2]);

    std::ifstream in(input, std::ios::binary);
    if (!in) return fail("can't read " + input);
    std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return fail("can't read " + input);
    if (crlf) data = to_crlf(data);
    if (data.size() > max_original) return fail(input + " is too large for a blob");

    const std::vector<std::uint8_t> packed = zok::pack_qz2(data, blob_dictionary_bits);
    if (packed.size() > max_packed) return fail(input + " packs to more than 4096 bytes");

    std::vector<std::uint8_t> blob = {
        static_cast<std::uint8_t>(packed.size()), static_cast<std::uint8_t>(packed.size() >> 8),
        static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(data.size() >> 8)};
    blob.insert(blob.end(), packed.begin(), packed.end());

    std::string source =
        "#include <cstddef>\n#include <cstdint>\nnamespace zok {\nextern const std::uint8_t " + symbol + "[] = {";
    char hex[8];
    for (std::uint8_t b : blob) {
        std::snprintf(hex, sizeof hex, "0x%02x,", b);
        source += hex;
    }
    source += "};\nextern const std::size_t " + symbol + "_size = " + std::to_string(blob.size()) + ";\n}\n";

    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << source;
    out.close();
    if (!out) return fail("can't write " + output);
    return 0;
}
