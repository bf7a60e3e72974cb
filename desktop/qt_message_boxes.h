#pragma once

#include "message_box.h"

class QWidget;

namespace desktop {

// Boxes drawn by Qt, owned by `owner`, a window that must outlive every box;
// without one, by the window that has the keyboard focus.
class QtMessageBoxes final : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* owner = nullptr) : owner_(owner) {}
    int Show(const std::u16string& text, const std::optional<std::u16string>& caption, unsigned style) override;

private:
    QWidget* owner_;
};

}  // namespace desktop
