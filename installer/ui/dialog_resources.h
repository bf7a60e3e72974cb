#pragma once

#include <desktop/dialog_template.h>

#include <span>

namespace inskit {

// The main window's title, also the name of the windows that have no title bar.
inline constexpr std::u16string_view kInstallerTitle = u"J8 installieren";

// The framework's one-line input dialog; caption and prompt are set at run time.
inline constexpr int kInputPromptId = 100;
inline constexpr int kInputEditId = 101;
extern const desktop::DialogTemplate kInputDialog;

// KALDLG. Its radio buttons and group box are kinds the shared dialog layer does
// not build; they are placed here in the same dialog units.
inline constexpr int kGermanyId = 101;
inline constexpr int kAustriaId = 102;
inline constexpr int kSwitzerlandId = 103;
inline constexpr int kCalendarGroupId = 104;
extern const desktop::DialogTemplate kPresetDialog;

enum class ExtraKind { AutoRadioButton, GroupBox };
struct ExtraControl {
    int id;
    ExtraKind kind;
    std::u16string_view text;
    int x, y, cx, cy;
};
extern const std::span<const ExtraControl> kPresetDialogExtras;

// LASTDLG.
inline constexpr int kLastIconId = 103;
extern const desktop::DialogTemplate kLastDialog;

}  // namespace inskit
