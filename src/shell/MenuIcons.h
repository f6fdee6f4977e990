#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The icons of the menu items, the app bar and the drawer header, drawn on a 24-unit grid so that
// they stay sharp at every size without an icon font.
class MenuIcons {
public:
    enum class Icon {
        Home,
        Contacts,
        CandyCane,
        Document,
        BarcodeScan,
        AccountGroup,
        Truck,
        SealCheck,
        Labels,
        PlusMinus,
        PointOfSale,
        BarChart,
        Notebook,
        Minus,
        DatabaseSync,
        Settings,
        Exit,
        Menu,
        Wifi,
        Globe,
    };

    static QPixmap pixmap(Icon icon, int size, const QColor& color);
    static QIcon icon(Icon icon, int size, const QColor& color) { return QIcon(pixmap(icon, size, color)); }
};
