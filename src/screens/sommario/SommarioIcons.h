#pragma once

#include <QColor>
#include <QPixmap>

// The icons of the point-of-sale screens that the common set does not have.
class SommarioIcons {
public:
    enum class Icon { ThumbUp, ThumbDown, DateRange };

    static QPixmap pixmap(Icon icon, int size, const QColor& color);
};
