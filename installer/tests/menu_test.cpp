/*
 * Checks how the programs get into a freedesktop menu, from the quoting of a single Exec argument
 * up to a whole group that is installed and read back. Quoting and escaping are tested as plain
 * text functions. For the rest, the fixture makes a scratch program directory and points the XDG
 * variables at scratch homes; Install() then runs client and server over one shared WindowSystem
 * and returns the boxes shown, none meaning success. The tests read the result back from disk, so
 * the variables must be set before Install() is called.
 */
#include "fake_system.h"
#include "progman/desktop_entry.h"
#include "progman/freedesktop_menu.h"
#include "progman/progman_client.h"
#include "progman/progman_server.h"
#include "menu_reader.h"
#include "recording_boxes.h"
#include "scratch.h"
#include "sequence/utf16.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace inskit {
namespace {

namespace fs = std::filesystem;

struct QuoteCase {
    const char* argument;
    const char* quoted;
    // GoogleTest calls this to print the parameter. Anything but letters and digits becomes an
    // underscore, so "/opt/j8/ALRM.EXE" prints as "_opt_j8_ALRM_EXE"; the empty argument would
    // print as nothing and gets a word instead. The cast keeps negative char values out of
    // isalnum, where they are undefined.
    friend void PrintTo(const QuoteCase& c, std::ostream* out) {
        std::string name = *c.argument != '\0' ? c.argument : "empty";
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        *out << name;
    }
};

class ExecQuoting : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ExecQuoting, ArgumentsAreQuotedAsDesktopEntriesRequire) {
    EXPECT_EQ(QuoteExecArgument(GetParam().argument), GetParam().quoted);
}

// A plain path stays bare, while a blank, an apostrophe or an empty argument brings double quotes.
// Inside them the quote, dollar, backtick and backslash each get a backslash. A percent sign is
// doubled instead, since it starts a field code, and needs no quotes.
INSTANTIATE_TEST_SUITE_P(DesktopEntry, ExecQuoting,
                         ::testing::Values(QuoteCase{"/opt/j8/ALRM.EXE", "/opt/j8/ALRM.EXE"},
                                           QuoteCase{"/home/a b/J8W.EXE", "\"/home/a b/J8W.EXE\""},
                                           QuoteCase{"/x/\"$`\\", "\"/x/\\\"\\$\\`\\\\\""}, QuoteCase{"50%", "50%%"},
                                           QuoteCase{"", "\"\""}, QuoteCase{"a'b", "\"a'b\""}));

// Two layers add up in Exec: quoting turns the one backslash of c\d into two, and the escaping of
// the value doubles these to four. Path is not quoted in spite of its blank, and the icon left out
// gives no Icon line.
TEST(DesktopEntry, ValueEscapingDoublesBackslashes) {
    const DesktopEntry entry{"Wecker", {"/a b/c\\d"}, "/a b", std::nullopt, "alrm"};
    EXPECT_EQ(ApplicationEntryText(entry),
              "[Desktop Entry]\nType=Application\nName=Wecker\nExec=\"/a b/c\\\\\\\\d\"\nPath=/a "
              "b\nStartupWMClass=alrm\n");
}

// Returns the first value of the key. The key must begin a line, so "Name" does not match inside
// "GenericName"; it goes into the pattern as it is and must hold no regex characters. A missing
// key and an empty value both give an empty string.
std::string KeyOf(const std::string& entry, const std::string& key) {
    std::smatch match;
    const std::regex line("(^|\n)" + key + "=([^\n]*)");
    return std::regex_search(entry, match, line) ? match[2].str() : std::string();
}

// The menu on a scratch data and config directory, never the user's own.
class FreedesktopMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = FreshScratch("inskit");
        // The blank in the path makes the Exec lines depend on correct quoting.
        programDir_ = root_ / "Meine Programme" / "TERMINE";
        fs::create_directories(programDir_);
        for (const char* name : {"J8W.EXE", "ALRM.EXE"}) {
            std::ofstream(programDir_ / name)
                << "#!/bin/sh\necho \"$0\" > \"" << (root_ / "started").string() << "\"\n";
            fs::permissions(programDir_ / name, fs::perms::owner_all);
        }
        // The header of a 64 x 64 PNG image.
        std::ofstream(programDir_ / "ALRM.PNG", std::ios::binary)
            << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x40\0\0\0\x40", 24);
        SetHomes(root_ / "data", root_ / "config");
    }

    // Keeps members and environment in step: the installation goes by the variables, Entries() by
    // data_.
    void SetHomes(const fs::path& data, const fs::path& config) {
        data_ = data;
        config_ = config;
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        if (!root_.empty()) fs::remove_all(root_);
    }

    // Runs one complete installation of the group with fresh objects, so a second call shares
    // nothing with the first but the files on disk and the environment.
    std::vector<ShownBox> Install() {
        WindowSystem windows;
        FakeSystem system;
        // Client and server live in the same thread. While the client waits it yields, and that is
        // when its messages reach the server and the answers come back.
        system.onYield = [&] { windows.DeliverPosted(); };
        RecordingBoxes boxes;
        FreedesktopMenu menu(boxes);
        ProgmanServer progman(windows, menu);
        ProgmanClient client(windows, boxes, system);
        client.InitiateProgman();
        client.CreateProgramGroup(programDir_.string());
        // Delivers what is still under way after the client's last call; after that no memory
        // block of the conversation may be left.
        windows.DeliverPosted();
        EXPECT_EQ(windows.Memory().Blocks(), 0u);
        return boxes.shown;
    }

    // Sorted, because a directory is listed in no fixed order. Throws when the applications
    // directory does not exist.
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> entries;
        for (const auto& file : fs::directory_iterator(data_ / "applications")) entries.push_back(file.path());
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    fs::path root_;
    fs::path programDir_;
    fs::path data_;
    fs::path config_;
};

TEST_F(FreedesktopMenuTest, GroupJ8HoldsBothItemsPointingIntoTheProgramDirectory) {
    EXPECT_TRUE(Install().empty());
    const fs::path data = root_ / "data";
    EXPECT_EQ(KeyOf(ReadWhole(data / "desktop-directories" / "j8-J8.directory"), "Name"), "J8");
    const std::string calendar = ReadWhole(data / "applications" / "j8-J8-J8.desktop");
    const std::string alarm = ReadWhole(data / "applications" / "j8-J8-Wecker.desktop");
    EXPECT_EQ(KeyOf(calendar, "Name"), "J8");
    EXPECT_EQ(KeyOf(calendar, "Exec"), "\"" + (programDir_ / "J8W.EXE").string() + "\"");
    EXPECT_EQ(KeyOf(alarm, "Name"), "Wecker");
    EXPECT_EQ(KeyOf(alarm, "Exec"), "\"" + (programDir_ / "ALRM.EXE").string() + "\"");
    // The calendar gets no window class; KeyOf gives the same empty string for a missing line.
    EXPECT_EQ(KeyOf(calendar, "StartupWMClass"), "");

    const std::string menu = ReadWhole(root_ / "config" / "menus" / "applications-merged" / "user-j8-J8.menu");
    EXPECT_NE(menu.find("<Directory>j8-J8.directory</Directory>"), std::string::npos);
    EXPECT_NE(menu.find("<Filename>j8-J8-J8.desktop</Filename>"), std::string::npos);
    EXPECT_NE(menu.find("<Filename>j8-J8-Wecker.desktop</Filename>"), std::string::npos);
}

// The alarm clock's windows belong to its item, and the group and both items
// show icons installed in the user's icon theme: the alarm clock its own, the
// calendar program, which has no image beside it, the package's.
TEST_F(FreedesktopMenuTest, GroupAndItemsHaveIconsAndTheAlarmClockItsWindowClass) {
    EXPECT_TRUE(Install().empty());
    const fs::path data = root_ / "data";
    const std::string alarm = ReadWhole(data / "applications" / "j8-J8-Wecker.desktop");
    EXPECT_EQ(KeyOf(alarm, "Icon"), "alrm");
    EXPECT_EQ(KeyOf(ReadWhole(data / "applications" / "j8-J8-J8.desktop"), "Icon"), "j8-J8");
    EXPECT_EQ(KeyOf(alarm, "StartupWMClass"), "alrm");
    EXPECT_EQ(KeyOf(ReadWhole(data / "desktop-directories" / "j8-J8.directory"), "Icon"), "j8-J8");
    const fs::path icons = data / "icons" / "hicolor";
    // The size directory follows from the image's own header, 64 by 64, and the file is copied
    // byte for byte.
    EXPECT_EQ(ReadWhole(icons / "64x64" / "apps" / "alrm.png"), ReadWhole(programDir_ / "ALRM.PNG"));
    const std::string groupIcon = ReadWhole(icons / "32x32" / "apps" / "j8-J8.xpm");
    EXPECT_TRUE(groupIcon.starts_with("/* XPM */")) << groupIcon;
    EXPECT_NE(groupIcon.find("\"32 32 "), std::string::npos);
}

TEST_F(FreedesktopMenuTest, EntriesAreValidAndTheirExecLinesStartThePrograms) {
    EXPECT_TRUE(Install().empty());
    const bool canValidate = std::system("command -v desktop-file-validate >/dev/null") == 0;
    for (const fs::path& entry : Entries()) {
        if (canValidate) {
            EXPECT_EQ(std::system(("desktop-file-validate '" + entry.string() + "'").c_str()), 0) << entry;
        }
        // After the value's own escaping, the Exec quoting is the shell's double quoting.
        std::string exec = KeyOf(ReadWhole(entry), "Exec");
        // Undoes the escaping of the value, two backslashes to one, so that the shell sees the
        // quoted form.
        exec = std::regex_replace(exec, std::regex(R"(\\\\)"), "\\");
        // Removed before each start, or the first program's mark would pass for the second's.
        fs::remove(root_ / "started");
        ASSERT_EQ(std::system(exec.c_str()), 0) << exec;
        EXPECT_TRUE(fs::exists(root_ / "started")) << exec;
    }
    // Skipping comes last, so the Exec lines have been run by then and a failure among them still
    // counts.
    if (!canValidate) GTEST_SKIP() << "desktop-file-validate is not installed; Exec lines checked only";
}

TEST_F(FreedesktopMenuTest, InstallingTwiceLeavesOneGroupWithTwoItems) {
    EXPECT_TRUE(Install().empty());
    EXPECT_TRUE(Install().empty());
    EXPECT_EQ(Entries().size(), 2u);
    const fs::path merged = root_ / "config" / "menus" / "applications-merged";
    EXPECT_EQ(std::distance(fs::directory_iterator(merged), fs::directory_iterator()), 1);
    const std::string menu = ReadWhole(merged / "user-j8-J8.menu");
    std::size_t items = 0;
    for (std::size_t at = menu.find("<Filename>"); at != std::string::npos; at = menu.find("<Filename>", at + 1))
        ++items;
    EXPECT_EQ(items, 2u);
}

// Blanks and umlauts in the home directory and below: the group lands where the
// variables say, and a menu reader finds it with both items.
TEST_F(FreedesktopMenuTest, GroupLandsWhereTheBaseDirectoriesSayWhateverTheirPath) {
    if (!MenuReaderAvailable()) GTEST_SKIP() << "python3-xdg is not installed";
    const fs::path home = root_ / "Anna Müller";
    fs::create_directories(home);
    const fs::path configDirs = root_ / "system config";
    // The system directories are scratch ones too, so the menu that is read back holds this group
    // and nothing of the machine's own.
    WriteRootMenu(configDirs);
    setenv("XDG_CONFIG_DIRS", configDirs.c_str(), 1);
    setenv("XDG_DATA_DIRS", (root_ / "no system data").c_str(), 1);
    data_ = home / "Daten mit Blank" / "Übersicht";
    config_ = home / "Einstellungen";
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);

    EXPECT_TRUE(Install().empty());
    EXPECT_EQ(Entries(), (std::vector<fs::path>{data_ / "applications" / "j8-J8-J8.desktop",
                                                data_ / "applications" / "j8-J8-Wecker.desktop"}));
    EXPECT_TRUE(fs::exists(data_ / "desktop-directories" / "j8-J8.directory"));
    EXPECT_TRUE(fs::exists(config_ / "menus" / "applications-merged" / "user-j8-J8.menu"));
    EXPECT_EQ(MenuAsReadBy(configDirs), "J8: J8, Wecker\n");
    // Nothing beside the base directories, where a split path would have put it.
    EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), 2);
    // TearDown() does not clear these two, so they would reach later tests in the same process.
    unsetenv("XDG_CONFIG_DIRS");
    unsetenv("XDG_DATA_DIRS");
}

// A data directory that cannot be written to is said, once, in a box, with the
// system's reason in German words as the rest.
TEST_F(FreedesktopMenuTest, UnwritableDataDirectoryIsReported) {
    // A regular file as parent makes creating anything below it fail with ENOTDIR, even for root,
    // whom missing write permission would not stop.
    const fs::path blocked = root_ / "blocked";
    std::ofstream(blocked) << "a file where the directory would be";
    SetHomes(blocked / "data", root_ / "config");
    // The group's icon is the file named in the box, so its failure is the one reported, and
    // nothing that follows adds a second box.
    const std::u16string icon =
        Utf16Of((blocked / "data" / "icons" / "hicolor" / "32x32" / "apps" / "j8-J8.xpm").string());
    EXPECT_EQ(Install(), (std::vector<ShownBox>{{icon + u" kann nicht geschrieben werden (ein Teil des Pfads ist kein "
                                                        u"Verzeichnis)! Die "
                                                        u"Programmgruppe fehlt im Menü.",
                                                 std::nullopt, 0x2010}}));
    // The failure ends the work before the menu file, so no menu points to entries that do not
    // exist.
    EXPECT_FALSE(fs::exists(root_ / "config" / "menus"));
}

}  // namespace
}  // namespace inskit
