/*
 * Drives a real AlarmWindow through its messages, menu, list keys and dialogs, and checks the rows
 * shown against the state of its logic. Tests that need lines fill the list with HandOver. Dialogs
 * and boxes block in their own loop, so a test gives OnNextModal a handler before the step that
 * opens one; a flag set in the handler then tells the test that the window really came.
 */
#include "alarm_constants.h"
#include "alarm_window.h"
#include "logic_fixture.h"
#include "modal_helper.h"
#include "qt_message_boxes.h"
#include "resource_dialog.h"
#include "resources.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace alrm::testing {
namespace {

class Window : public ::testing::Test {
protected:
    Window() {
        // At midnight a line for 00:00 is due and one for 22:00 is not, which the tests calling
        // CheckAlarm build on.
        clock.now = {0, 0};
        window.resize(400, 300);
        window.show();
    }

    // Plays a whole transfer from the default sender. The begin must be answered with 1, and the
    // end must follow, as the window refuses to close while a hand-over is open.
    void HandOver(const std::vector<std::uint8_t>& block) {
        EXPECT_EQ(window.HandleMessage({MSG_TRANSFER_BEGIN, 0, 0, {}}), 1u);
        window.HandleMessage({MSG_APPOINTMENTS, 0, 0, block});
        window.HandleMessage({MSG_TRANSFER_END, 0, 0, {}});
    }
    bool Enabled(int command) { return window.Menu().Action(command)->isEnabled(); }
    void Key(Qt::Key key) { QTest::keyClick(&window.List(), key); }
    QString Row(int row) { return window.List().model()->index(row, 0).data().toString(); }
    int Rows() { return window.List().model()->rowCount(); }

    // Declared before the window because it is built from references to them; so they also outlive
    // it.
    FakeClock clock;
    desktop::QtMessageBoxes boxes;
    EventLog log;
    RecordingStarter starter{log};
    AlarmWindow window{clock, boxes, starter};
};

TEST_F(Window, TitleClassTimerAndListOverTheClientArea) {
    EXPECT_EQ(window.windowTitle(), "Wecker");
    EXPECT_EQ(window.objectName(), "ZIMTWECKER");
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_TRUE(window.Timer().isActive());
    EXPECT_EQ(window.Timer().interval(), 6000);
    // The second size checks that the list follows a resize and not just the first layout. The
    // geometry is settled only once the pending events have run.
    for (const QSize size : {QSize(400, 300), QSize(640, 200)}) {
        window.resize(size);
        QApplication::processEvents();
        const int top = window.menuBar()->height();
        EXPECT_EQ(window.List().geometry(), QRect(0, top, size.width(), size.height() - top));
    }
}

TEST_F(Window, MenuTextsCommandsAndEnabling) {
    const QList<QAction*> bar = window.menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->text(), "&Datei");
    EXPECT_EQ(bar[1]->text(), "&Bearbeiten");
    EXPECT_EQ(bar[2], window.Menu().Action(CM_ABOUT));
    EXPECT_EQ(bar[2]->text(), "&Info über Wecker");
    EXPECT_EQ(bar[0]->menu()->actions(), QList<QAction*>{window.Menu().Action(CM_EXIT)});
    EXPECT_EQ(window.Menu().Action(CM_EXIT)->text(), "&Beenden");
    const QList<QAction*> edit = bar[1]->menu()->actions();
    ASSERT_EQ(edit.size(), 3);
    EXPECT_EQ(edit[0]->text(), "&Bearbeiten\tEINGABETASTE");
    EXPECT_EQ(edit[1]->text(), "&Neu\tEINFG");
    EXPECT_EQ(edit[2]->text(), "&Löschen\tENTF");
    EXPECT_EQ(edit[2], window.Menu().Action(CM_DELETE_ENTRY));

    EXPECT_FALSE(Enabled(CM_EDIT_ENTRY));
    EXPECT_TRUE(Enabled(CM_NEW_ENTRY));
    EXPECT_FALSE(Enabled(CM_DELETE_ENTRY));
    HandOver(Block({Record(1, 1, 7, 5, "Zahnarzt")}));
    EXPECT_TRUE(Enabled(CM_EDIT_ENTRY));
    EXPECT_TRUE(Enabled(CM_DELETE_ENTRY));
    // The command deletes the selected line, and a hand-over selects none. Removing the only line
    // must disable both items again.
    window.List().setCurrentIndex(window.List().model()->index(0, 0));
    window.Menu().Action(CM_DELETE_ENTRY)->trigger();
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(Enabled(CM_EDIT_ENTRY));
    EXPECT_TRUE(Enabled(CM_NEW_ENTRY));
    EXPECT_FALSE(Enabled(CM_DELETE_ENTRY));
}

TEST_F(Window, DeleteKeyRemovesTheSelectedLineOnly) {
    HandOver(Block({Record(0, 1, 7, 0, "a"), Record(0, 1, 8, 0, "b"), Record(1, 1, 9, 0, "c")}));
    EXPECT_EQ(window.List().selectionModel()->selectedRows().size(), 0) << "nothing selected after a hand-over";
    Key(Qt::Key_Delete);
    EXPECT_EQ(Rows(), 3);
    window.List().setCurrentIndex(window.List().model()->index(1, 0));
    Key(Qt::Key_Delete);
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Row(0), "07:00 Wecken a");
    EXPECT_EQ(Row(1), "09:00 Wecken c");
    // The selection goes with its line and does not pass to the neighbour that moves up to row 1,
    // so a second Delete cannot remove a line the user never chose.
    EXPECT_EQ(window.Logic().List().Selection(), -1);
}

// Only the user's click or key selects a line: the view's own moves of its
// current row (focus, a menu closed, a box closed, rows removed) select nothing.
TEST_F(Window, NoLineIsSelectedUnlessTheUserSelectsIt) {
    // Checks after a step that neither the logic nor the view has a selection, that Delete keeps
    // the row count and that Return opens no editor. The label names the step in a failure
    // message.
    const auto nothingSelected = [&](const char* after) {
        SCOPED_TRACE(after);
        QApplication::processEvents();
        EXPECT_EQ(window.Logic().List().Selection(), -1);
        EXPECT_TRUE(window.List().selectionModel()->selectedRows().isEmpty());
        const int rows = Rows();
        bool editorOpened = false;
        QTimer closer;
        // Return blocks in the editor's loop if one opens, so a repeating timer closes it and
        // notes it. OnNextModal would not do: when no window comes it keeps rearming itself and
        // would seize the box of a later step.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                editorOpened = true;
                modal->close();
            }
        });
        closer.start(10);
        Key(Qt::Key_Delete);
        Key(Qt::Key_Return);
        EXPECT_EQ(Rows(), rows) << "Delete removed a line";
        EXPECT_FALSE(editorOpened) << "Return opened the editor";
    };
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The first line is due at the fake clock's 00:00 and the others are not, so CheckAlarm below
    // fires just one and leaves two rows.
    HandOver(Block({Record(0, 1, 0, 0, "Weckruf"), Record(0, 1, 22, 0, "b"), Record(1, 1, 23, 0, "c")}));
    nothingSelected("a hand-over");

    // Moves the focus away and back, as the view may set its current row by itself when it gains
    // the focus.
    window.menuBar()->setFocus();
    window.List().setFocus(Qt::OtherFocusReason);
    nothingSelected("the focus back on the list");

    QMenu* edit = window.menuBar()->actions()[1]->menu();
    window.menuBar()->setActiveAction(window.menuBar()->actions()[1]);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(window.menuBar(), Qt::Key_Escape);
    nothingSelected("the menu opened and closed");

    OnNextModal([](QWidget* box) { qobject_cast<QMessageBox*>(box)->defaultButton()->click(); });
    window.Logic().CheckAlarm();
    ASSERT_EQ(Rows(), 2);
    nothingSelected("an alarm box closed");

    // The counterpart: a row chosen in the view does reach the logic, and clearing it in the logic
    // must clear the view as well.
    window.List().setCurrentIndex(window.List().model()->index(1, 0));
    EXPECT_EQ(window.Logic().List().Selection(), 1);
    window.Logic().List().Select(-1);
    nothingSelected("the selection cleared");
}

TEST_F(Window, ReturnOpensTheEditorWithTheLineAndOkReplacesIt) {
    HandOver(Block({Record(0, 1, 7, 30, "Zahnarzt"), Record(1, 2, 9, 0, "/bin/true")}));
    // No handler waits yet, so a dialog opened here would hold up the test.
    Key(Qt::Key_Return);  // nothing selected: no dialog
    window.List().setCurrentIndex(window.List().model()->index(0, 0));
    bool seen = false;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<desktop::ResourceDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), "Termin eingeben");
        auto* text = qobject_cast<QLineEdit*>(dialog->Control(IDC_TEXT));
        auto* alarm = qobject_cast<QCheckBox*>(dialog->Control(IDC_ALARM));
        auto* run = qobject_cast<QCheckBox*>(dialog->Control(IDC_RUN));
        auto* time = qobject_cast<QLineEdit*>(dialog->Control(IDC_TIME));
        auto* ok = qobject_cast<QPushButton*>(dialog->Control(desktop::IDOK));
        auto* cancel = qobject_cast<QPushButton*>(dialog->Control(desktop::IDCANCEL));
        ASSERT_TRUE(text && alarm && run && time && ok && cancel);
        EXPECT_EQ(alarm->text(), "&Wecken");
        EXPECT_EQ(run->text(), "A&usführen");
        EXPECT_EQ(ok->text(), "O&k");
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(cancel->text(), "&Abbrechen");
        EXPECT_EQ(text->maxLength(), 255);
        EXPECT_EQ(time->maxLength(), 5);
        EXPECT_EQ(text->text(), "Zahnarzt");
        EXPECT_TRUE(alarm->isChecked());
        EXPECT_FALSE(run->isChecked());
        EXPECT_EQ(time->text(), "07:30");
        text->setText(QStringLiteral("Bahn"));
        run->setChecked(true);
        time->setText(QStringLiteral("9h45"));
        ok->click();
    });
    Key(Qt::Key_Return);
    EXPECT_TRUE(seen);
    ASSERT_EQ(Rows(), 2);
    // The edited line moves from 07:30 to 09:45 and so sorts behind the 09:00 line. Selection and
    // current row follow it to row 1.
    EXPECT_EQ(Row(0), "09:00 Ausführen /bin/true");
    EXPECT_EQ(Row(1), "09:45 Wecken Ausführen Bahn");
    EXPECT_EQ(window.Logic().List().Selection(), 1);
    EXPECT_EQ(window.List().currentIndex().row(), 1);
    // The next alarm is now 09:00, with the hour counted in steps of 256: 9 * 256 = 2304.
    EXPECT_EQ(window.Logic().NextAlarm(), 9 * 256);
}

TEST_F(Window, InsertOpensAnEmptyEditorAndCancelKeepsTheList) {
    bool seen = false;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<desktop::ResourceDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        // A new entry starts as an alarm with empty text and time.
        EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog->Control(IDC_ALARM))->isChecked());
        EXPECT_TRUE(qobject_cast<QLineEdit*>(dialog->Control(IDC_TEXT))->text().isEmpty());
        EXPECT_TRUE(qobject_cast<QLineEdit*>(dialog->Control(IDC_TIME))->text().isEmpty());
        qobject_cast<QPushButton*>(dialog->Control(desktop::IDCANCEL))->click();
    });
    Key(Qt::Key_Insert);
    EXPECT_TRUE(seen);
    EXPECT_EQ(Rows(), 0);
}

TEST_F(Window, UnreadableTimeShowsTheBoxAndReopensTheEditorWithTheInput) {
    std::vector<QString> seen;
    // Three windows come in turn: editor, box, editor. Each handler sets up the next one before
    // its click, because the next window then waits for an answer. The key press returns only
    // after the last one closes, so the captured locals outlast them all.
    OnNextModal([&](QWidget* first) {
        auto* dialog = qobject_cast<desktop::ResourceDialog*>(first);
        ASSERT_NE(dialog, nullptr);
        qobject_cast<QLineEdit*>(dialog->Control(IDC_TEXT))->setText(QStringLiteral("Zug"));
        qobject_cast<QLineEdit*>(dialog->Control(IDC_TIME))->setText(QStringLiteral("25:00"));
        OnNextModal([&](QWidget* second) {
            auto* box = qobject_cast<QMessageBox*>(second);
            ASSERT_NE(box, nullptr);
            seen.push_back(box->windowTitle() + " | " + box->text());
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            OnNextModal([&](QWidget* third) {
                auto* again = qobject_cast<desktop::ResourceDialog*>(third);
                ASSERT_NE(again, nullptr);
                seen.push_back(qobject_cast<QLineEdit*>(again->Control(IDC_TEXT))->text() + " " +
                               qobject_cast<QLineEdit*>(again->Control(IDC_TIME))->text());
                qobject_cast<QPushButton*>(again->Control(desktop::IDCANCEL))->click();
            });
            box->defaultButton()->click();
        });
        qobject_cast<QPushButton*>(dialog->Control(desktop::IDOK))->click();
    });
    Key(Qt::Key_Insert);
    // Compared as a whole, so a missing, extra or misordered window fails too. 25:00 is no time as
    // the hour is above 23, yet the editor must bring it back as typed.
    EXPECT_EQ(seen, (std::vector<QString>{"Fehler | Ungültige Uhrzeit!", "Zug 25:00"}));
    EXPECT_EQ(Rows(), 0);
}

TEST_F(Window, AboutBoxShowsVersionAndIcon) {
    bool seen = false;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<desktop::ResourceDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), "Info über Wecker");
        EXPECT_EQ(qobject_cast<QLabel*>(dialog->Control(101))->text(), "Wecker V 1.0");
        EXPECT_FALSE(qobject_cast<QLabel*>(dialog->Control(102))->pixmap().isNull());
        qobject_cast<QPushButton*>(dialog->Control(desktop::IDOK))->click();
    });
    window.Menu().Action(CM_ABOUT)->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(Window, ClosingDuringAHandOverIsRefusedWithTheStopBox) {
    window.HandleMessage({MSG_TRANSFER_BEGIN, 0, 0, {}});
    bool seen = false;
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->text(), "Es werden gerade Daten übertragen!");
        EXPECT_EQ(box->windowTitle(), "Achtung");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->defaultButton()->click();
    });
    // The refused close leaves the window visible; once the hand-over has ended, the same command
    // closes it and stops the timer.
    window.Menu().Action(CM_EXIT)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(window.isVisible());
    window.HandleMessage({MSG_TRANSFER_END, 0, 0, {}});
    window.Menu().Action(CM_EXIT)->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Timer().isActive());
}

TEST_F(Window, ActivationPutsTheFocusOnTheList) {
    window.menuBar()->setFocus();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The type is the same for gaining and losing activation; sent by hand, it must bring the
    // focus to the list.
    QEvent deactivate(QEvent::ActivationChange);
    QApplication::sendEvent(&window, &deactivate);
    EXPECT_EQ(QApplication::focusWidget(), &window.List());
}

TEST_F(Window, ScrollsOverTheWidestHandedOverLineOnly) {
    const std::string longText(120, 'M');
    HandOver(Block({Record(1, 1, 7, 0, longText)}));
    QApplication::processEvents();
    const int viewport = window.List().viewport()->width();
    // At the end of the range the right edge of the widest line meets that of the viewport: an
    // extent of 1500 over a viewport of 400 would give 1100.
    EXPECT_EQ(window.List().horizontalScrollBar()->maximum(), window.Logic().MaxExtent() - viewport);
    // Without this overhang the range would be clamped at 0 and show nothing about scrolling.
    EXPECT_GT(window.Logic().MaxExtent(), viewport);
}

TEST_F(Window, LastFiredLinePostsTheQuit) {
    QSignalSpy quit(&window, &AlarmWindow::QuitPosted);
    // Kind 2 only runs a program, so no box opens and no handler is needed. This is the only line,
    // so firing it empties the list and must post one quit.
    HandOver(Block({Record(1, 2, 0, 0, "/bin/true")}));
    window.Logic().CheckAlarm();
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(log, EventLog{"start /bin/true"});
}

}  // namespace
}  // namespace alrm::testing
