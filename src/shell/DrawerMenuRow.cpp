/*
 * Paints a drawer row by hand and sets the base class's ring at its right end. The busy state
 * greys icon and title and shortens the title's area, so that the text does not run under the
 * ring.
 */
#include "shell/DrawerMenuRow.h"

#include "widgets/CircularProgressIndicator.h"
#include "widgets/MaterialColors.h"

#include <QPainter>

namespace {
constexpr int rowTitlePixelSize = 14;
constexpr int sidePadding = 16;
} // namespace

DrawerMenuRow::DrawerMenuRow(MenuItemDefinition item, QWidget* parent)
    : MenuItemButton(std::move(item), rowTitlePixelSize, ringSize, parent) {
    setFixedHeight(rowHeight);
}

void DrawerMenuRow::resizeEvent(QResizeEvent* event) {
    MenuItemButton::resizeEvent(event);
    // The ring is placed by coordinates, so it has to be moved again whenever the row's size
    // changes.
    ring()->move(width() - sidePadding - ringSize, (height() - ringSize) / 2);
}

void DrawerMenuRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || hasFocus())
        painter.fillRect(rect(), MaterialColors::grey200);
    const QColor colour = isBusy() ? MaterialColors::grey400 : MaterialColors::grey800;
    const QColor iconColour = isBusy() ? MaterialColors::grey400 : MaterialColors::grey600;
    painter.drawPixmap(sidePadding, (height() - iconSize) / 2,
                       MenuIcons::pixmap(item().icon, iconSize, iconColour));
    painter.setPen(colour);
    // In a row 300 wide the title gets 300 - 72 - 16 = 212 pixels when idle and 300 - 72 - 42 =
    // 186 when busy.
    const int right = isBusy() ? sidePadding + ringSize + 8 : sidePadding;
    const QRect titleArea(titleLeft, 0, width() - titleLeft - right, height());
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(item().title, Qt::ElideRight, titleArea.width()));
}
