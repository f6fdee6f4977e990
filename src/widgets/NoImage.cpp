/*
 * Everything is worked out from the current size in one paint event: the caption's strip comes off
 * the height first, and the icon is centred in what is left.
 */
#include "widgets/NoImage.h"

#include "widgets/AppIcons.h"
#include "widgets/MaterialColors.h"

#include <QPainter>

NoImage::NoImage(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {
    setObjectName(QStringLiteral("noImage"));
    setMinimumSize(40, 40);
}

void NoImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), MaterialColors::grey50);
    QFont f = font();
    f.setPixelSize(14);
    const int captionHeight = m_caption.isEmpty() ? 0 : 24;
    // The icon takes half of the smaller free dimension: 200 by 124 with a caption gives min(200,
    // 100) / 2 = 50.
    const int side = std::min(width(), height() - captionHeight) / 2;
    const QRect icon((width() - side) / 2, (height() - captionHeight - side) / 2, side, side);
    p.drawPixmap(icon, AppIcons::pixmap(AppIcons::Icon::Image, std::max(side, 1), MaterialColors::grey400));
    if (captionHeight > 0) {
        p.setFont(f);
        p.setPen(MaterialColors::grey600);
        p.drawText(QRect(0, icon.bottom() + 4, width(), captionHeight), Qt::AlignCenter, m_caption);
    }
}
