#pragma once

#include <QColor>
#include <QPixmap>

// The icons of the stock count screens, drawn on the 24-unit grid of the application's icons.
class RilevazioniIcons {
public:
    enum class Icon {
        Send,
    };

    static QPixmap pixmap(Icon icon, int size, const QColor& color);
};
