/*
 * Follows names on their way to being selected: wildcard matching, the cleaning of names for
 * storing and for extraction, and FileSelection, which matches archive members and collects files
 * from disk. The fixture holds the settings, and tests fill in its switches and patterns before
 * they ask. For each member asked about, chosen_base makes a new FileSelection, so a change of
 * settings between two questions takes effect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "base/fatal.h"
#include "base/progress.h"
#include "format/member_names.h"
#include "ops/file_selection.h"
#include "ops/wildcard.h"
#include "zok_runner.h"

namespace zok {
namespace {

struct WildcardCase {
    const char* pattern;
    const char* text;
    bool selected;
};

TEST(MatchWildcard, SelectsAsDosPatternsDo) {
    const WildcardCase cases[] = {
        {"*.C", "MAIN.C", true},
        {"*.C", "MAIN.CPP", false},
        {"*", "MAKEFILE", true},
        {"*", "MAIN.C", false},
        {"+", "MAIN.C", true},
        {"+", "MAKEFILE", true},
        {"*.*", "MAKEFILE", true},
        {"*.*", "MAIN.C", true},
        {"?AIN.C", "MAIN.C", true},
        {"M??N.C", "MAN.C", false},
        {"main.c", "MAIN.C", true},
        {"+", "SRC/MAIN.C", false},
        {"SRC/*.C", "SRC/A.C", true},
        {"*.*", ".profile", true},
        {"A?.TXT", "A.TXT", true},
        // A name part "*.*" is every name; every other pattern keeps the dot rule.
        {"*.*", "a.out.h", true},
        {"*.*", "v1.2.3", true},
        {"SRC/*.*", "SRC/x.tar.gz", true},
        {"*.C", "A.OUT.C", false},
        {"*.*.C", "A.OUT.C", true},
        {"A*.*", "A.OUT.H", false},
        {"*.*/X", "A.B.C/X", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(selects_fully(c.pattern, c.text, true), c.selected) << c.pattern << " on " << c.text;
    // The last argument says whether case is ignored; the table above passes true throughout.
    EXPECT_FALSE(selects_fully("main.c", "MAIN.C", false));
    // The result is the length of text matched, not a yes or no: "SRC/" covers 4 characters of
    // "SRC/SUB/B.C", and on the next line the match ends before the slash, after the 6 of
    // "V1.2.3".
    EXPECT_EQ(match_wildcard("SRC/", "SRC/SUB/B.C", true), 4u);
    EXPECT_EQ(match_wildcard("*.*", "V1.2.3/IN.C", true), 6u) << "switch r = 2 names the directory";
}

TEST(MemberNames, StoredNamesNeverClimb) {
    // Empty, "." and ".." components are dropped one by one. A ".." does not cancel the directory
    // before it, so "A/./B/../C/x.c" keeps B. Components that merely begin with dots, such as
    // "..x" and "...", are ordinary names.
    const std::pair<const char*, const char*> cases[] = {
        {"SRC/MAIN.C", "SRC/MAIN.C"}, {"/USR/INCLUDE/A.H", "USR/INCLUDE/A.H"},
        {"./SRC/x.c", "SRC/x.c"},     {"../A/x.c", "A/x.c"},
        {"../../x.c", "x.c"},         {"A/./B/../C/x.c", "A/B/C/x.c"},
        {"SRC//x.c", "SRC/x.c"},      {"long.name.text/file+1.tar.gz", "long.name.text/file+1.tar.gz"},
        {".profile", ".profile"},     {"..x/...", "..x/..."},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(relative_stored_name(in), out) << in;
}

TEST(MemberNames, ExtractionKeepsLongNamesAndStaysBelowTheBase) {
    // A leading drive goes only when a slash follows it, and only at the front, so "C:DRIVE.TXT"
    // and "SUB/C:/A.TXT" keep their colons. Control characters and 0x7F become underscores, bytes
    // of UTF-8 letters pass unchanged, and a name with nothing usable in it comes out empty.
    const std::pair<const char*, const char*> cases[] = {
        {"long.name.text/file+1.tar.gz", "long.name.text/file+1.tar.gz"},
        {"my-file with blanks;[x].txt", "my-file with blanks;[x].txt"},
        {"k\u00e4sebrot-mit-l\u00f6chern.txt", "k\u00e4sebrot-mit-l\u00f6chern.txt"},
        {"/SUB/A.TXT", "SUB/A.TXT"},
        {"C:/SUB/A.TXT", "SUB/A.TXT"},
        {"C:DRIVE.TXT", "C:DRIVE.TXT"},  // Linux has no drives: a colon is a letter
        {"a:b.txt", "a:b.txt"},
        {"SUB/C:/A.TXT", "SUB/C:/A.TXT"},
        {"../../etc/passwd", "etc/passwd"},
        {"A/./B/../x", "A/B/x"},
        {"bell\x07tab\tdel\x7F.txt", "bell_tab_del_.txt"},
        {"SUB/", "SUB/"},
        {"..", ""},
        {"/", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(extraction_name(in), out) << in;
    // The explicit length of 8 carries the name past its NUL; taken as a plain C string it would
    // end after "nul".
    EXPECT_EQ(extraction_name(std::string_view("nul\0.txt", 8)), "nul_.txt");
}

// Fills only the name fields and leaves the rest of the header at its defaults, which is enough
// for matching.
MemberHeader member_named(std::string_view name) {
    MemberHeader header;
    header.full_name = name;
    header.name_part = name_part_of(name);
    return header;
}

// Members are initialised in the order declared: settings and status have to come before progress,
// and progress before selection, because each is handed to the next.
class Selection : public ::testing::Test {
protected:
    Settings settings;
    RunStatus status;
    ProgressState progress{settings, status};
    FileSelection selection{settings, progress};

    // The order of the calls is the order of the patterns, which decides between patterns that
    // select the same member.
    void add_pattern(const std::string& text, const std::string& base = "") {
        NamePattern p;
        p.pattern = text;
        p.name_part = name_part_of(text);
        p.base_directory = base;
        settings.patterns.push_back(p);
    }
    // A selection is made for one run's settings, fixed from then on.
    bool selects(const std::string& member) { return chosen_base(member) != nullptr; }
    // Returns the base directory of the pattern that selects the member, or null if none does.
    // `fresh` is a member and not a local so that the selection behind the pointer is still alive
    // when the test reads it; the next call replaces it.
    const std::string* chosen_base(const std::string& member) {
        fresh.emplace(settings, progress);
        return fresh->match_member_name(member_named(member));
    }
    std::optional<FileSelection> fresh;
};

TEST_F(Selection, MemberMatchingFollowsSwitchesRAndP) {
    add_pattern("MAIN.C");
    EXPECT_TRUE(selects("SRC/MAIN.C"));
    // With p on, the whole path has to match, so "MAIN.C" no longer finds the file in SRC but
    // "SRC/MAIN.C" does.
    settings.switches[Switch::p] = 1;
    EXPECT_FALSE(selects("SRC/MAIN.C"));
    settings.patterns.clear();
    add_pattern("SRC/MAIN.C");
    EXPECT_TRUE(selects("SRC/MAIN.C"));

    settings.switches[Switch::p] = 0;
    // With r at 2 a pattern names a directory and selects what lies below it at any depth. It must
    // match a whole component, so "SRC" does not take in SRCX.
    settings.switches[Switch::r] = 2;
    settings.patterns.clear();
    add_pattern("SRC");
    EXPECT_TRUE(selects("SRC/A/B.C"));
    EXPECT_FALSE(selects("SRCX/B.C"));

    settings.switches[Switch::r] = 1;
    settings.patterns.clear();
    add_pattern("SRC/*.C");
    EXPECT_TRUE(selects("SRC/A.C"));
    EXPECT_TRUE(selects("SRC/SUB/B.C"));
    EXPECT_FALSE(selects("LIB/C.C"));
    // Counts belong to one run's patterns: a selection made for them starts from zero.
    FileSelection counting(settings, progress);
    for (std::string_view member : {"SRC/A.C", "SRC/SUB/B.C", "LIB/C.C"})
        counting.match_member_name(member_named(member));
    // SRC/A.C and SRC/SUB/B.C count for pattern 0, LIB/C.C does not.
    EXPECT_EQ(counting.match_count(0), 2u);
}

// Names without wildcards are looked up, the others tried in turn: the first pattern that
// selects a member gives its base directory, whichever kind it is.
TEST_F(Selection, NamesAndWildcardsTogetherSelectByTheFirstPatternThatMatches) {
    // recursion is the value for switch r, whole_paths sets p and keep_case sets i; the loop below
    // sets all three again for each case.
    struct Case {
        std::uint8_t recursion;
        bool whole_paths;
        bool keep_case;
        const char* member;
        const char* base;  // of the pattern that selects it; null: none does
    };
    const Case cases[] = {
        {0, false, false, "SRC/MAIN.C", "first/"},  // "main.c" ignoring case, before "*.C"
        {0, false, false, "OTHER.C", "second/"},    // the wildcard before the name
        {0, false, false, "SRC/UTIL.H", "third/"},  // the name with its directory
        {0, false, false, "LIB/UTIL.H", nullptr},
        {0, false, true, "SRC/MAIN.C", "second/"},  // with switch i the case counts
        {0, false, false, "README", "fourth/"},     // "README." is README too
        {0, true, false, "SRC/MAIN.C", "third/"},   // switch p: the whole path; "SRC/*.*"
        {2, false, false, "SRC/DEEP/X.C", "third/"},
        {1, false, false, "SRC/DEEP/MAIN.C", "first/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        settings.patterns.clear();
        settings.switches[Switch::r] = c.recursion;
        settings.switches[Switch::p] = c.whole_paths ? 1 : 0;
        settings.switches[Switch::i] = c.keep_case ? 1 : 0;
        add_pattern("main.c", "first/");
        add_pattern("*.C", "second/");
        add_pattern(c.recursion == 0 && !c.whole_paths ? "SRC/UTIL.H" : c.recursion == 2 ? "SRC" : "SRC/*.*", "third/");
        add_pattern("README.", "fourth/");
        // Repeats the first pattern with another base. No case expects "fifth/", so of two equal
        // names the earlier one has to win.
        add_pattern("main.c", "fifth/");
        add_pattern("OTHER.C", "sixth/");
        const std::string* base = chosen_base(c.member);
        if (c.base == nullptr) {
            EXPECT_EQ(base, nullptr);
        } else {
            // Stops the test before a null base would be dereferenced below.
            ASSERT_NE(base, nullptr);
            EXPECT_EQ(*base, c.base);
        }
    }
}

TEST_F(Selection, CollectsFilesWithTheirStoredNames) {
    auto dir = test::scratch_directory("collect");
    test::write_file(dir / "a" / "x.c", "1");
    test::write_file(dir / "b" / "x.c", "2");
    test::write_file(dir / "a" / ".hidden", "3");
    test::write_file(dir / "QZTMP)2(.LZH", "4");
    std::string base = dir.string() + "/";

    add_pattern("a/x.c", base);
    add_pattern("b/x.c", base);
    // Without x the directories are not stored, so both files would become x.c in the archive, and
    // that clash is fatal.
    EXPECT_THROW(selection.collect_files(), FatalError);

    settings.switches[Switch::x] = 1;
    FileSelection with_paths(settings, progress);
    with_paths.collect_files();
    ASSERT_EQ(with_paths.candidates().size(), 2u);
    // With x the directory is part of the stored name and keeps the two apart. It is stored as
    // "A", while disk_path keeps the real "a/", so a stored name cannot be used to open the file.
    EXPECT_EQ(with_paths.candidates()[0].stored_name(), "A/x.c");
    EXPECT_EQ(with_paths.candidates()[1].stored_name(), "B/x.c");
    EXPECT_EQ(with_paths.candidates()[0].disk_path, base + "a/x.c");

    settings.patterns.clear();
    settings.switches[Switch::x] = 0;
    settings.switches[Switch::r] = 1;
    // Both patterns reach a/x.c, the wildcard and the plain name, to make the double meeting.
    add_pattern("*.*", base + "a/");
    add_pattern("x.c", base + "a/");
    FileSelection recursive(settings, progress);
    recursive.collect_files();
    // The same file met twice is stored once; hidden files stay out.
    EXPECT_EQ(recursive.candidates().size(), 1u);
    add_pattern("*.*", base);
    EXPECT_THROW(FileSelection(settings, progress).collect_files(), FatalError)
        << "x.c under a/ and b/ share a stored name once the whole tree is searched";
}

}  // namespace
}  // namespace zok
