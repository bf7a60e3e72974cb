#pragma once

#include "alarm_services.h"

class QWidget;

namespace alrm {

// ALRMEDIT as a modal Qt dialog, built anew for every run.
class QtEditorDialog final : public EditorDialog {
public:
    explicit QtEditorDialog(QWidget* parent) : parent_(parent) {}
    bool Run(EditorRecord& record) override;

private:
    QWidget* parent_;
};

}  // namespace alrm
