#include "message_box.h"
#include "qt_message_boxes.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace desktop {
namespace {

// Every pixel that differs from the background at all is ink, down to the
// faintest antialiased edge of an underscore or a descender.
constexpr int kInk = 8;

// The lowest pixel row of `area` in which the text is drawn; -1 when none is.
int LowestInk(const QImage& image, const QRect& area) {
    const int background = qGray(image.pixel(area.topLeft()));
    for (int y = area.bottom(); y >= area.top(); --y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - background) > kInk) return y;
    return -1;
}

// Where the box's text ends against where its label ends, in the screen's
// pixels. The label clips what it draws, so a text that reaches the label's
// last pixel row has lost the rows below it.
struct Ink {
    int lowest;
    int labelBottom;
};

Ink MeasureText(QMessageBox& box, const QString& picture) {
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const qreal scale = box.devicePixelRatioF();
    const QImage shot = box.grab().toImage();
    EXPECT_TRUE(shot.save(picture)) << picture.toStdString();
    // Every screen pixel that the label covers, even in part.
    const QRect labelRect =
        QRectF(QPointF(label->mapTo(&box, QPoint(0, 0))) * scale, QSizeF(label->size()) * scale).toAlignedRect();
    const QRect area = labelRect.intersected(shot.rect());
    return {LowestInk(shot, area), area.bottom()};
}

struct BoxCase {
    const char* name;
    std::u16string text;
    std::u16string caption;
    unsigned style;
};

const BoxCase kBoxes[] = {
    {"DiskPromptWithUnderscores",
     u"Bitte die Programmdiskette in Laufwerk /home/anna_berg/j8_disketten/laufwerk_a_gross einlegen!", u"Achtung",
     MB_OKCANCEL | MB_ICONEXCLAMATION},
    {"ArchiverFailed",
     u"ZOK ist mit Status 2 beendet: /media/anna_berg/Diskette_1/*.LZH wurde nicht vollständig ausgepackt!", u"Fehler",
     MB_TASKMODAL | MB_ICONHAND},
    {"OneLine", u"Ungültige Uhrzeit!", u"Fehler", MB_TASKMODAL | MB_ICONEXCLAMATION},
    {"SingleInstance", u"Diese Anwendung kann nur einmal ausgeführt werden!", u"Wecker:", MB_TASKMODAL | MB_ICONHAND},
};

struct FontCase {
    const char* name;
    double scale;
    friend void PrintTo(const FontCase& c, std::ostream* out) { *out << c.name; }
};

std::string FontName(const ::testing::TestParamInfo<FontCase>& font) { return font.param.name; }

class BoxTexts : public ::testing::TestWithParam<FontCase> {};

// Every line of every box is shown down to its lowest pixel (descenders and
// underscores), with the screen's scale and a large default font.
TEST_P(BoxTexts, AreShownWhole) {
    const QFont saved = QApplication::font();
    QFont font = saved;
    font.setPointSizeF(saved.pointSizeF() * GetParam().scale);
    QApplication::setFont(font);
    for (const BoxCase& c : kBoxes) {
        Ink ink{};
        QTimer::singleShot(100, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ink = MeasureText(*box, QStringLiteral(SCREENSHOT_DIR "/%1-%2-%3dpi.png")
                                        .arg(QLatin1String(c.name), QLatin1String(GetParam().name),
                                             qEnvironmentVariable("RUN_UNDER_X_DPI")));
            box->defaultButton()->click();
        });
        QtMessageBoxes().Show(c.text, c.caption, c.style);
        EXPECT_GE(ink.lowest, 0) << c.name;
        EXPECT_LT(ink.lowest, ink.labelBottom - 1) << c.name << " at scale " << qApp->devicePixelRatio();
    }
    QApplication::setFont(saved);
}

INSTANTIATE_TEST_SUITE_P(Fonts, BoxTexts,
                         ::testing::Values(FontCase{"SystemFont", 1.0}, FontCase{"HalfAgainAsLarge", 1.5}), FontName);

}  // namespace
}  // namespace desktop
