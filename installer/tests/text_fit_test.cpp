/*
 * Opens each dialog in kDialogs under three fonts and measures whether its labels, buttons and
 * group titles fit. The callback handed to ModalAnswer gets the shown dialog, collects its cut
 * texts with CutTexts and presses Escape, and the test then reports them under the dialog's name.
 * The application font is shared by the whole process, so it is set before the widgets exist and
 * put back after the last dialog.
 */
#include "dialog_cases.h"
#include "modal.h"
#include "ui/qt_dialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace inskit {
namespace {

// The texts that a dialog shows cut: measured with the dialog's font, the text
// does not fit its control, or the control does not fit the dialog.
std::vector<QString> CutTexts(QWidget& dialog) {
    const QFontMetrics metrics(dialog.font());
    std::vector<QString> cut;
    const auto check = [&](const QWidget& control, const QString& text, QSize need, QSize room) {
        // geometry() is relative to the control's parent, so comparing it with dialog.rect()
        // relies on controls being direct children of the dialog.
        if (need.width() > room.width() || need.height() > room.height() || !dialog.rect().contains(control.geometry()))
            cut.push_back(text);
    };
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        const QRect room = label->contentsRect();
        // Wrapping happens at the label's own width, so long text shows up as height: three lines
        // of 15 pixels need 45 and fail in a room 30 high.
        const int flags = Qt::TextWordWrap | Qt::TextShowMnemonic | static_cast<int>(label->alignment());
        check(*label, label->text(), metrics.boundingRect(room, flags, label->text()).size(), room.size());
    }
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        QSize need = metrics.size(Qt::TextShowMnemonic, button->text());
        // The indicator and its gap take width from the text: 80 pixels of text, 13 of indicator
        // and 6 of gap need 99.
        if (qobject_cast<const QRadioButton*>(button) != nullptr || qobject_cast<const QCheckBox*>(button) != nullptr)
            need.rwidth() += button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                             button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
        check(*button, button->text(), need, button->size());
    }
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
        check(*group, group->title(), metrics.size(Qt::TextShowMnemonic, group->title()), group->size());
    return cut;
}

struct FontCase {
    const char* name;
    std::function<QFont(QFont)> font;
    // GoogleTest finds this by argument lookup and prints the name for the parameter.
    friend void PrintTo(const FontCase& c, std::ostream* out) { *out << c.name; }
};

class DialogTexts : public ::testing::TestWithParam<FontCase> {};

// Whatever the font, every text of every dialog is shown whole.
TEST_P(DialogTexts, NoTextIsCut) {
    const QFont saved = QApplication::font();
    QApplication::setFont(GetParam().font(saved));
    QWidget backdrop;
    backdrop.resize(1024, 768);
    backdrop.show();
    QtDialogs dialogs(&backdrop);
    for (const DialogCase& dialog : kDialogs) {
        std::vector<QString> cut;
        const ModalAnswer answer([&](QWidget* shown) {
            cut = CutTexts(*shown);
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        dialog.open(dialogs);
        // Without this check, a dialog that never reached the callback would leave `cut` empty and
        // pass.
        EXPECT_TRUE(answer.Answered()) << dialog.name;
        // The streamed part is evaluated only on failure, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(cut.empty()) << dialog.name << ": " << cut.front().toStdString();
    }
    QApplication::setFont(saved);
}

INSTANTIATE_TEST_SUITE_P(Fonts, DialogTexts,
                         ::testing::Values(FontCase{"SystemFont", [](QFont font) { return font; }},
                                           FontCase{"HalfAgainAsLarge",
                                                    [](QFont font) {
                                                        font.setPointSizeF(font.pointSizeF() * 1.5);
                                                        return font;
                                                    }},
                                           FontCase{"Serif", [](QFont font) {
                                                        font.setFamily(QStringLiteral("DejaVu Serif"));
                                                        font.setPointSizeF(font.pointSizeF() + 2);
                                                        return font;
                                                    }}));

}  // namespace
}  // namespace inskit
