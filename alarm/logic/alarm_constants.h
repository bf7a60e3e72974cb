/*
 * Gives the alarm clock's logic its message and command numbers, its box styles and the German
 * texts the user sees. The two kind words both build a list line and recognise it afterwards, so
 * changing one changes what counts as an alarm or a program start.
 */
#pragma once

#include "message_box.h"
#include "window_message.h"

#include <cstdint>
#include <string_view>

namespace alrm {

inline constexpr std::u16string_view kWindowClass = u"ZIMTWECKER";
inline constexpr std::u16string_view kTitle = u"Wecker";

// The calendar program's hand-over messages.
inline constexpr std::uint16_t MSG_TRANSFER_BEGIN = desktop::WM_USER + 12;
inline constexpr std::uint16_t MSG_TRANSFER_END = desktop::WM_USER + 13;
inline constexpr std::uint16_t MSG_APPOINTMENTS = desktop::WM_USER + 14;

// Menu commands of ALRMMEN.
inline constexpr int CM_EXIT = 24340;
inline constexpr int CM_EDIT_ENTRY = 101;
inline constexpr int CM_NEW_ENTRY = 102;
inline constexpr int CM_DELETE_ENTRY = 103;
inline constexpr int CM_ABOUT = 104;

// Ten ticks fit into a minute; a tick that comes late still fires, because the check compares with
// >=.
inline constexpr int kTimerPeriodMs = 6000;
// Above every time a line can hold: 99:99 gives 99 * 256 + 99 = 25443.
inline constexpr std::uint16_t kNoAlarm = 0xFFFF;

// The kind words of a list line, searched for anywhere in it.
inline constexpr std::u16string_view kAlarmWord = u"Wecken";
inline constexpr std::u16string_view kRunWord = u"Ausführen";

inline constexpr unsigned kStopStyle = desktop::MB_TASKMODAL | desktop::MB_ICONHAND;
// 0x2000 and 0x30 combine to 0x2030, the 8240 in the box log of the editor tests.
inline constexpr unsigned kWarningStyle = desktop::MB_TASKMODAL | desktop::MB_ICONEXCLAMATION;

inline constexpr std::u16string_view kSingleInstanceText = u"Diese Anwendung kann nur einmal ausgeführt werden!";
inline constexpr std::u16string_view kSingleInstanceCaption = u"Wecker:";
inline constexpr std::u16string_view kBusyText = u"Es werden gerade Daten übertragen!";
inline constexpr std::u16string_view kBusyCaption = u"Achtung";
inline constexpr std::u16string_view kAlarmCaption = u"Wecken!";
inline constexpr std::u16string_view kStartErrorCaption = u"Wecker: Fehler bei Programmausführung!";
inline constexpr std::u16string_view kMissingKindText = u"Bitte angeben, ob geweckt oder ausgeführt werden soll!";
inline constexpr std::u16string_view kBadTimeText = u"Ungültige Uhrzeit!";
// The time goes in as typed, between this and the tail: 5.30 gives "Es ist bereits nach 5.30h !".
inline constexpr std::u16string_view kPastTimeText = u"Es ist bereits nach ";
inline constexpr std::u16string_view kPastTimeTail = u"h !";
inline constexpr std::u16string_view kEditorCaption = u"Achtung!";

}  // namespace alrm
