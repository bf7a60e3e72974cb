#pragma once

#include <desktop/qt_message_boxes.h>

class QWidget;

namespace inskit {

class ConsoleArchiver;

// The installer's message boxes. Each is owned by the backdrop, which outlives
// it, never by a console window that may close itself; the consoles stay open
// until the box is answered, so the archiver's last lines can be read beside
// it. Each box is also written to standard error, for a run from a terminal:
// "inskit: CAPTION: TEXT", each further line of the text indented below it.
class InstallerBoxes final : public desktop::MessageBoxes {
public:
    InstallerBoxes(QWidget& backdrop, ConsoleArchiver& archiver) : boxes_(&backdrop), archiver_(archiver) {}
    int Show(const std::u16string& text, const std::optional<std::u16string>& caption, unsigned style) override;

private:
    desktop::QtMessageBoxes boxes_;
    ConsoleArchiver& archiver_;
};

}  // namespace inskit
