#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace desktop {

class ResourceDialog;

// One field of a transfer record, bound to the control with the given id:
// a text for an edit control, 1 or 0 for a check box.
struct TransferField {
    int controlId;
    std::variant<std::u16string*, std::uint16_t*> field;
};

// Fills the controls from the record when the dialog opens ...
void TransferToControls(const ResourceDialog& dialog, std::span<const TransferField> record);
// ... and reads them back into it when the user confirms.
void TransferFromControls(const ResourceDialog& dialog, std::span<const TransferField> record);

}  // namespace desktop
