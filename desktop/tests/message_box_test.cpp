/*
 * Shows a message box with a short text and a long caption and checks that the box is wide enough
 * for the caption. A timer measures both from inside the modal loop and then clicks the default
 * button, so that Show returns and the widths can be compared.
 */
#include "message_box.h"
#include "qt_message_boxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(QtMessageBox, IsWideEnoughForItsWholeCaption) {
    const QString caption = QStringLiteral("Wecker: Fehler bei Programmausführung!");
    int boxWidth = 0;
    int captionWidth = 0;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The title bar is not drawn by the box itself, so the caption's width is estimated with
        // the box's own font in bold.
        QFont bold = box->font();
        bold.setBold(true);
        captionWidth = QFontMetrics(bold).horizontalAdvance(caption);
        boxWidth = box->width();
        box->defaultButton()->click();
    });
    QtMessageBoxes boxes;
    EXPECT_EQ(boxes.Show(u"Datei nicht gefunden!", u"Wecker: Fehler bei Programmausführung!",
                         MB_TASKMODAL | MB_ICONEXCLAMATION),
              IDOK);
    ASSERT_GT(captionWidth, 0);
    EXPECT_GT(boxWidth, captionWidth + 100) << "room for the caption and the title bar's buttons";
}

}  // namespace
}  // namespace desktop
