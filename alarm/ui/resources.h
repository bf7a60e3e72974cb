/*
 * Declares the menu and dialog templates together with their control ids; an id need only be
 * unique within its own window, so kListId may equal IDC_TEXT.
 */
#pragma once

#include "command_menu.h"
#include "dialog_template.h"

#include <span>

namespace alrm {

// Control ids of ALRMEDIT.
inline constexpr int IDC_TEXT = 101;
inline constexpr int IDC_ALARM = 102;
inline constexpr int IDC_RUN = 103;
inline constexpr int IDC_TIME = 104;

inline constexpr int kListId = 101;
inline constexpr char16_t kIconName[] = u"ALRMICO";

extern const std::span<const desktop::MenuCommand> ALRMMEN;
extern const desktop::DialogTemplate ALRMEDIT;
extern const desktop::DialogTemplate UEBERDLG;

}  // namespace alrm
