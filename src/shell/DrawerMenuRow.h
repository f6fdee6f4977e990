#pragma once

#include "shell/MenuItemButton.h"

// A command row of the main drawer: the item's icon and title; while the item is busy a small progress
// circle at the end, and the row cannot be pressed.
class DrawerMenuRow : public MenuItemButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 48;
    static constexpr int iconSize = 24;
    static constexpr int titleLeft = 72;
    static constexpr int ringSize = 18; // half the standard indicator

    explicit DrawerMenuRow(MenuItemDefinition item, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
