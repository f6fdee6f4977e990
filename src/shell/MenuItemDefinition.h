#pragma once

#include "shell/DrawerCommand.h"
#include "shell/MenuIcons.h"

#include <QMetaObject>
#include <QString>
#include <functional>
#include <optional>

class QObject;

// One command offered by the main drawer and the home grid, with the rule that says whether the user
// may give it now.
class MenuItemDefinition {
public:
    // An observable busy mark: its value now, and a watch that calls back on every change while the
    // receiver lives.
    struct Busy {
        std::function<bool()> value;
        std::function<QMetaObject::Connection(QObject* receiver, std::function<void()> onChange)> watch;
    };

    QString title;
    QString subtitle;
    MenuIcons::Icon icon = MenuIcons::Icon::Minus;
    DrawerCommand command = DrawerCommand::COMMAND_NONE;
    // Asked afresh each time a filtered list is taken.
    std::function<bool()> isVisible = _alwaysTrue;
    // While busy, the item shows a progress ring and cannot be chosen; none for an item never busy.
    std::optional<Busy> busy;
    bool isDivider = false;

    bool isBusy() const { return busy && busy->value(); }
    // Calls back on every change of the busy mark while `receiver` lives; nothing for an item never busy.
    void watchBusy(QObject* receiver, std::function<void()> onChange) const;

    static bool _alwaysTrue() { return true; }
};
