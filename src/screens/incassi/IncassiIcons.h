#pragma once

#include <QIcon>
#include <QPixmap>

// The icons of the statement and cash-in screens, drawn on the 24-unit grid.
class IncassiIcons {
public:
    enum class Icon { Edit, CheckBox, Fork };

    static QPixmap pixmap(Icon icon, int size, const QColor& color);
    static QIcon icon(Icon icon, int size, const QColor& color) { return QIcon(pixmap(icon, size, color)); }
};
