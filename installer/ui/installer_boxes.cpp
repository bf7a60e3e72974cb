#include "installer_boxes.h"

#include "../console/console_archiver.h"

#include <desktop/ansi.h>

#include <cstdio>

namespace inskit {
namespace {

// A line of its own for each line of the box, the first with the caption.
std::string TranscriptOf(const std::u16string& text, const std::optional<std::u16string>& caption) {
    std::string transcript =
        "inskit: " + desktop::ToUtf8(caption.value_or(std::u16string(desktop::kDefaultCaption))) + ": ";
    const std::u16string_view whole = text;
    const std::size_t firstEnd = whole.find(u'\n');
    transcript += desktop::ToUtf8(whole.substr(0, firstEnd)) + "\n";
    for (std::size_t start = firstEnd; start != std::u16string_view::npos;) {
        const std::size_t end = whole.find(u'\n', start + 1);
        const std::u16string_view line = whole.substr(start + 1, end == whole.npos ? whole.npos : end - start - 1);
        if (!line.empty()) transcript += "inskit:   " + desktop::ToUtf8(line) + "\n";
        start = end;
    }
    return transcript;
}

}  // namespace

int InstallerBoxes::Show(const std::u16string& text, const std::optional<std::u16string>& caption, unsigned style) {
    std::fputs(TranscriptOf(text, caption).c_str(), stderr);
    std::fflush(stderr);
    archiver_.HoldWindows();
    const int answer = boxes_.Show(text, caption, style);
    archiver_.ReleaseWindows();
    return answer;
}

}  // namespace inskit
