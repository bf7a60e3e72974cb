#pragma once

#include "dialog_template.h"

#include <QDialog>
#include <map>

namespace desktop {

// A modal dialog built from its resource: controls with their ids, texts and
// tab order, placed in dialog units of the dialog's font, in the frame its
// style asks for. When it is first shown, controls whose text does not fit
// grow, and the dialog with them; buttons reached by their mnemonic act at once.
class ResourceDialog : public QDialog {
    Q_OBJECT

public:
    ResourceDialog(const DialogTemplate& resource, QWidget* parent);
    QWidget* Control(int id) const;
    void setVisible(bool visible) override;

private:
    QWidget* CreateControl(const ControlTemplate& control);
    std::map<int, QWidget*> controls_;
    QObject* mnemonics_;
    bool fitted_ = false;
};

}  // namespace desktop
