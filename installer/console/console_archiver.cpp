/*
 * Runs command lines in pseudo-terminals, each shown in a console window, and keeps the exit
 * status and text of the run that ended last. Start resolves the command, launches it and hands
 * the process to a new window, whose end signal fills in those results. The window list holds
 * guarded pointers that turn null as windows go, so each query tests an entry before using it.
 */
#include "console_archiver.h"

#include "console_window.h"

#include <desktop/program_start.h>

namespace inskit {

// The consoles are ours; one still open goes with us.
ConsoleArchiver::~ConsoleArchiver() {
    for (const QPointer<ConsoleWindow>& window : windows_) delete window.data();
}

ArchiverStart ConsoleArchiver::Start(std::string_view commandLine, const std::string& workingDirectory) {
    const desktop::ResolvedCommand command = desktop::ResolveCommand(commandLine);
    // No directory has been tried yet, so the flag that elsewhere carries DirectoryEntered is true
    // and the error is the command's alone.
    if (command.error != desktop::kStartSucceeded) return {true, command.error};
    auto process = std::make_unique<PtyProcess>(command.program, command.arguments, command.searchPath,
                                                ConsoleWindow::kRows, ConsoleWindow::kColumns, workingDirectory);
    if (!process->Started()) return {process->DirectoryEntered(), desktop::StartErrorOf(process->Error())};
    const QString program = QString::fromStdString(command.program);
    // "/usr/bin/tar" is cut to "tar"; without a slash, -1 + 1 keeps the whole name.
    auto* window =
        new ConsoleWindow(std::move(process), program.mid(program.lastIndexOf(QLatin1Char('/')) + 1), owner_);
    // Kept as the run ends: its window goes a moment later.
    QObject::connect(window, &ConsoleWindow::ProgramEnded, [this, window](int status) {
        exitStatus_ = status;
        consoleLines_.clear();
        for (const std::u32string& line : window->Screen().Lines())
            consoleLines_.push_back(QString::fromStdU32String(line).toStdU16String());
    });
    window->show();
    windows_.emplace_back(window);
    return {};
}

bool ConsoleArchiver::Running() {
    for (const QPointer<ConsoleWindow>& window : windows_)
        if (window && window->ProgramRunning()) return true;
    return false;
}

bool ConsoleArchiver::WindowsOpen() const {
    for (const QPointer<ConsoleWindow>& window : windows_)
        if (window) return true;
    return false;
}

void ConsoleArchiver::HoldWindows() {
    for (const QPointer<ConsoleWindow>& window : windows_)
        if (window) window->Hold();
}

void ConsoleArchiver::ReleaseWindows() {
    for (const QPointer<ConsoleWindow>& window : windows_)
        if (window) window->Release();
}

// Null once the latest window is gone, even while an earlier one is still open.
ConsoleWindow* ConsoleArchiver::LatestWindow() const { return windows_.empty() ? nullptr : windows_.back().data(); }

}  // namespace inskit
