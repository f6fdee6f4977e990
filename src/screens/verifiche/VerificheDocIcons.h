#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The icons of the goods-verification screens, drawn on the 24-unit grid of the application's icons.
class VerificheDocIcons {
public:
    enum class Icon {
        DirectionsRun,
        Notes,
        Send,
        Delete,
        Place,
        DoneAll,
    };

    static QPixmap pixmap(Icon icon, int size, const QColor& color);
    static QIcon icon(Icon icon, int size, const QColor& color) { return QIcon(pixmap(icon, size, color)); }
};
