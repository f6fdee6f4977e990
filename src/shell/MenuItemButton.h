#pragma once

#include "shell/MenuItemDefinition.h"

#include <QAbstractButton>

class CircularProgressIndicator;

// The base of the widgets that offer a menu item: it follows the item's busy mark, showing a progress
// ring and refusing presses while the item is busy.
class MenuItemButton : public QAbstractButton {
    Q_OBJECT
public:
    const MenuItemDefinition& item() const { return m_item; }
    bool isBusy() const { return m_item.isBusy(); }
    CircularProgressIndicator* ring() const { return m_ring; }

protected:
    MenuItemButton(MenuItemDefinition item, int titlePixelSize, int ringSize, QWidget* parent);

private:
    void followBusy();

    MenuItemDefinition m_item;
    CircularProgressIndicator* m_ring;
};
