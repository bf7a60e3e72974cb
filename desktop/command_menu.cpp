/*
 * Turns a flat command table into a menu bar and routes the number of a chosen action to one
 * callback. Enable and Action then look actions up by that number; an unknown number does nothing.
 */
#include "command_menu.h"

#include "qt_text.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <utility>

namespace desktop {

CommandMenu::CommandMenu(QMenuBar* bar, std::span<const MenuCommand> table, std::function<void(int)> onCommand)
    : QObject(bar) {
    QMenu* popup = nullptr;
    std::u16string_view popupText;
    for (const MenuCommand& item : table) {
        QAction* action = nullptr;
        if (item.popup.empty()) {
            action = bar->addAction(ToQString(item.text));
        } else {
            // The text is compared only with the last popup opened, so the sequence A, B, A makes
            // two popups A.
            if (popup == nullptr || item.popup != popupText) {
                popup = bar->addMenu(ToQString(item.popup));
                popupText = item.popup;
            }
            action = popup->addAction(ToQString(item.text));
        }
        const int command = item.command;
        connect(action, &QAction::triggered, this, [onCommand, command] { onCommand(command); });
        // When a number occurs twice, both actions report it, but lookup finds the later one.
        actions_[command] = action;
    }
}

void CommandMenu::Enable(int command, bool enabled) {
    if (QAction* action = Action(command)) action->setEnabled(enabled);
}

QAction* CommandMenu::Action(int command) const {
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

}  // namespace desktop
