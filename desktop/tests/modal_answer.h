#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace desktop {

// Acts on the next modal window that opens, as a user would, for as long as it
// lives; Answered() tells a test afterwards whether a window came at all.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible()) return;
            poll_.stop();
            answered_ = true;
            answer_(modal);
        });
        poll_.start(kPollMs);
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    bool Answered() const { return answered_; }

private:
    static constexpr int kPollMs = 10;
    QTimer poll_;
    std::function<void(QWidget*)> answer_;
    bool answered_ = false;
};

}  // namespace desktop
