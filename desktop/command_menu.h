#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <span>
#include <string_view>

class QAction;
class QMenuBar;

namespace desktop {

// One item of a menu resource. Items with the same popup text in a row share
// that popup; an empty popup text puts the item on the menu bar itself.
struct MenuCommand {
    std::u16string_view popup;
    int command;
    std::u16string_view text;  // with the "&" mnemonic and the "\t" key name
};

// A menu bar built from its command table; reports chosen items by command number.
class CommandMenu : public QObject {
    Q_OBJECT

public:
    CommandMenu(QMenuBar* bar, std::span<const MenuCommand> table, std::function<void(int)> onCommand);
    void Enable(int command, bool enabled);
    QAction* Action(int command) const;

private:
    std::map<int, QAction*> actions_;
};

}  // namespace desktop
