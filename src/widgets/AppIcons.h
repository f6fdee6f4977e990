#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <functional>

class QPainter;

// The few outline and filled icons of the widgets, drawn on a 24-unit grid so that they stay sharp
// at every size without an icon font.
class AppIcons {
public:
    enum class Icon {
        Close,
        Lock,
        Image,
        Label,
        Barcode,
        CryingFace,
        Backspace,
        ArrowBack,
        Search,
        Add,
        FilterList,
        Refresh,
        Star,
        ListBulleted,
        Apps,
        BluetoothDisabled,
        Camera,
        Print,
        DirectionsRun,
        MoreVert,
    };

    static QPixmap pixmap(Icon icon, int size, const QColor& color);
    // A transparent square of the size whose painter is scaled to the 24-unit grid.
    static QPixmap drawOnGrid(int size, const std::function<void(QPainter&)>& paint);
    static QIcon icon(Icon icon, int size, const QColor& color) { return QIcon(pixmap(icon, size, color)); }

private:
    static void drawIcon(QPainter& p, Icon icon, const QColor& color);
};
