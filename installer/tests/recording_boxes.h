#pragma once

#include <desktop/message_box.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace inskit {

struct ShownBox {
    std::u16string text;
    std::optional<std::u16string> caption;
    unsigned style;
    bool operator==(const ShownBox&) const = default;
};

// Records every box and answers from a script: the action runs first (a disk
// swap, say), then the answer is given; OK when the script is used up.
class RecordingBoxes final : public desktop::MessageBoxes {
public:
    struct Answer {
        int button;
        std::function<void()> action;
    };
    std::vector<ShownBox> shown;
    std::deque<Answer> script;

    int Show(const std::u16string& text, const std::optional<std::u16string>& caption, unsigned style) override {
        shown.push_back({text, caption, style});
        if (script.empty()) return desktop::IDOK;
        Answer answer = script.front();
        script.pop_front();
        if (answer.action) answer.action();
        return answer.button;
    }
};

}  // namespace inskit
