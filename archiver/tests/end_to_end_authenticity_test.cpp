/*
 * Checks that testing an archive which carries an authenticity trailer ends at once with status 0,
 * even when the names given match nothing. The trailer is added by a separate program to one of
 * two identical archives, so the other shows the usual outcome.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "format_support.h"
#include "zok_runner.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

TEST(TestCommand, AuthenticArchiveEndsAtOnceWithoutUnmatchedNames) {
    auto dir = scratch_directory("authentic");
    Bytes bytes = archive_of({{.name = "A.TXT"}});
    write_file(dir / "arc.LZH", std::string(bytes.begin(), bytes.end()));
    // Same bytes as arc.LZH, but never given a trailer: any difference between the two runs comes
    // from the trailer alone.
    write_file(dir / "plain.LZH", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(std::system(("'" + std::string(TRAILER_BINARY) + "' '" + (dir / "arc.LZH").string() + "'").c_str()), 0);

    ZokResult r = run_zok({.args = {"t", "arc", "NOTHERE.TXT"}, .cwd = dir});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "\nTesting archive : arc.LZH\n\nAuthentic archive: arc.LZH\n");
    EXPECT_EQ(r.err.find("Can't find File"), std::string::npos);

    ZokResult plain = run_zok({.args = {"t", "plain", "NOTHERE.TXT"}, .cwd = dir});
    EXPECT_EQ(plain.status, 2) << "no trailer: nothing matched, so no file was found";
    EXPECT_NE(plain.err.find("\nNo file found\n"), std::string::npos);
    EXPECT_EQ(plain.err.find("uthentic"), std::string::npos);

    ZokResult extract = run_zok({.args = {"e", "arc"}, .cwd = dir});
    EXPECT_EQ(extract.status, 0);
    EXPECT_EQ(extract.err.find("uthentic"), std::string::npos) << "only a test checks the trailer";
}

}  // namespace
}  // namespace zok::test
