/*
 * Paints a grid command by hand: card, icon and title in paintEvent(), with colours that follow
 * the busy, pressed and focused states. iconRect() is the common reference, since the title area
 * and the progress ring are both placed from it.
 */
#include "shell/HomeGridCell.h"

#include "widgets/CircularProgressIndicator.h"
#include "widgets/MaterialColors.h"

#include <QPainter>
#include <QTextLayout>

HomeGridCell::HomeGridCell(MenuItemDefinition item, QWidget* parent)
    : MenuItemButton(std::move(item), titlePixelSize, ringSize, parent) {}

QColor HomeGridCell::iconColor() const {
    return isBusy() ? MaterialColors::grey400 : MaterialColors::grey600;
}

QColor HomeGridCell::titleColor() const {
    return isBusy() ? MaterialColors::grey500 : MaterialColors::grey800;
}

// Centres icon, gap and two title lines as one block, even for a one-line title, so icons line up
// across a row. The block is 32 + 12 + 2 * 13 = 70 high: a cell of 120 puts the icon at 25, while
// a cell of 90 would give 10 and is held at the padding of 16.
QRect HomeGridCell::iconRect() const {
    const int lineSpacing = qRound(titlePixelSize * lineHeight);
    const int contentHeight = iconSize + iconGap + 2 * lineSpacing;
    const int top = std::max(padding, (height() - contentHeight) / 2);
    return QRect((width() - iconSize) / 2, top, iconSize, iconSize);
}

void HomeGridCell::resizeEvent(QResizeEvent* event) {
    MenuItemButton::resizeEvent(event);
    ring()->move(iconRect().center() - QPoint(ringSize / 2, ringSize / 2));
}

void HomeGridCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(hasFocus() ? MaterialColors::grey500 : MaterialColors::grey200, 1));
    painter.setBrush(isDown() ? MaterialColors::grey200 : MaterialColors::grey50);
    // The half-pixel inset centres the one-pixel border on whole pixels, which keeps it sharp and
    // inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const QRect icon = iconRect();
    painter.drawPixmap(icon, MenuIcons::pixmap(item().icon, iconSize, iconColor()));
    // QRect::bottom() is the last row inside the icon, hence the added 1.
    const QRect titleArea(padding, icon.bottom() + 1 + iconGap, width() - 2 * padding,
                          height() - icon.bottom() - 1 - iconGap - padding);
    drawTitle(painter, titleArea);
}

// At most two centred lines; the second ends with an ellipsis when the title is longer.
void HomeGridCell::drawTitle(QPainter& painter, const QRect& area) const {
    painter.setPen(titleColor());
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int lineSpacing = qRound(titlePixelSize * lineHeight);
    QTextLayout layout(item().title, font());
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        lines << item().title.mid(line.textStart(), line.textLength()).trimmed();
        // If the second line stops short of the title's end, it is replaced by all the remaining
        // text, cut to the width. Eliding only the wrapped part would add no ellipsis, because
        // that part already fits.
        if (lines.size() == 2 && line.textStart() + line.textLength() < item().title.size())
            lines.back() =
                metrics.elidedText(item().title.mid(line.textStart()), Qt::ElideRight, area.width());
    }
    layout.endLayout();
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(area.left(), area.top() + i * lineSpacing, area.width(), lineSpacing),
                         Qt::AlignHCenter | Qt::AlignVCenter, lines[i]);
}
