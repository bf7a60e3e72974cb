#pragma once

#include "modal_answer.h"
#include "qt_message_boxes.h"
#include "screen_fonts.h"
#include "text_ink.h"

#include <QTest>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace desktop {

// A message box as a program shows it.
struct BoxCase {
    const char* name;
    std::u16string text;
    std::optional<std::u16string> caption;
    unsigned style;
};

// The texts of a program's dialogs and boxes, measured on the screen.
class ScreenTexts : public ScreenFontTest {
protected:
    // The texts that `open` shows cut in the modal window it opens, which is then
    // left with Escape; a line that says so when no window opens.
    static std::vector<std::string> CutIn(const char* name, const std::function<void()>& open) {
        std::vector<std::string> cut;
        const ModalAnswer answer([&cut, name](QWidget* shown) {
            cut = CutTexts(*shown, Picture(name));
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        open();
        if (!answer.Answered()) cut.push_back(std::string(name) + ": no window opened");
        return cut;
    }

    // Every box whole, each shown over `parent`.
    static void ExpectBoxesWhole(std::span<const BoxCase> boxes, QWidget* parent) {
        for (const BoxCase& box : boxes)
            EXPECT_EQ(
                CutIn(box.name, [&box, parent] { QtMessageBoxes(parent).Show(box.text, box.caption, box.style); }),
                std::vector<std::string>{})
                << box.name;
    }
};

}  // namespace desktop
