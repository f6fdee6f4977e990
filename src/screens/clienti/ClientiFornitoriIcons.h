#pragma once

#include <QColor>
#include <QPixmap>

// The icons of the party screens, drawn on the 24-unit grid of the application's icons.
class ClientiFornitoriIcons {
public:
    enum class Icon {
        VisibilityOff,
        Badge,
        PinDrop,
        AccountBoxOutline,
        CallSplit,
        Euro,
        CashMultiple,
        Phone,
        Smartphone,
        Email,
        Map,
        MapMarker,
    };

    static QPixmap pixmap(Icon icon, int size, const QColor& color);
};
