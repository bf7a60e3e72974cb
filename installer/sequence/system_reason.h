#pragma once

#include <string>

namespace inskit {

// The system's reason for a failure, as an error number, in the installer's own
// German words, so a box never mixes languages; a rare one by its number.
std::u16string SystemReason(int errorNumber);

}  // namespace inskit
