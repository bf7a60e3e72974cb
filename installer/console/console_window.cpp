/*
 * Shows a program's pseudo-terminal as a fixed grid of characters and passes typed keys back to
 * it. Output arrives through the socket notifier, is fed to the screen model and painted from
 * there; the bytes the screen makes of keys go out through SendKeys to the same master descriptor.
 * A timer polls the program meanwhile for its end and for its wish for a key. After the end, the
 * window closes once the delay is over and no hold is left.
 */
#include "console_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace inskit {
namespace {

constexpr int kWatchIntervalMs = 100;

constexpr std::array<std::pair<int, ConsoleKey>, 9> kKeys = {{
    {Qt::Key_Return, ConsoleKey::Enter},
    {Qt::Key_Enter, ConsoleKey::Enter},
    {Qt::Key_Backspace, ConsoleKey::Backspace},
    {Qt::Key_Tab, ConsoleKey::Tab},
    {Qt::Key_Escape, ConsoleKey::Escape},
    {Qt::Key_Up, ConsoleKey::Up},
    {Qt::Key_Down, ConsoleKey::Down},
    {Qt::Key_Left, ConsoleKey::Left},
    {Qt::Key_Right, ConsoleKey::Right},
}};

}  // namespace

ConsoleWindow::ConsoleWindow(std::unique_ptr<PtyProcess> process, const QString& title, QWidget* owner)
    : QWidget(owner, Qt::Dialog), process_(std::move(process)),
      screen_(kRows, kColumns, [this](std::string_view bytes) { SendKeys(bytes); }),
      notifier_(new QSocketNotifier(process_->Master(), QSocketNotifier::Read, this)), watch_(new QTimer(this)) {
    // An accepted close deletes the window, so it must live on the heap and not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    const QSize cell = CellSize();
    setFixedSize(cell.width() * kColumns, cell.height() * kRows);
    connect(notifier_, &QSocketNotifier::activated, this, &ConsoleWindow::ReadOutput);
    connect(watch_, &QTimer::timeout, this, &ConsoleWindow::CheckProgram);
    watch_->start(kWatchIntervalMs);
}

ConsoleWindow::~ConsoleWindow() = default;

QSize ConsoleWindow::CellSize() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QLatin1Char('M')), metrics.height()};
}

void ConsoleWindow::ReadOutput() {
    std::array<char, 4096> buffer;
    // The master is non-blocking, so this drains what is there until read fails with EAGAIN; the
    // notifier then stays on and calls again for new output.
    for (;;) {
        const ssize_t got = read(process_->Master(), buffer.data(), buffer.size());
        if (got > 0) {
            screen_.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
            continue;
        }
        // EIO: every program on the terminal has closed it.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) notifier_->setEnabled(false);
        break;
    }
    update();
}

void ConsoleWindow::CheckProgram() {
    if (process_->Running()) {
        const bool asking = process_->WaitsForKey();
        // Only the change to asking brings the window forward; testing asking alone would pull the
        // focus back every 100 ms.
        if (asking && !asking_) {
            raise();
            activateWindow();
        }
        asking_ = asking;
        return;
    }
    // Output written just before the end may still be in the terminal; it has to reach the screen
    // before ProgramEnded is heard.
    ReadOutput();
    watch_->stop();
    running_ = false;
    emit ProgramEnded(process_->ExitStatus());
    // A slot called by the signal can still take a hold, since closing is first considered after
    // the delay. The timer is bound to this window and does nothing once it is deleted.
    QTimer::singleShot(kCloseDelayMs, this, [this] {
        closeDue_ = true;
        CloseWhenFree();
    });
}

void ConsoleWindow::Hold() { ++holds_; }

void ConsoleWindow::Release() {
    if (holds_ > 0) --holds_;
    CloseWhenFree();
}

void ConsoleWindow::CloseWhenFree() {
    // A release before the delay is over closes nothing, and a delay that ends under a hold leaves
    // the closing to the last Release.
    if (closeDue_ && holds_ == 0) close();
}

void ConsoleWindow::SendKeys(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(process_->Master(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void ConsoleWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSize cell = CellSize();
    const int ascent = QFontMetrics(font()).ascent();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const ConsoleCell c = screen_.CellAt(row, column);
            const QRect box(column * cell.width(), row * cell.height(), cell.width(), cell.height());
            painter.fillRect(box, QColor::fromRgb(c.background));
            if (c.character != U' ') {
                painter.setPen(QColor::fromRgb(c.foreground));
                const char32_t character = c.character;
                painter.drawText(box.left(), box.top() + ascent, QString::fromUcs4(&character, 1));
            }
        }
    }
    if (running_) {
        const auto [row, column] = screen_.Cursor();
        // The bar fills the two lowest pixel rows of the cell: with cells 16 high, a cursor in row
        // 0 gets y 14 and 15.
        painter.fillRect(column * cell.width(), (row + 1) * cell.height() - 2, cell.width(), 2,
                         QColor::fromRgb(0xC0C0C0));
    }
}

void ConsoleWindow::keyPressEvent(QKeyEvent* event) {
    // The table goes first because Return, Tab, Backspace and Escape also carry control characters
    // as text, which the loop below would send raw, past the screen.
    for (const auto& [qtKey, key] : kKeys) {
        if (event->key() == qtKey) {
            screen_.TypeKey(key);
            return;
        }
    }
    for (const char32_t character : event->text().toStdU32String()) {
        if (character < 0x20) {
            const char control = static_cast<char>(character);
            SendKeys(std::string_view(&control, 1));
        } else {
            screen_.TypeCharacter(character);
        }
    }
}

// Closing a terminal window hangs its program up; the window goes once the
// program has ended, so that its last lines can still be read.
void ConsoleWindow::closeEvent(QCloseEvent* event) {
    if (running_) {
        process_->HangUp();
        event->ignore();
    } else {
        event->accept();
    }
}

}  // namespace inskit
