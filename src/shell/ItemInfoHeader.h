#pragma once

#include <QColor>
#include <QWidget>

// A section header bar 18 px high: the title upper-cased at 11 px, centred; nothing for an empty title.
class ItemInfoHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 18;

    ItemInfoHeader(const QString& title, const QColor& background, const QColor& textColor,
                   QWidget* parent = nullptr);

    static ItemInfoHeader* normal(const QString& title);
    static ItemInfoHeader* grey(const QString& title);
    static ItemInfoHeader* accent(const QString& title);
};
