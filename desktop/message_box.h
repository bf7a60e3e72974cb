#pragma once

#include <optional>
#include <string>

namespace desktop {

// MessageBox style flags and answers, with their Windows values.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_TYPEMASK = 0x000F;
inline constexpr unsigned MB_ICONHAND = 0x0010;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONMASK = 0x00F0;
inline constexpr unsigned MB_TASKMODAL = 0x2000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Caption shown when a box is given none.
inline constexpr std::u16string_view kDefaultCaption = u"Fehler";

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal box and answers the button the user chose.
    virtual int Show(const std::u16string& text, const std::optional<std::u16string>& caption, unsigned style) = 0;
};

}  // namespace desktop
