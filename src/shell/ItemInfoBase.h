#pragma once

#include "shell/ItemInfoCell.h"

#include <QList>
#include <QMargins>
#include <QWidget>

// The base of the information rows: a row `height` high of labelled cells side by side, separated by
// 1 px dividers, with a section header above it when `header` is not empty (the two then 18 px
// higher). Captions are upper-cased at 10 px, values at 18 px shrinking down to 12 px before they are
// cut; neither follows the system's text scaling, since sizes are in pixels.
class ItemInfoBase : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultHeight = 50;
    static inline const QMargins defaultTitlePadding{4, 4, 4, 0};

    struct Frame {
        int height = defaultHeight;
        QString header;
        QMargins titlePadding = defaultTitlePadding;
    };

    explicit ItemInfoBase(Frame frame, QWidget* parent = nullptr);

    static QWidget* buildTitle(const QString& title, const QColor& color = Qt::black,
                               const QMargins& padding = defaultTitlePadding);
    static QWidget* buildContent(const ItemInfoCell& cell);
    // One cell: caption over value, the trailing view at the right, the divider under them.
    QWidget* buildCell(const ItemInfoCell& cell) const;

protected:
    // Lays out the cells of the row; called once by each member's constructor.
    void setCells(const QList<ItemInfoCell>& cells, QWidget* end = nullptr);

    Frame m_frame;
};
