/*
 * Finds a dialog's control by its decimal id as Qt object name, or null.
 */
#pragma once

#include "modal_answer.h"

#include <QString>
#include <QWidget>

namespace inskit {

using desktop::ModalAnswer;

template <typename T>
T* ControlOf(QWidget* dialog, int id) {
    return dialog->findChild<T*>(QString::number(id));
}

}  // namespace inskit
