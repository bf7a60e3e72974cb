#pragma once

#include <Qt>

namespace desktop {

inline constexpr unsigned WS_POPUP = 0x80000000;
inline constexpr unsigned WS_CAPTION = 0x00C00000;
inline constexpr unsigned WS_DLGFRAME = 0x00400000;
inline constexpr unsigned WS_SYSMENU = 0x00080000;
inline constexpr unsigned WS_MINIMIZEBOX = 0x00020000;
inline constexpr unsigned WS_MAXIMIZEBOX = 0x00010000;

// A message box: a popup with caption and system menu.
inline constexpr unsigned kMessageBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The frame a window style asks for; without WS_CAPTION there is no title bar,
// and there are minimise and maximise buttons only where the style has their boxes.
Qt::WindowFlags WindowFlagsOf(unsigned style);

}  // namespace desktop
