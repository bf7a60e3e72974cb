#pragma once

#include "scratch.h"

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <map>
#include <gtest/gtest.h>
#include <string>

namespace inskit {

namespace fs = std::filesystem;

// A scratch world for whole installations: the data and config directories of
// the desktop, a runtime directory, the distribution disks made by the disk
// builder, and the drive the installer is started from.
class PackageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = FreshScratch("inskit");
        fs::create_directories(root_ / "probe");
        if (const std::string missing = ArchiverMissing(); !missing.empty()) GTEST_SKIP() << missing;
        for (const char* dir : {"data", "config", "run", "bin", "drive"}) fs::create_directories(root_ / dir);
        fs::permissions(root_ / "run", fs::perms::owner_all);
        Set("XDG_DATA_HOME", (root_ / "data").string());
        Set("XDG_CONFIG_HOME", (root_ / "config").string());
        Set("XDG_RUNTIME_DIR", (root_ / "run").string());
        // The texts would open in the user's viewers; here the opener only notes
        // them, each argument a line of its own.
        std::ofstream(root_ / "bin" / "xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << (root_ / "opened").string() << "'\n";
        fs::permissions(root_ / "bin" / "xdg-open", fs::perms::owner_all);
        Set("PATH", (root_ / "bin").string() + ":" + qEnvironmentVariable("PATH").toStdString());
        QProcess builder;
        builder.setProcessChannelMode(QProcess::MergedChannels);
        builder.start(QStringLiteral(MAKE_DISKS),
                      {QString::fromStdString((root_ / "disks").string()), QStringLiteral(ZOK_BINARY),
                       QStringLiteral(TRAILER_BINARY), QStringLiteral(INSKIT_BINARY), QStringLiteral(ALRM_BINARY),
                       QStringLiteral(ALRM_ICON), QStringLiteral(J8FEED_BINARY)});
        builder.setStandardInputFile(QProcess::nullDevice());
        ASSERT_TRUE(builder.waitForFinished(120000));
        ASSERT_EQ(builder.exitCode(), 0) << builder.readAll().toStdString();
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_) qputenv(name.c_str(), value);
        fs::remove_all(root_);
    }

    // Puts the named disk into the drive.
    void InsertDisk(const std::string& name) {
        for (const auto& entry : fs::directory_iterator(drive())) fs::remove_all(entry.path());
        for (const auto& entry : fs::directory_iterator(root_ / "disks" / name))
            fs::copy(entry.path(), drive() / entry.path().filename());
    }

    fs::path drive() const { return root_ / "drive"; }
    fs::path installer() const { return drive() / "INSKIT.EXE"; }

    // Every file of the package, as it must arrive in the program directory.
    std::map<std::string, fs::path> PackageFiles() const {
        std::map<std::string, fs::path> files;
        for (const auto& entry : fs::directory_iterator(PACKAGE_DIR))
            files[entry.path().filename().string()] = entry.path();
        files["ALRM.EXE"] = ALRM_BINARY;
        files["ALRM.PNG"] = ALRM_ICON;
        files["J8FEED.EXE"] = J8FEED_BINARY;
        return files;
    }

    fs::path root_;

    // For the test; the value before it comes back at its end.
    void Set(const char* name, const std::string& value) {
        saved_.emplace_back(name, qgetenv(name));
        qputenv(name, QByteArray::fromStdString(value));
    }

private:
    // The archiver commands that the disks and the installation need.
    std::string ArchiverMissing() const {
        std::ofstream(root_ / "probe" / "a.txt") << "probe";
        for (const QStringList& arguments :
             {QStringList{"a", "p.lzh", "a.txt"}, QStringList{"e", "p.lzh"}, QStringList{"t", "p.lzh"}}) {
            QProcess zok;
            zok.setWorkingDirectory(QString::fromStdString((root_ / "probe").string()));
            zok.setProcessChannelMode(QProcess::MergedChannels);
            zok.setStandardInputFile(QProcess::nullDevice());
            zok.start(QStringLiteral(ZOK_BINARY), arguments);
            zok.waitForFinished(30000);
            if (zok.readAll().contains("Command not available"))
                return "zok " + arguments.front().toStdString() + " prints \"Command not available\"";
        }
        return {};
    }

    std::vector<std::pair<std::string, QByteArray>> saved_;
};

}  // namespace inskit
