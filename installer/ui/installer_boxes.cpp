/*
 * Logs each message before showing it, so the line can be read on standard error while the box
 * still waits for its answer.
 */
#include "installer_boxes.h"

#include "../console/console_archiver.h"

#include <desktop/ansi.h>

#include <cstdio>

namespace inskit {

int InstallerBoxes::Show(const std::u16string& text, const std::optional<std::u16string>& caption, unsigned style) {
    const std::string line = "inskit: " + desktop::ToUtf8(caption.value_or(std::u16string(desktop::kDefaultCaption))) +
                             ": " + desktop::ToUtf8(text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // Must be paired with ReleaseWindows() once the answer is in.
    archiver_.HoldWindows();
    const int answer = boxes_.Show(text, caption, style);
    archiver_.ReleaseWindows();
    return answer;
}

}  // namespace inskit
