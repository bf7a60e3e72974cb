/*
 * Turns the compiled-in pixmap back into XPM file text, requoting each of its strings in order.
 */
#include "group_icon.h"

#include "../resources/appicon.xpm"

#include <iterator>

namespace inskit {

std::string GroupIconXpm() {
    std::string text = "/* XPM */\nstatic char* group_icon[] = {\n";
    for (const char* line : appicon_xpm) text += std::string("\"") + line + "\",\n";
    return text + "};\n";
}

}  // namespace inskit
