#pragma once

#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace desktop {

// Pictures `window` as the screen shows it, in the screen's own pixels, saves
// the picture to `picture`, and measures every text the window shows: labels,
// check boxes, radio buttons, group box titles, the texts of edit fields and
// the lines of lists by their ink, push buttons by their font. Returns one line
// for each text whose lowest or rightmost pixels reach the last whole pixel row
// or column before the edge at which its control or the window clips it (a cut
// descender, underscore or letter), for a list's first line whose highest pixels
// reach the first whole row below the list's top edge (cut accents), or for a
// text that shows no ink at all.
std::vector<std::string> CutTexts(QWidget& window, const QString& picture);

}  // namespace desktop
