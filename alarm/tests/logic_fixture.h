/*
 * Provides the fakes and the fixture for testing the alarm logic without windows, real time or
 * child processes. The fakes for boxes, starter and host write to one shared EventLog, so a test
 * can check effects across them in their order. Record and Block build the bytes of a hand-over;
 * HandOver and Tick then drive the logic through its own calls.
 */
#pragma once

#include "alarm_logic.h"
#include "ansi.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace alrm::testing {

// One 260-byte record of a hand-over block, text given in code page 1252.
inline std::vector<std::uint8_t> Record(std::uint8_t last, std::uint8_t kind, std::uint8_t hour, std::uint8_t minute,
                                        const std::string& ansiText) {
    // Byte 4 holds the length and the text starts at byte 5, so ansiText may have at most 255
    // characters, which exactly fill the 260; the unused rest is zero.
    std::vector<std::uint8_t> bytes(260, 0);
    bytes[0] = last;
    bytes[1] = kind;
    bytes[2] = hour;
    bytes[3] = minute;
    bytes[4] = static_cast<std::uint8_t>(ansiText.size());
    std::copy(ansiText.begin(), ansiText.end(), bytes.begin() + 5);
    return bytes;
}

// Sets no last flag itself; the caller marks the closing record through Record's first argument.
inline std::vector<std::uint8_t> Block(std::initializer_list<std::vector<std::uint8_t>> records) {
    std::vector<std::uint8_t> block;
    for (const auto& record : records) block.insert(block.end(), record.begin(), record.end());
    return block;
}

class FakeClock final : public desktop::Clock {
public:
    desktop::TimeOfDay Now() const override { return now; }
    desktop::TimeOfDay now{0, 0};
};

// Everything the logic does to the outside, in order.
using EventLog = std::vector<std::string>;

class ScriptedBoxes final : public desktop::MessageBoxes {
public:
    explicit ScriptedBoxes(EventLog& log) : log_(log) {}
    int Show(const std::u16string& text, const std::optional<std::u16string>& caption, unsigned style) override {
        log_.push_back("box " + (caption ? desktop::ToUtf8(*caption) : std::string("<none>")) + " | " +
                       desktop::ToUtf8(text) + " | " + std::to_string(style));
        // Runs after the box is logged, so whatever happens while it is open follows it in the
        // log.
        if (whileOpen) whileOpen();
        return desktop::IDOK;
    }
    // Runs while a box is open, as the nested message loop would.
    std::function<void()> whileOpen;

private:
    EventLog& log_;
};

class RecordingStarter final : public desktop::ProgramStarter {
public:
    explicit RecordingStarter(EventLog& log) : log_(log) {}
    unsigned Start(std::string_view commandLine) override {
        log_.push_back("start " + std::string(commandLine));
        // A command without an entry in results counts as started.
        const auto code = results.find(std::string(commandLine));
        return code == results.end() ? desktop::kStartSucceeded : code->second;
    }
    std::map<std::string, unsigned> results;

private:
    EventLog& log_;
};

class ScriptedEditor final : public EditorDialog {
public:
    using Answer = std::function<bool(EditorRecord&)>;
    bool Run(EditorRecord& record) override {
        shown.push_back(record);
        if (answers.empty()) return false;
        // Copied and taken off the queue before it runs, so an answer can queue further ones or
        // open the editor again.
        const Answer answer = answers.front();
        answers.pop_front();
        return answer(record);
    }
    std::deque<Answer> answers;
    std::vector<EditorRecord> shown;
};

class FakeHost final : public AlarmHost {
public:
    explicit FakeHost(EventLog& log) : log_(log) {}
    void EnableEditItems() override { editItemsEnabled = true; }
    void DisableEditItems() override { editItemsEnabled = false; }
    void Beep() override { log_.push_back("beep"); }
    void PostQuit() override { log_.push_back("quit"); }
    int TextWidth(const std::u16string& line) const override { return static_cast<int>(line.size()) * 7 + 1; }
    bool editItemsEnabled = false;

private:
    EventLog& log_;
};

class LogicTest : public ::testing::Test {
protected:
    std::vector<std::u16string> Lines() const {
        std::vector<std::u16string> lines;
        for (int i = 0; i < logic.List().LineCount(); ++i) lines.push_back(logic.List().LineText(i));
        return lines;
    }
    void HandOver(const std::vector<std::uint8_t>& block) {
        logic.TransferBegin();
        logic.ReceiveAppointments(block);
        logic.TransferEnd();
    }
    void Tick(int hour, int minute) {
        clock.now = {hour, minute};
        logic.CheckAlarm();
    }

    // The log comes first because the fakes below keep references to it, and logic comes last
    // because it is built from them.
    EventLog log;
    FakeClock clock;
    ScriptedBoxes boxes{log};
    RecordingStarter starter{log};
    ScriptedEditor editor;
    FakeHost host{log};
    AlarmLogic logic{{clock, boxes, starter, editor, host}};
};

// Hour in the high byte, minute in the low: At(7, 5) is 1797. Values compare in time order as long
// as the minute stays below 256.
inline constexpr std::uint16_t At(int hour, int minute) { return static_cast<std::uint16_t>(hour * 256 + minute); }

}  // namespace alrm::testing
