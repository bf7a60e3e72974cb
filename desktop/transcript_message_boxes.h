#pragma once

#include "message_box.h"

#include <string>

namespace desktop {

// Writes each box as one line "caption<TAB>text<TAB>style" to a file and answers
// its default button at once; lets end-to-end tests run the real program unattended.
class TranscriptMessageBoxes final : public MessageBoxes {
public:
    explicit TranscriptMessageBoxes(std::string path);
    int Show(const std::u16string& text, const std::optional<std::u16string>& caption, unsigned style) override;

private:
    std::string path_;
};

}  // namespace desktop
