#pragma once

#include "shell/MenuItemButton.h"

// One command of the home grid: a rounded card with the item's icon over its title. While the item is
// busy it greys out, shows a progress ring over the icon and cannot be pressed.
class HomeGridCell : public MenuItemButton {
    Q_OBJECT
public:
    static constexpr int radius = 16;
    static constexpr int padding = 16;
    static constexpr int iconSize = 32;
    static constexpr int iconGap = 12;
    static constexpr int titlePixelSize = 11;
    static constexpr qreal lineHeight = 1.2;
    static constexpr int ringSize = 16;

    explicit HomeGridCell(MenuItemDefinition item, QWidget* parent = nullptr);

    QColor iconColor() const;
    QColor titleColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect iconRect() const;
    void drawTitle(QPainter& painter, const QRect& area) const;
};
