#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

// An icon followed by a text, both at the same size.
class IconText : public QWidget {
    Q_OBJECT
public:
    IconText(const QIcon& icon, const QString& text, int size = 16, const QColor& color = Qt::black,
             QWidget* parent = nullptr);
};
