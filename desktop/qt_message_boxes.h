#pragma once

#include "message_box.h"

namespace desktop {

// Boxes drawn by Qt, owned by the window that has the keyboard focus.
class QtMessageBoxes final : public MessageBoxes {
public:
    int Show(const std::u16string& text, const std::optional<std::u16string>& caption,
             unsigned style) override;
};

}  // namespace desktop
