#pragma once

#include <span>
#include <string_view>

namespace desktop {

enum class ControlKind { LeftText, CenteredText, Edit, CheckBox, PushButton, DefaultPushButton, Icon };

// One control of a dialog resource; position and size in dialog units.
struct ControlTemplate {
    int id;
    ControlKind kind;
    std::u16string_view text;  // for an icon: the name of the icon resource
    int x, y, cx, cy;
    int maxLength = 0;  // edit controls; 0 means no limit
};

// A dialog resource. An empty font face means the system font.
struct DialogTemplate {
    unsigned style;  // WS_ and DS_ bits
    std::u16string_view caption;
    std::u16string_view fontFace;
    int fontPointSize;
    int x, y, cx, cy;
    std::span<const ControlTemplate> controls;
};

inline constexpr int IDC_STATIC = -1;

}  // namespace desktop
