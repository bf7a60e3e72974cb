/*
 * Tests check_authenticity on files to which a separate program, TRAILER_BINARY, has added a
 * trailer. Each test writes bytes into a temporary directory, has them trailered or alters them by
 * hand, and compares both the returned flag and the text caught from standard error. A valid
 * trailer must give one line and true; a damaged, displaced or absent one must give no text and
 * false.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ops/authenticity.h"
#include "ops/trailer_constants.h"

namespace {

namespace fs = std::filesystem;

class Authenticity : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number in the name keeps test processes that run at the same time out of
        // each other's files.
        dir_ = fs::path(::testing::TempDir()) / ("authenticity_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static void add_trailer(const fs::path& path) {
        // The single quotes keep blanks in either path from splitting the shell command. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(std::system(("'" + std::string(TRAILER_BINARY) + "' '" + path.string() + "'").c_str()), 0);
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Runs the check; returns its result and what it printed.
    static std::pair<bool, std::string> check(const fs::path& path) {
        zok::FileStream stream;
        EXPECT_EQ(stream.open_read(path.string()), zok::FileStream::Opened::file);
        ::testing::internal::CaptureStderr();
        // The name passed in differs from that of the file on disk, so the printed line shows that
        // the argument is what gets named.
        const bool printed = zok::check_authenticity(stream, "DISK1.LZH");
        return {printed, ::testing::internal::GetCapturedStderr()};
    }
    // The fixed seed gives the same bytes for the same size on each call. size must be at least 1,
    // because the last byte is overwritten.
    static std::string archive_like(std::size_t size) {
        std::mt19937 random(7);
        std::string bytes(size, '\0');
        for (auto& b : bytes) b = static_cast<char>(random());
        bytes.back() = '\0';  // the end mark
        return bytes;
    }

    fs::path dir_;
};

TEST_F(Authenticity, ValidTrailerPrintsTheLineNamingTheArchive) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{300}, std::size_t{40000}}) {
        // One byte more than `size` leaves room for the end mark, so size 0 makes an archive of
        // the mark alone.
        const fs::path path = write("a.lzh", archive_like(size + 1));
        add_trailer(path);
        // The trailer adds 14 bytes: the 1-byte archive grows to 15, the 40001-byte one to 40015.
        EXPECT_EQ(read(path).size(), size + 1 + 8 + 6);
        const auto [printed, err] = check(path);
        EXPECT_TRUE(printed) << size;
        EXPECT_EQ(err, "Authentic archive: DISK1.LZH\n");
    }
}

TEST_F(Authenticity, PadBytesAfterTheSignatureAreNotCovered) {
    std::mt19937 random(11);
    for (int pad : {1, 17, 250}) {
        const fs::path path = write("a.lzh", archive_like(5000));
        add_trailer(path);
        std::string padding;
        // The padding is a random mix of 0x1A and zero bytes, so both kinds must be passed over in
        // whatever order they come.
        for (int i = 0; i < pad; ++i) padding += (random() & 1) ? '\x1A' : '\0';
        std::ofstream(path, std::ios::binary | std::ios::app) << padding;
        EXPECT_TRUE(check(path).first) << pad;
    }
}

TEST_F(Authenticity, FilesWithoutAValidTrailerGiveNothing) {
    const std::string signature(zok::trailer::signature);
    const fs::path trailered = write("t.lzh", archive_like(3000));
    add_trailer(trailered);
    const std::string good = read(trailered);

    std::string wrong_signature = good;
    wrong_signature.back() ^= 0x01;
    std::string changed_data = good;
    // Offset 100 lies within the 3000 archive bytes, so the trailer itself stays intact and only
    // the data it vouches for differs.
    changed_data[100] ^= 0x01;
    // One pad byte more than the 250 that the test above still accepts.
    std::string pad_too_long = good + std::string(251, '\x1A');
    std::string only_pad;
    for (int i = 0; i < 300; ++i) only_pad += (i % 3 == 0) ? '\x1A' : '\0';

    const std::pair<const char*, std::string> cases[] = {
        {"no trailer", archive_like(3000) + std::string(5, '\x1A')},
        {"wrong signature", wrong_signature},
        {"changed data", changed_data},
        {"signature beyond the last 256 bytes", pad_too_long},
        {"only pad bytes", only_pad},
        {"empty", ""},
        {"exactly the signature", signature},
        {"shorter than the signature", signature.substr(1)},
    };
    for (const auto& [name, bytes] : cases) {
        const auto [printed, err] = check(write("x.lzh", bytes));
        EXPECT_FALSE(printed) << name;
        EXPECT_EQ(err, "") << name;
    }
}

}  // namespace
