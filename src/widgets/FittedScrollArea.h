#pragma once

#include <QScrollArea>

// A vertical scroll area as tall as its content: it asks for the content's whole height, follows
// the content as it grows or shrinks, and scrolls only when its layout gives it less.
class FittedScrollArea : public QScrollArea {
    Q_OBJECT
public:
    // Takes ownership of the content.
    explicit FittedScrollArea(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Content whose height follows its width (wrapped text) asks for the height it needs at the width
    // it is given.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
