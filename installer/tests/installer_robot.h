/*
 * Plays the user of an installation, so that tests can run it from start to end. A timer looks
 * every 20 milliseconds at the archiver's console and at the active modal widget, tells by class,
 * title or control which one it is, and answers it as the RobotScript says. What it met is kept in
 * public fields, which a test reads after the event loop has ended.
 */
#pragma once

#include "console/console_window.h"
#include "modal.h"
#include "ui/install_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace inskit {

// What the user answers; the hooks let a test act at a moment (swap a disk,
// take a screenshot).
struct RobotScript {
    // Tests fill this struct by position, as in {dir, 102, {}, {}, {}}, so the order of the fields
    // must stay; consoleAnswer comes last and keeps its default there.
    std::string programDir;
    int presetButton = 101;
    // Called before OK is clicked, while the installer still waits.
    std::function<void(const QString& text)> onMessage;
    std::function<void(QWidget& dialog)> onPreset;
    // Called on each tick while the program runs, not once per question.
    std::function<void(ConsoleWindow& console)> onConsole;
    QString consoleAnswer = QStringLiteral("Y");
};

// Answers the installer's dialogs and boxes through their widgets, and the
// archiver's questions through the console window's keys.
class InstallerRobot final : public QObject {
public:
    InstallerRobot(InstallWindow& window, RobotScript script) : window_(window), script_(std::move(script)) {
        connect(&timer_, &QTimer::timeout, this, &InstallerRobot::Tick);
        timer_.start(20);
    }

    std::vector<QString> messages;
    bool lastReached = false;
    int consoleAnswers = 0;

private:
    void Tick() {
        // A hook may wait, and so run this timer again.
        if (busy_) return;
        busy_ = true;
        Act();
        busy_ = false;
    }

    void Act() {
        // The console comes first, because the archiver can ask while no modal widget is open, and
        // the next lines return in that case.
        if (ConsoleWindow* console = window_.Archiver().LatestWindow()) AnswerConsole(*console);
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages.push_back(box->text());
            if (script_.onMessage) script_.onMessage(box->text());
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QStringLiteral("OK")) QTest::mouseClick(button, Qt::LeftButton);
        } else if (modal->windowTitle() == QStringLiteral("Programmverzeichnis")) {
            ControlOf<QLineEdit>(modal, 101)->setText(QString::fromStdString(script_.programDir));
            QTest::mouseClick(ControlOf<QPushButton>(modal, 1), Qt::LeftButton);
        } else if (modal->windowTitle() == QStringLiteral("Voreinstellung")) {
            if (script_.onPreset) script_.onPreset(*modal);
            QTest::mouseClick(ControlOf<QRadioButton>(modal, script_.presetButton), Qt::LeftButton);
            QTest::mouseClick(ControlOf<QPushButton>(modal, 1), Qt::LeftButton);
        } else if (ControlOf<QLabel>(modal, 103) != nullptr) {
            // The last dialog is told by its label 103, which holds the icon.
            lastReached = true;
            QTest::mouseClick(ControlOf<QPushButton>(modal, 1), Qt::LeftButton);
        }
    }

    // One key per question, as the archiver takes it.
    void AnswerConsole(ConsoleWindow& console) {
        if (!console.ProgramRunning()) return;
        if (script_.onConsole) script_.onConsole(console);
        const auto [row, column] = console.Screen().Cursor();
        const std::u32string text = console.Screen().RowText(row);
        // The question stays on the screen until the archiver has taken the key, so later ticks
        // see it again. Remembering its row and text keeps the robot from typing a second answer,
        // which the next question would receive.
        if (!text.ends_with(U"[Y/N]") || (row == answeredRow_ && text == answeredText_)) return;
        answeredRow_ = row;
        answeredText_ = text;
        ++consoleAnswers;
        QTest::keyClicks(&console, script_.consoleAnswer);
    }

    InstallWindow& window_;
    RobotScript script_;
    QTimer timer_;
    bool busy_ = false;
    // No row has this number, so the first question always counts as new.
    int answeredRow_ = -1;
    std::u32string answeredText_;
};

}  // namespace inskit
