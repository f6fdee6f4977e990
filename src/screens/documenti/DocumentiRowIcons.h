#pragma once

#include <QColor>
#include <QPixmap>

// The icons of the row editor, drawn on the 24-unit grid of the application's icons.
class DocumentiRowIcons {
public:
    enum class Icon {
        Pencil,
        Delete,
        AccountBoxOutline,
        FolderImage,
        NoteOutline,
        TrendingUp,
        TagMultiple,
    };

    static QPixmap pixmap(Icon icon, int size, const QColor& color);
};
