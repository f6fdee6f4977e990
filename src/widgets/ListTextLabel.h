#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;

// The plain text labels of list rows: named (tests find them by name), at a pixel size and weight,
// coloured through the style sheet so that the application's style sheet doesn't override the colour.
namespace ListTextLabel {
QLabel* textLabel(const QString& name, int pixelSize, QFont::Weight weight = QFont::Normal);
QLabel* textLabel(const QString& name, int pixelSize, const QColor& color,
                  QFont::Weight weight = QFont::Normal);
void setColor(QLabel* label, const QColor& color);
} // namespace ListTextLabel
