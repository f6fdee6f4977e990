#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// One labelled value of an information row: the caption above the value (or a view in its place),
// how it reacts to taps and how it takes its share of the row.
struct ItemInfoCell {
    QString title;
    QString value;
    QWidget* valueView = nullptr;
    std::function<void()> onTap;
    std::function<void()> onLongPress;
    bool bold = false;
    bool multiline = false;
    bool hideTitle = false;
    bool skipDivider = false;
    QColor titleColor = Qt::black;
    QColor valueColor = Qt::black;
    QColor background = Qt::transparent;
    std::optional<int> valueFontSize;
    QWidget* trailing = nullptr;
    int flex = 1;
    // A fixed width instead of the flex share, when above 0.
    int width = 0;
    // With a width: that is the least the cell takes, and it widens to show its whole value when the
    // row has room.
    bool widensToValue = false;
};
