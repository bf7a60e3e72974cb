#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace alrm::testing {

// Runs `act` on the next modal dialog or box as soon as its own loop shows it.
inline void OnNextModal(std::function<void(QWidget*)> act) {
    QTimer::singleShot(10, [act] {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else
            OnNextModal(act);
    });
}

}  // namespace alrm::testing
