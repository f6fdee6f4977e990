#pragma once

#include <QPointer>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

// The more-options control of a screen's app bar: the three-dots button and the white menu it drops
// below itself, one menu of the owner open at a time.
class AppBarMenu {
public:
    // The button ("menuAction"); a tap calls `open` with the button as the anchor while the owner lives.
    static QWidget* button(QWidget* owner, std::function<void(QWidget* anchor)> open);
    // A new empty menu of the owner, in place of `previous`; fill it, then show it with popup.
    static QMenu* create(QWidget* owner, QPointer<QMenu>& previous, const QString& name);
    // Drops the menu below the anchor (above it when there is no room below), aligned to its right edge,
    // inside the anchor's window.
    static void popup(QMenu* menu, QWidget* anchor);
};
