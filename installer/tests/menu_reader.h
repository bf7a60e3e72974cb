#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace inskit {

// A root menu that takes in the user's applications and merged submenus, as a
// desktop's own applications.menu does; XDG_CONFIG_DIRS names `configDirs`.
inline void WriteRootMenu(const std::filesystem::path& configDirs) {
    std::filesystem::create_directories(configDirs / "menus");
    std::ofstream(configDirs / "menus" / "applications.menu")
        << "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
           "<Menu><Name>Applications</Name><DefaultAppDirs/><DefaultDirectoryDirs/><DefaultMergeDirs/></Menu>\n";
}

inline bool MenuReaderAvailable() { return std::system("/usr/bin/python3 -c 'import xdg.Menu' 2>/dev/null") == 0; }

// What a menu reader makes of the root menu in `configDirs` and the base
// directories of the environment: "submenu: entry names" lines, through the
// freedesktop menu merge rules (pyxdg's parser).
inline std::string MenuAsReadBy(const std::filesystem::path& configDirs) {
    const std::string script =
        "import sys, xdg.Menu\n"
        "def walk(menu):\n"
        "    for sub in menu.getEntries():\n"
        "        if isinstance(sub, xdg.Menu.Menu):\n"
        "            names = [e.DesktopEntry.getName() for e in sub.getEntries() if isinstance(e, "
        "xdg.Menu.MenuEntry)]\n"
        "            print(sub.getName() + \": \" + \", \".join(names))\n"
        "            walk(sub)\n"
        "walk(xdg.Menu.parse(sys.argv[1]))\n";
    const std::filesystem::path out = configDirs / "read";
    const std::string command = "/usr/bin/python3 -c '" + script + "' '" +
                                (configDirs / "menus" / "applications.menu").string() + "' > '" + out.string() +
                                "' 2>&1";
    const bool read = std::system(command.c_str()) == 0;
    std::ostringstream text;
    text << std::ifstream(out).rdbuf();
    return (read ? "" : "the reader failed: ") + text.str();
}

}  // namespace inskit
