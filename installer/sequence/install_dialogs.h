#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace inskit {

// Transfer record of KALDLG: one word per radio button, 1 = checked.
using PresetChoice = std::array<std::uint16_t, 3>;

class InstallDialogs {
public:
    virtual ~InstallDialogs() = default;
    // The one-line input dialog; `buffer` is both the proposal and the answer.
    // True when it ended with OK.
    virtual bool InputDirectory(std::u16string_view caption, std::u16string_view prompt, std::string& buffer,
                                std::size_t bufferSize) = 0;
    // KALDLG; true when it ended with OK.
    virtual bool ChoosePreset(PresetChoice& choice) = 0;
    // LASTDLG.
    virtual void ShowLast() = 0;
};

}  // namespace inskit
