#pragma once

#include "../sequence/install_dialogs.h"

class QWidget;

namespace inskit {

// The installer's dialogs as Qt draws them, modal over the main window.
class QtDialogs final : public InstallDialogs {
public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}
    bool InputDirectory(std::u16string_view caption, std::u16string_view prompt, std::string& buffer,
                        std::size_t bufferSize) override;
    bool ChoosePreset(PresetChoice& choice) override;
    void ShowLast() override;

private:
    QWidget* parent_;
};

}  // namespace inskit
