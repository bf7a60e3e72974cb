#include "fake_system.h"
#include "progman/desktop_entry.h"
#include "progman/freedesktop_menu.h"
#include "progman/progman_client.h"
#include "progman/progman_server.h"
#include "recording_boxes.h"
#include "scratch.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace inskit {
namespace {

namespace fs = std::filesystem;

struct QuoteCase {
    const char* argument;
    const char* quoted;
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

INSTANTIATE_TEST_SUITE_P(DesktopEntry, ExecQuoting,
                         ::testing::Values(QuoteCase{"/opt/j8/ALRM.EXE", "/opt/j8/ALRM.EXE"},
                                           QuoteCase{"/home/a b/J8W.EXE", "\"/home/a b/J8W.EXE\""},
                                           QuoteCase{"/x/\"$`\\", "\"/x/\\\"\\$\\`\\\\\""}, QuoteCase{"50%", "50%%"},
                                           QuoteCase{"", "\"\""}, QuoteCase{"a'b", "\"a'b\""}));

TEST(DesktopEntry, ValueEscapingDoublesBackslashes) {
    const DesktopEntry entry{"Wecker", {"/a b/c\\d"}, "/a b", std::nullopt, "alrm"};
    EXPECT_EQ(ApplicationEntryText(entry),
              "[Desktop Entry]\nType=Application\nName=Wecker\nExec=\"/a b/c\\\\\\\\d\"\nPath=/a "
              "b\nStartupWMClass=alrm\n");
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string KeyOf(const std::string& entry, const std::string& key) {
    std::smatch match;
    const std::regex line("(^|\n)" + key + "=([^\n]*)");
    return std::regex_search(entry, match, line) ? match[2].str() : std::string();
}

// The menu on a scratch data and config directory, never the user's own.
class FreedesktopMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = FreedesktopMenu::FindTool();
        if (tool_.empty()) GTEST_SKIP() << "xdg-desktop-menu is not installed";
        root_ = FreshScratch("inskit");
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
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        if (!root_.empty()) fs::remove_all(root_);
    }

    void Install() {
        WindowSystem windows;
        FakeSystem system;
        system.onYield = [&] { windows.DeliverPosted(); };
        RecordingBoxes boxes;
        FreedesktopMenu menu(tool_);
        ProgmanServer progman(windows, menu);
        ProgmanClient client(windows, boxes, system);
        client.InitiateProgman();
        client.CreateProgramGroup(programDir_.string());
        windows.DeliverPosted();
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(windows.Memory().Blocks(), 0u);
    }

    std::vector<fs::path> Entries() const {
        std::vector<fs::path> entries;
        for (const auto& file : fs::directory_iterator(root_ / "data" / "applications")) entries.push_back(file.path());
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    std::string tool_;
    fs::path root_;
    fs::path programDir_;
};

TEST_F(FreedesktopMenuTest, GroupJ8HoldsBothItemsPointingIntoTheProgramDirectory) {
    Install();
    const fs::path data = root_ / "data";
    EXPECT_EQ(KeyOf(ReadFile(data / "desktop-directories" / "j8-J8.directory"), "Name"), "J8");
    const std::string calendar = ReadFile(data / "applications" / "j8-J8-J8.desktop");
    const std::string alarm = ReadFile(data / "applications" / "j8-J8-Wecker.desktop");
    EXPECT_EQ(KeyOf(calendar, "Name"), "J8");
    EXPECT_EQ(KeyOf(calendar, "Exec"), "\"" + (programDir_ / "J8W.EXE").string() + "\"");
    EXPECT_EQ(KeyOf(alarm, "Name"), "Wecker");
    EXPECT_EQ(KeyOf(alarm, "Exec"), "\"" + (programDir_ / "ALRM.EXE").string() + "\"");
    EXPECT_EQ(KeyOf(calendar, "Icon"), "");
    EXPECT_EQ(KeyOf(calendar, "StartupWMClass"), "");

    const std::string menu = ReadFile(root_ / "config" / "menus" / "applications-merged" / "user-j8-J8.menu");
    EXPECT_NE(menu.find("<Directory>j8-J8.directory</Directory>"), std::string::npos);
    EXPECT_NE(menu.find("<Filename>j8-J8-J8.desktop</Filename>"), std::string::npos);
    EXPECT_NE(menu.find("<Filename>j8-J8-Wecker.desktop</Filename>"), std::string::npos);
}

// The alarm clock's windows belong to its item, and the group and the alarm
// clock show their icons, installed in the user's icon theme.
TEST_F(FreedesktopMenuTest, GroupAndAlarmClockHaveIconsAndTheAlarmClockItsWindowClass) {
    Install();
    const fs::path data = root_ / "data";
    const std::string alarm = ReadFile(data / "applications" / "j8-J8-Wecker.desktop");
    EXPECT_EQ(KeyOf(alarm, "Icon"), "alrm");
    EXPECT_EQ(KeyOf(alarm, "StartupWMClass"), "alrm");
    EXPECT_EQ(KeyOf(ReadFile(data / "desktop-directories" / "j8-J8.directory"), "Icon"), "j8-J8");
    const fs::path icons = data / "icons" / "hicolor";
    if (std::system("command -v xdg-icon-resource >/dev/null") != 0)
        GTEST_SKIP() << "xdg-icon-resource is not installed; icon names checked only";
    EXPECT_EQ(ReadFile(icons / "64x64" / "apps" / "alrm.png"), ReadFile(programDir_ / "ALRM.PNG"));
    const std::string groupIcon = ReadFile(icons / "32x32" / "apps" / "j8-J8.xpm");
    EXPECT_TRUE(groupIcon.starts_with("/* XPM */")) << groupIcon;
    EXPECT_NE(groupIcon.find("\"32 32 "), std::string::npos);
}

TEST_F(FreedesktopMenuTest, EntriesAreValidAndTheirExecLinesStartThePrograms) {
    Install();
    const bool canValidate = std::system("command -v desktop-file-validate >/dev/null") == 0;
    for (const fs::path& entry : Entries()) {
        if (canValidate) {
            EXPECT_EQ(std::system(("desktop-file-validate '" + entry.string() + "'").c_str()), 0) << entry;
        }
        // After the value's own escaping, the Exec quoting is the shell's double quoting.
        std::string exec = KeyOf(ReadFile(entry), "Exec");
        exec = std::regex_replace(exec, std::regex(R"(\\\\)"), "\\");
        fs::remove(root_ / "started");
        ASSERT_EQ(std::system(exec.c_str()), 0) << exec;
        EXPECT_TRUE(fs::exists(root_ / "started")) << exec;
    }
    if (!canValidate) GTEST_SKIP() << "desktop-file-validate is not installed; Exec lines checked only";
}

TEST_F(FreedesktopMenuTest, InstallingTwiceLeavesOneGroupWithTwoItems) {
    Install();
    Install();
    EXPECT_EQ(Entries().size(), 2u);
    const fs::path merged = root_ / "config" / "menus" / "applications-merged";
    EXPECT_EQ(std::distance(fs::directory_iterator(merged), fs::directory_iterator()), 1);
    const std::string menu = ReadFile(merged / "user-j8-J8.menu");
    std::size_t items = 0;
    for (std::size_t at = menu.find("<Filename>"); at != std::string::npos; at = menu.find("<Filename>", at + 1))
        ++items;
    EXPECT_EQ(items, 2u);
}

}  // namespace
}  // namespace inskit
