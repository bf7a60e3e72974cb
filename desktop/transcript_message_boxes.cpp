/*
 * Records message boxes in a file instead of showing them, so Show returns without waiting for a
 * user.
 */
#include "transcript_message_boxes.h"

#include "ansi.h"

#include <cstdio>
#include <fstream>
#include <utility>

namespace desktop {

TranscriptMessageBoxes::TranscriptMessageBoxes(std::string path) : path_(std::move(path)) {}

int TranscriptMessageBoxes::Show(const std::u16string& text, const std::optional<std::u16string>& caption,
                                 unsigned style) {
    char styleText[16];
    std::snprintf(styleText, sizeof styleText, "0x%04X", style);
    // Opened for appending and closed again in each call, so earlier lines stay and this one is
    // written out before the caller goes on.
    std::ofstream out(path_, std::ios::app);
    out << ToUtf8(caption ? *caption : std::u16string(kDefaultCaption)) << '\t' << ToUtf8(text) << '\t' << styleText
        << '\n';
    return IDOK;
}

}  // namespace desktop
