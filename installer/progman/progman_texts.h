#pragma once

#include <string_view>

namespace inskit {

inline constexpr std::string_view kProgman = "PROGMAN";

inline constexpr std::string_view kGroupName = "J8";
inline constexpr std::string_view kCreateGroup = "[CreateGroup(%s)]";
inline constexpr std::string_view kShowGroup = "[ShowGroup(J8, 1)]";
inline constexpr std::string_view kAddItem = "[AddItem(%s)]";
inline constexpr std::string_view kCalendarItem = "/J8W.EXE, J8";
inline constexpr std::string_view kAlarmItem = "/ALRM.EXE, Wecker";

inline constexpr std::u16string_view kNoDdeLink = u"Cannot establish DDE link to Program Manager.";
inline constexpr std::u16string_view kExecuteFailed = u"Program Manager DDE execute failed.";
inline constexpr std::u16string_view kErrorCaption = u"Error";
inline constexpr unsigned kDdeErrorStyle = 0x30;

// A file of the menu that cannot be written: path, reason, and what it means.
inline constexpr std::u16string_view kMenuNotWritten = u" kann nicht geschrieben werden (";
inline constexpr std::u16string_view kMenuNotWrittenSuffix = u")! Die Programmgruppe fehlt im Menü.";
// MB_TASKMODAL | MB_ICONHAND, as the installer's own failures.
inline constexpr unsigned kMenuErrorStyle = 0x2010;

}  // namespace inskit
