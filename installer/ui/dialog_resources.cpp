/*
 * Constant layouts of three dialogs, in dialog units: each template joins a style, a caption, a
 * font, a rectangle and its control table. The preset dialog is split over two tables, because its
 * radio buttons and group box travel separately as ExtraControl entries.
 */
#include "dialog_resources.h"

#include "window_styles.h"

#include <desktop/message_box.h>

namespace inskit {
namespace {

using desktop::ControlKind;
using desktop::IDCANCEL;
using desktop::IDOK;

// The two buttons are centred as a pair: they span 47 to 133 of the 180 units, which leaves 47 on
// either side.
constexpr desktop::ControlTemplate kInputControls[] = {
    {kInputPromptId, ControlKind::LeftText, u"", 10, 8, 160, 10},
    {kInputEditId, ControlKind::Edit, u"", 10, 20, 160, 12},
    {IDOK, ControlKind::DefaultPushButton, u"OK", 47, 42, 40, 14},
    {IDCANCEL, ControlKind::PushButton, u"Abbruch", 93, 42, 40, 14},
};

// The label's id 105 stays clear of 101 to 104, which the extra controls of the same dialog use.
constexpr desktop::ControlTemplate kPresetControls[] = {
    {105, ControlKind::LeftText, u"Welches Kalendarium soll voreingestellt werden?", 6, 11, 73, 28},
    {IDOK, ControlKind::DefaultPushButton, u"O&k", 95, 31, 56, 12},
    {IDCANCEL, ControlKind::PushButton, u"&Abbrechen", 95, 60, 56, 12},
};

// The buttons stand 14 units apart and must stay inside the group box, which spans 6 to 82 across
// and 43 to 98 down.
constexpr ExtraControl kPresetExtras[] = {
    {kGermanyId, ExtraKind::AutoRadioButton, u"&Deutschland", 9, 52, 64, 12},
    {kAustriaId, ExtraKind::AutoRadioButton, u"Ös&terreich", 9, 66, 64, 12},
    {kSwitzerlandId, ExtraKind::AutoRadioButton, u"&Schweiz", 9, 80, 64, 12},
    {kCalendarGroupId, ExtraKind::GroupBox, u"Kalender:", 6, 43, 76, 55},
};

constexpr desktop::ControlTemplate kLastControls[] = {
    {101, ControlKind::LeftText, u"Das war's schon!", 47, 19, 60, 12},
    {102, ControlKind::LeftText, u"Die Installation von J8 ist abgeschlossen!", 8, 35, 138, 21},
    {kLastIconId, ControlKind::Icon, u"APPICON", 12, 9, 17, 17},
    {IDOK, ControlKind::DefaultPushButton, u"O&k", 66, 57, 32, 12},
};

}  // namespace

const desktop::DialogTemplate kInputDialog = {kInputDialogStyle, u"", u"Helv", 8, 20, 24, 180, 64, kInputControls};
const desktop::DialogTemplate kPresetDialog = {kPresetDialogStyle, u"Voreinstellung", u"", 0, 78, 72, 164, 102,
                                               kPresetControls};
// The span only refers to the static table and does not own it.
const std::span<const ExtraControl> kPresetDialogExtras = kPresetExtras;
// The caption "Untitled Dialog" is never shown: the style has no title bar.
const desktop::DialogTemplate kLastDialog = {kLastDialogStyle, u"Untitled Dialog", u"", 0, 82, 51, 158, 76,
                                             kLastControls};

}  // namespace inskit
