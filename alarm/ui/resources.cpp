/*
 * Holds the main menu, the appointment editor and the about box as constant tables. The public
 * objects at the end tie each control table to its style, title, font and size. The header's
 * extern declarations give these const objects external linkage; without them they would be local
 * to this unit.
 */
#include "resources.h"

#include "alarm_constants.h"
#include "alarm_services.h"
#include "line_rules.h"
#include "message_box.h"

namespace alrm {
namespace {

using desktop::ControlKind;
using desktop::IDC_STATIC;
using desktop::IDCANCEL;
using desktop::IDOK;

// Popup with caption, system menu and modal frame; the editor's resource also names its font.
constexpr unsigned kEditorStyle = 0x80C800C0;
// Lacks bit 0x40 of kEditorStyle, the one for a named font, which matches the empty font name and
// size 0 in UEBERDLG.
constexpr unsigned kAboutStyle = 0x80C80080;

// The keys named after the tabs are those that ListBox passes to the window as Return, Insert and
// Delete.
constexpr desktop::MenuCommand kMenu[] = {
    {u"&Datei", CM_EXIT, u"&Beenden"},
    {u"&Bearbeiten", CM_EDIT_ENTRY, u"&Bearbeiten\tEINGABETASTE"},
    {u"&Bearbeiten", CM_NEW_ENTRY, u"&Neu\tEINFG"},
    {u"&Bearbeiten", CM_DELETE_ENTRY, u"&Löschen\tENTF"},
    {u"", CM_ABOUT, u"&Info über Wecker"},
};

// The edit fields take their limits from the shared length constants. The letters marked with &
// must stay distinct within the dialog: T, W, u, Z, k and A. Controls must fit the 234 by 64 area;
// the text field ends at 26 + 204 = 230.
constexpr desktop::ControlTemplate kEditControls[] = {
    {IDC_STATIC, ControlKind::LeftText, u"&Text:", 5, 6, 19, 10},
    {IDC_TEXT, ControlKind::Edit, u"", 26, 6, 204, 12, EditorRecord::kTextLength},
    {IDC_ALARM, ControlKind::CheckBox, u"&Wecken", 5, 30, 48, 12},
    {IDC_RUN, ControlKind::CheckBox, u"A&usführen", 5, 45, 56, 12},
    {IDC_STATIC, ControlKind::LeftText, u"&Zeit:", 65, 30, 18, 11},
    {IDC_TIME, ControlKind::Edit, u"", 83, 30, 28, 13, static_cast<int>(kTimeLength)},
    {IDOK, ControlKind::DefaultPushButton, u"O&k", 125, 45, 32, 12},
    {IDCANCEL, ControlKind::PushButton, u"&Abbrechen", 172, 45, 56, 12},
};

constexpr desktop::ControlTemplate kAboutControls[] = {
    {101, ControlKind::CenteredText, u"Wecker V 1.0", 40, 13, 102, 9},
    {102, ControlKind::Icon, kIconName, 19, 32, 17, 17},
    {103, ControlKind::CenteredText, u"Terminwecker für J8", 49, 27, 91, 10},
    {104, ControlKind::CenteredText, u"Weckt und startet Programme", 63, 40, 70, 21},
    {IDOK, ControlKind::DefaultPushButton, u"O&k", 64, 66, 32, 12},
};

}  // namespace

const std::span<const desktop::MenuCommand> ALRMMEN = kMenu;
const desktop::DialogTemplate ALRMEDIT = {kEditorStyle, u"Termin eingeben", u"Helv", 8, 25, 58, 234, 64, kEditControls};
const desktop::DialogTemplate UEBERDLG = {kAboutStyle, u"Info über Wecker", u"", 0, 49, 57, 153, 88, kAboutControls};

}  // namespace alrm
