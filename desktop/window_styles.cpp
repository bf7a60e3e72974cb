/*
 * Translates window style bits into Qt window flags.
 */
#include "window_styles.h"

#include <array>
#include <utility>

namespace desktop {
namespace {

// WS_SYSMENU appears twice because it brings both the menu and the close button.
constexpr std::array<std::pair<unsigned, Qt::WindowType>, 5> kHints = {{
    {WS_CAPTION, Qt::WindowTitleHint},
    {WS_SYSMENU, Qt::WindowSystemMenuHint},
    {WS_SYSMENU, Qt::WindowCloseButtonHint},
    {WS_MINIMIZEBOX, Qt::WindowMinimizeButtonHint},
    {WS_MAXIMIZEBOX, Qt::WindowMaximizeButtonHint},
}};

}  // namespace

Qt::WindowFlags WindowFlagsOf(unsigned style) {
    Qt::WindowFlags flags = (style & WS_POPUP) != 0 ? Qt::Dialog : Qt::Window;
    // Turns off Qt's default title bar hints, so only those added below apply.
    flags |= Qt::CustomizeWindowHint;
    // The system menu and the boxes live in the caption.
    if ((style & WS_CAPTION) != WS_CAPTION) return flags;
    // The whole mask must match: WS_CAPTION has two bits, and WS_DLGFRAME alone is one of them.
    for (const auto& [bits, hint] : kHints)
        if ((style & bits) == bits) flags |= hint;
    return flags;
}

}  // namespace desktop
