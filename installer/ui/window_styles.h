#pragma once

#include <desktop/window_styles.h>

namespace inskit {

// WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZE: a sizable frame, shown maximized.
inline constexpr unsigned kMainWindowStyle = 0x01C40000;
inline constexpr unsigned kInputDialogStyle = 0x80C00040;
inline constexpr unsigned kPresetDialogStyle = 0x80C80080;
inline constexpr unsigned kLastDialogStyle = 0x80480000;

}  // namespace inskit
