/*
 * Hands the content's size wishes, with the frame added, to the layout around the scroll area, and
 * has that layout run again when the content's needs change.
 */
#include "widgets/FittedScrollArea.h"

#include <QEvent>

FittedScrollArea::FittedScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    content->installEventFilter(this);
}

QSize FittedScrollArea::sizeHint() const {
    // QScrollArea keeps the content's first size hint; this one is always the content's current one.
    const int frame = 2 * frameWidth();
    return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
}

bool FittedScrollArea::hasHeightForWidth() const {
    return widget() && widget()->hasHeightForWidth();
}

int FittedScrollArea::heightForWidth(int width) const {
    const int frame = 2 * frameWidth();
    // The frame comes off the width and goes back onto the height: with a frame 1 pixel thick, a
    // width of 200 asks the content about 198.
    return widget()->heightForWidth(width - frame) + frame;
}

bool FittedScrollArea::eventFilter(QObject* watched, QEvent* event) {
    // Without this the outer layout would keep the height it worked out for the old content.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
