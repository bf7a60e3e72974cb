#pragma once

#include "sequence/install_texts.h"
#include "ui/qt_dialogs.h"

#include <functional>
#include <string>

namespace inskit {

// Every dialog of the installation, opened as the installation opens it; the
// proposed directory holds an underscore, whose ink lies lowest.
struct DialogCase {
    const char* name;
    std::function<void(QtDialogs&)> open;
};

inline const DialogCase kDialogs[] = {
    {"Programmverzeichnis",
     [](QtDialogs& dialogs) {
         std::string buffer = "/home/anna_berg/.local/share/TERMINE";
         dialogs.InputDirectory(kDirectoryCaption, kDirectoryPrompt, buffer, 256);
     }},
    {"KALDLG",
     [](QtDialogs& dialogs) {
         PresetChoice choice = {1, 0, 0};
         dialogs.ChoosePreset(choice);
     }},
    {"LASTDLG", [](QtDialogs& dialogs) { dialogs.ShowLast(); }},
};

}  // namespace inskit
