#pragma once

#include "../sequence/archiver_runner.h"

#include <QPointer>
#include <QWidget>
#include <vector>

namespace inskit {

class ConsoleWindow;

// Starts the archiver as WinExec did, each run in a console window of its own.
class ConsoleArchiver final : public ArchiverRunner {
public:
    // The consoles stay above `owner`, which may be null.
    explicit ConsoleArchiver(QWidget* owner) : owner_(owner) {}
    ~ConsoleArchiver() override;
    ConsoleArchiver(const ConsoleArchiver&) = delete;
    ConsoleArchiver& operator=(const ConsoleArchiver&) = delete;

    ArchiverStart Start(std::string_view commandLine, const std::string& workingDirectory) override;
    bool Running() override;
    bool ConsoleShown() override { return LatestWindow() != nullptr; }
    int ExitStatus() override { return exitStatus_; }
    std::vector<std::u16string> ConsoleLines() override { return consoleLines_; }
    // A console stays open for a moment after its run, and as long as it is held.
    bool WindowsOpen() const;
    void HoldWindows();
    void ReleaseWindows();
    // The window of the latest run, while it is open.
    ConsoleWindow* LatestWindow() const;

private:
    QWidget* owner_;
    std::vector<QPointer<ConsoleWindow>> windows_;
    int exitStatus_ = 0;
    std::vector<std::u16string> consoleLines_;
};

}  // namespace inskit
