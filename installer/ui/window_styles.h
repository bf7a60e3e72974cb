#pragma once

#include <Qt>

namespace inskit {

inline constexpr unsigned WS_POPUP = 0x80000000;
inline constexpr unsigned WS_CAPTION = 0x00C00000;
inline constexpr unsigned WS_DLGFRAME = 0x00400000;
inline constexpr unsigned WS_SYSMENU = 0x00080000;
inline constexpr unsigned WS_MINIMIZEBOX = 0x00020000;
inline constexpr unsigned WS_MAXIMIZEBOX = 0x00010000;

// WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZE: a sizable frame, shown maximized.
inline constexpr unsigned kMainWindowStyle = 0x01C40000;
inline constexpr unsigned kInputDialogStyle = 0x80C00040;
inline constexpr unsigned kPresetDialogStyle = 0x80C80080;
inline constexpr unsigned kLastDialogStyle = 0x80480000;

// The frame a window style asks for; without WS_CAPTION there is no title bar.
Qt::WindowFlags WindowFlagsOf(unsigned style);

}  // namespace inskit
