#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace inskit {

// Runs `answer` on the next modal window that opens, as a user would act on it.
inline void WhenModalOpens(std::function<void(QWidget*)> answer) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) return;
        poll->deleteLater();
        poll->stop();
        answer(modal);
    });
    poll->start(10);
}

template <typename T>
T* ControlOf(QWidget* dialog, int id) {
    return dialog->findChild<T*>(QString::number(id));
}

}  // namespace inskit
