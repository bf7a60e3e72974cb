#pragma once

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace inskit {

// The X desktop as a user meets it: windows found by their names, real key
// presses and mouse clicks through xdotool (XTEST), and pictures of the screen.
class XDesktop {
public:
    // Ids of the visible windows whose whole name is `name`.
    static std::set<QString> Windows(const QString& name) {
        const QString out = Run({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(name) + "$"});
        const QStringList ids = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return {ids.begin(), ids.end()};
    }

    // Waits until a window of that name that is not one of `known` shows.
    static QString WaitForWindow(const QString& name, const std::set<QString>& known = {}, int patienceMs = 60000) {
        const QDeadlineTimer deadline(patienceMs);
        while (!deadline.hasExpired()) {
            for (const QString& id : Windows(name))
                if (!known.contains(id)) return id;
            QThread::msleep(100);
        }
        ADD_FAILURE() << "no window \"" << name.toStdString() << "\" showed";
        return {};
    }

    static bool WaitUntilGone(const QString& id, int patienceMs = 30000) {
        const QDeadlineTimer deadline(patienceMs);
        while (!deadline.hasExpired()) {
            if (!Shown(id)) return true;
            QThread::msleep(100);
        }
        return false;
    }

    static bool Shown(const QString& id) {
        return RunTool(QStringLiteral("xwininfo"), {"-id", id}).contains(QLatin1String("IsViewable"));
    }

    // Gives the window the focus, then presses keys as a user does.
    static void Keys(const QString& id, const QStringList& keys) {
        Activate(id);
        QStringList arguments{"key", "--delay", "60"};
        Run(arguments + keys);
    }

    // Presses keys into whichever window has the keyboard.
    static void PressKeys(const QStringList& keys) { Run(QStringList{"key", "--delay", "60"} + keys); }

    static QString ActiveWindow() { return QString::number(Run({"getactivewindow"}).trimmed().toULongLong()); }

    // Waits until the window manager has given `id` the keyboard by itself.
    static bool BecomesActive(const QString& id, int patienceMs = 10000) {
        const QDeadlineTimer deadline(patienceMs);
        while (ActiveWindow() != id) {
            if (deadline.hasExpired()) return false;
            QThread::msleep(50);
        }
        return true;
    }

    // The time of the latest input the program took in the window, as it tells
    // the window manager; it changes once the program has had a click there.
    static QString UserTime(const QString& id) {
        const QString timeWindow =
            RunTool(QStringLiteral("xprop"), {"-id", id, "_NET_WM_USER_TIME_WINDOW"}).section(QLatin1Char('#'), 1);
        const QString holder = timeWindow.trimmed().isEmpty() ? id : timeWindow.trimmed();
        return RunTool(QStringLiteral("xprop"), {"-id", holder, "_NET_WM_USER_TIME"}).trimmed();
    }

    // The window that `id` is a transient window of, as the window manager reads it.
    static QString TransientFor(const QString& id) {
        const QString out = RunTool(QStringLiteral("xprop"), {"-id", id, "WM_TRANSIENT_FOR"});
        return QString::number(out.section(QLatin1Char('#'), 1).trimmed().toULongLong(nullptr, 16));
    }

    // Whether `upper` is stacked above `lower`, as the window manager keeps them.
    static bool Above(const QString& upper, const QString& lower) {
        const QString out = RunTool(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
        std::vector<unsigned long long> order;
        for (const QString& id : out.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            order.push_back(id.trimmed().toULongLong(nullptr, 16));
        const auto at = [&order](const QString& id) {
            return std::find(order.begin(), order.end(), id.toULongLong()) - order.begin();
        };
        return at(upper) < static_cast<long>(order.size()) && at(lower) < static_cast<long>(order.size()) &&
               at(upper) > at(lower);
    }

    // What keeps the window from being a modal frame with the package's icon: a
    // modal dialog that asks for neither minimise nor maximise, in the Motif
    // hints that window managers read (no frame at all, or functions without
    // them and a frame, if one is named, without their buttons), and that the
    // window manager lets be closed but not maximised. Empty when it is one.
    static QStringList ModalFrameFaults(const QString& id) {
        constexpr unsigned kFunctions = 0x1;
        constexpr unsigned kDecorations = 0x2;
        constexpr unsigned kAllMinimiseMaximiseFunctions = 0x1 | 0x8 | 0x10;
        constexpr unsigned kAllMinimiseMaximiseDecorations = 0x1 | 0x20 | 0x40;
        QStringList faults;
        const auto property = [&id](const char* name) {
            return RunTool(QStringLiteral("xprop"), {"-id", id, QString::fromLatin1(name)}).trimmed();
        };
        if (!property("_NET_WM_WINDOW_TYPE").contains(QLatin1String("= _NET_WM_WINDOW_TYPE_DIALOG")))
            faults << property("_NET_WM_WINDOW_TYPE");
        if (!property("_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_MODAL"))) faults << "not modal";
        const QString motif = property("_MOTIF_WM_HINTS");
        std::array<unsigned, 3> hints{};
        const QStringList numbers = motif.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        for (int i = 0; i < 3 && i < numbers.size(); ++i)
            hints[static_cast<std::size_t>(i)] = numbers[i].trimmed().toUInt(nullptr, 16);
        const auto [flags, functions, decorations] = hints;
        const bool noFrame = (flags & kDecorations) != 0 && decorations == 0;
        const bool withoutButtons =
            (flags & kFunctions) != 0 && (functions & kAllMinimiseMaximiseFunctions) == 0 &&
            ((flags & kDecorations) == 0 || (decorations & kAllMinimiseMaximiseDecorations) == 0);
        if (!noFrame && !withoutButtons) faults << motif;
        const QString actions = property("_NET_WM_ALLOWED_ACTIONS");
        if (!actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")) ||
            actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE")))
            faults << actions;
        if (!HasIcon(id)) faults << "no icon";
        return faults;
    }

    static void Type(const QString& id, const QString& text) {
        Activate(id);
        TypeIntoFocus(text);
    }

    // Types into whichever window has the keyboard.
    static void TypeIntoFocus(const QString& text) { Run({"type", "--delay", "15", text}); }

    static void Click(QPoint at) {
        Run({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        Run({"click", "1"});
    }

    // The window's inner rectangle on the screen.
    static QRect Geometry(const QString& id) {
        QRect r;
        for (const QString& line : RunTool(QStringLiteral("xwininfo"), {"-id", id}).split(QLatin1Char('\n'))) {
            const int value = line.section(QLatin1Char(':'), 1).trimmed().toInt();
            if (line.contains(QLatin1String("Absolute upper-left X:")))
                r.moveLeft(value);
            else if (line.contains(QLatin1String("Absolute upper-left Y:")))
                r.moveTop(value);
            else if (line.trimmed().startsWith(QLatin1String("Width:")))
                r.setWidth(value);
            else if (line.trimmed().startsWith(QLatin1String("Height:")))
                r.setHeight(value);
        }
        return r;
    }

    // What the window manager adds around the window: left, right, top, bottom.
    static std::array<int, 4> FrameExtents(const QString& id) {
        const QString out = RunTool(QStringLiteral("xprop"), {"-id", id, "_NET_FRAME_EXTENTS"});
        std::array<int, 4> extents{};
        const QStringList numbers = out.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        for (int i = 0; i < 4 && i < numbers.size(); ++i)
            extents[static_cast<std::size_t>(i)] = numbers[i].trimmed().toInt();
        return extents;
    }

    // The middle of the close button at the right end of the title bar.
    static QPoint CloseButton(const QString& id) {
        const QRect inner = Geometry(id);
        const auto [left, right, top, bottom] = FrameExtents(id);
        return {inner.right() + right - top / 2, inner.top() - top / 2};
    }

    static bool HasIcon(const QString& id) {
        return RunTool(QStringLiteral("xprop"), {"-id", id, "_NET_WM_ICON"}).contains(QLatin1String("Icon ("));
    }

    // The window with its frame, as it is on the screen.
    static void Screenshot(const QString& id, const QString& file) {
        const QRect inner = Geometry(id);
        const auto [left, right, top, bottom] = FrameExtents(id);
        const QRect outer = inner.adjusted(-left, -top, right, bottom);
        QThread::msleep(300);
        // In the screen's own pixels, whatever our scale.
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(screen.copy(outer).save(file)) << file.toStdString();
    }

    static void ScreenPicture(const QString& file) {
        QThread::msleep(300);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(file)) << file.toStdString();
    }

private:
    // The window manager has given the focus; the program takes a moment more to follow.
    // The window manager may still move the focus after another window closed (the
    // archiver's console), so the focus is checked after it settled, and taken again.
    static void Activate(const QString& id) {
        const QDeadlineTimer patience(10000);
        do {
            Run({"windowactivate", "--sync", id});
            QThread::msleep(kSettleMs);
        } while (Run({"getactivewindow"}).trimmed().toULongLong() != id.toULongLong() && !patience.hasExpired());
    }

    static constexpr unsigned long kSettleMs = 250;

    static QString Run(const QStringList& arguments) { return RunTool(QStringLiteral("xdotool"), arguments); }

    static QString RunTool(const QString& tool, const QStringList& arguments) {
        QProcess process;
        process.start(tool, arguments);
        process.waitForFinished(20000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

}  // namespace inskit
