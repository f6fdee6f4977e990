#pragma once

#include <QColor>
#include <QPixmap>

// The icons of the document screens, drawn on the 24-unit grid of the application's icons.
class DocumentiIcons {
public:
    enum class Icon {
        Person,
    };

    static QPixmap pixmap(Icon icon, int size, const QColor& color);
};
