// Every change of the list, its scroll width or the window's size must leave the
// event loop idle again: a layout that feeds back into itself never lets the
// timer or the socket be served again.
#include "alarm_constants.h"
#include "alarm_window.h"
#include "logic_fixture.h"
#include "modal_helper.h"
#include "qt_message_boxes.h"
#include "resource_dialog.h"
#include "resources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace alrm::testing {
namespace {

// Generous: a settled list goes idle within milliseconds; this only stops a loop.
constexpr qint64 kIdleLimitMs = 3000;
constexpr int kLongestText = 120;

// Counts every event delivered anywhere in the program.
class EventCounter : public QObject {
public:
    EventCounter() { qApp->installEventFilter(this); }
    ~EventCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent*) override {
        ++count;
        return false;
    }
    long count = 0;
};

// True once a pass over the pending events delivers none.
bool GoesIdle() {
    EventCounter events;
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < kIdleLimitMs) {
        const long before = events.count;
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        if (events.count == before) return true;
    }
    return false;
}

// Texts of every length, with narrow and wide letters, so that some of them end
// just beyond the list's width whatever the font.
std::string TextOfLength(int length) {
    static const std::string pattern = "Abendtermin mit etwas Text, iiiii WWW ";
    std::string text;
    while (static_cast<int>(text.size()) < length) text += pattern;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

struct Case {
    const char* name;
    QSize windowSize;
};

class ListLayout : public ::testing::TestWithParam<Case> {
protected:
    struct Alarm {
        FakeClock clock;
        desktop::QtMessageBoxes boxes;
        EventLog log;
        RecordingStarter starter{log};
        AlarmWindow window{clock, boxes, starter};
    };

    // A fresh window of the case's size for each text.
    template <typename Trigger>
    void ForEveryText(Trigger trigger) {
        for (int length = 1; length <= kLongestText; ++length) {
            SCOPED_TRACE("text of " + std::to_string(length) + " characters");
            Alarm alarm;
            alarm.window.resize(GetParam().windowSize);
            alarm.window.show();
            ASSERT_TRUE(GoesIdle()) << "idle before the trigger";
            trigger(alarm, TextOfLength(length));
            ASSERT_TRUE(GoesIdle()) << "the event loop never went idle";
            const ListBox& list = alarm.window.List();
            EXPECT_EQ(list.horizontalScrollBar()->maximum(),
                      std::max(0, alarm.window.Logic().MaxExtent() - list.viewport()->width()));
            if (HasFailure()) return;
        }
    }

    static void HandOver(AlarmWindow& window, const std::vector<std::uint8_t>& block) {
        window.HandleMessage({MSG_TRANSFER_BEGIN, 0, 0, {}});
        window.HandleMessage({MSG_APPOINTMENTS, 0, 0, block});
        window.HandleMessage({MSG_TRANSFER_END, 0, 0, {}});
    }
};

TEST_P(ListLayout, HandOverOfOneLine) {
    ForEveryText(
        [](Alarm& alarm, const std::string& text) { HandOver(alarm.window, Block({Record(1, 1, 23, 0, text)})); });
}

TEST_P(ListLayout, LongestLineFiresAndALaterLineStays) {
    ForEveryText([](Alarm& alarm, const std::string& text) {
        HandOver(alarm.window, Block({Record(0, 2, 0, 0, "/bin/true " + text), Record(1, 1, 23, 59, "kurz")}));
        ASSERT_TRUE(GoesIdle());
        alarm.window.Logic().CheckAlarm();
        EXPECT_EQ(alarm.window.Logic().List().LineCount(), 1);
    });
}

TEST_P(ListLayout, UserDeletesTheLongestLine) {
    ForEveryText([](Alarm& alarm, const std::string& text) {
        HandOver(alarm.window, Block({Record(0, 1, 22, 0, "kurz"), Record(1, 1, 23, 0, text)}));
        ASSERT_TRUE(GoesIdle());
        ListBox& list = alarm.window.List();
        list.setCurrentIndex(list.model()->index(1, 0));
        QTest::keyClick(&list, Qt::Key_Delete);
        EXPECT_EQ(alarm.window.Logic().List().LineCount(), 1);
    });
}

TEST_P(ListLayout, UserResizesTheWindow) {
    ForEveryText([](Alarm& alarm, const std::string& text) {
        HandOver(alarm.window, Block({Record(1, 1, 23, 0, text)}));
        for (const QSize size : {QSize(263, 200), QSize(180, 90), QSize(520, 260)}) {
            ASSERT_TRUE(GoesIdle());
            alarm.window.resize(size);
        }
    });
}

TEST_P(ListLayout, UserTypesALongAppointment) {
    ForEveryText([](Alarm& alarm, const std::string& text) {
        HandOver(alarm.window, Block({Record(1, 1, 23, 0, "kurz")}));
        OnNextModal([&text](QWidget* modal) {
            auto* dialog = qobject_cast<desktop::ResourceDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            qobject_cast<QLineEdit*>(dialog->Control(IDC_TEXT))->setText(QString::fromLatin1(text));
            qobject_cast<QLineEdit*>(dialog->Control(IDC_TIME))->setText(QStringLiteral("23:30"));
            qobject_cast<QPushButton*>(dialog->Control(desktop::IDOK))->click();
        });
        QTest::keyClick(&alarm.window.List(), Qt::Key_Insert);
        EXPECT_EQ(alarm.window.Logic().List().LineCount(), 2);
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, ListLayout,
                         ::testing::Values(Case{"Default", QSize(400, 300)}, Case{"Narrow", QSize(263, 200)},
                                           Case{"Small", QSize(160, 80)}, Case{"Wide", QSize(900, 400)}),
                         [](const ::testing::TestParamInfo<Case>& sizeCase) {
                             return std::string(sizeCase.param.name);
                         });

// The ctest entries run this binary on screens of 96 and of 120 DPI, described
// in the file that QT_QPA_PLATFORM names.
TEST(ListLayoutScreen, RunsAtTheDpiOfItsScreenFile) {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const qsizetype at = platform.indexOf(QStringLiteral("configfile="));
    if (at < 0) GTEST_SKIP() << "no screen file given";
    QFile file(platform.mid(at + 11));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const double dpi = QJsonDocument::fromJson(file.readAll())["screens"][0]["logicalDpi"].toDouble();
    EXPECT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), dpi / 96);
}

}  // namespace
}  // namespace alrm::testing
