/*
 * Paints a red gradient banner with a soft shadow, and lays labels with transparent backgrounds
 * over it. The constructor chooses between two forms: a centred lock and title when there is no
 * reason, or a lock, a column of title and reason, and a glowing dot at the right. The layout
 * places an empty widget for the dot, and paintEvent() reads its geometry to know where to draw.
 */
#include "widgets/ClientiFornitoriLockedWidget.h"

#include "widgets/AppIcons.h"
#include "widgets/MaterialColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace {
// The space around the banner where its shadow shows; painting is clipped at the widget's edge, so
// shadow that reaches farther is cut off.
constexpr int margin = 8;
constexpr int padding = 16;
constexpr qreal radius = 12;
constexpr int lockIconSize = 24;
constexpr int lockBoxPadding = 8;
constexpr int gap = 12;
constexpr int lockDotSize = 8;

struct Shadow {
    qreal opacity;
    qreal blur;
    qreal spread;
    qreal offsetY;
};

// A soft shadow drawn as rings that fade out over the blur distance.
void paintShadow(QPainter& p, const QRectF& box, const Shadow& shadow) {
    // For a blur of 16 and a spread of 4, the rings go from 12 pixels outside the box down to 4
    // inside it. They overlap, so the colour builds up towards the middle.
    const int steps = int(shadow.blur);
    for (int i = steps; i >= 0; --i) {
        const qreal grow = shadow.spread + i - shadow.blur / 2;
        const qreal fade = 1.0 - qreal(i) / (steps + 1);
        QColor color = MaterialColors::red;
        // Each ring gets a small part of the opacity because the rings add up: with 0.2 and 16
        // steps the innermost has 0.2 / 5 = 0.04, and the outer ones fade with the square of their
        // distance.
        color.setAlphaF(shadow.opacity * fade * fade / (steps / 4.0 + 1));
        p.setBrush(color);
        const QRectF ring = box.translated(0, shadow.offsetY).adjusted(-grow, -grow, grow, grow);
        p.drawRoundedRect(ring, radius + grow, radius + grow);
    }
}

// The glow's radius is the dot's full width, so a dot of 8 pixels has a halo 16 across. It goes
// first, so that the solid dot lies on top.
void paintGlowDot(QPainter& p, const QRectF& dot) {
    QRadialGradient glow(dot.center(), dot.width());
    glow.setColorAt(0, QColor(255, 255, 255, 150));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(glow);
    p.drawEllipse(dot.center(), dot.width(), dot.width());
    p.setBrush(Qt::white);
    p.drawEllipse(dot);
}
} // namespace

ClientiFornitoriLockedWidget::ClientiFornitoriLockedWidget(const QString& reason, QWidget* parent)
    : QWidget(parent) {
    // The texts sit on the painted gradient whatever background the window's style sheet sets.
    setStyleSheet(QStringLiteral("QWidget { background: transparent; } QLabel { color: white; }"));
    auto* row = new QHBoxLayout(this);
    // The contents keep clear of the outer margin as well as the banner's own padding, 24 pixels
    // in all on each side.
    row->setContentsMargins(margin + padding, margin + padding, margin + padding, margin + padding);
    row->setSpacing(0);

    auto* lock = new QLabel(this);
    lock->setPixmap(AppIcons::pixmap(AppIcons::Icon::Lock, lockIconSize, Qt::white));
    lock->setAlignment(Qt::AlignCenter);
    lock->setFixedSize(lockIconSize + 2 * lockBoxPadding, lockIconSize + 2 * lockBoxPadding);
    // The label's own style sheet wins over the transparent background set on the whole widget.
    lock->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 51); border-radius: 8px;"));
    m_lockBox = lock;

    // In this form m_reason and m_dot stay null, which is how reasonLabel() and paintEvent() tell
    // that there is no reason.
    if (reason.isEmpty()) {
        m_title = makeTitle(16, 1.5);
        row->addStretch();
        row->addWidget(lock);
        row->addSpacing(gap);
        row->addWidget(m_title);
        row->addStretch();
        return;
    }
    m_title = makeTitle(14, 1.2);
    m_reason = new QLabel(reason, this);
    m_reason->setWordWrap(true);
    QFont reasonFont = m_reason->font();
    reasonFont.setPixelSize(13);
    reasonFont.setWeight(QFont::Medium);
    m_reason->setFont(reasonFont);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(m_title);
    column->addWidget(m_reason);
    m_dot = new QWidget(this);
    m_dot->setFixedSize(lockDotSize, lockDotSize);

    row->addWidget(lock);
    row->addSpacing(gap);
    // The stretch gives the texts all the spare width, which pushes the dot to the right edge.
    row->addLayout(column, 1);
    row->addWidget(m_dot);
}

QLabel* ClientiFornitoriLockedWidget::makeTitle(int pixelSize, qreal letterSpacing) {
    auto* title = new QLabel(QStringLiteral("BLOCCATO"), this);
    QFont f = title->font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    title->setFont(f);
    return title;
}

QRect ClientiFornitoriLockedWidget::bannerRect() const {
    return rect().adjusted(margin, margin, -margin, -margin);
}

void ClientiFornitoriLockedWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The shadow and dot helpers set just the brush, so the pen must be off before they are called
    // or each ring would get an outline.
    p.setPen(Qt::NoPen);
    const QRectF banner = bannerRect();
    paintShadow(p, banner, {0.2, 16, 4, 8});
    paintShadow(p, banner, {0.3, 8, 2, 4});

    QLinearGradient gradient(banner.topLeft(), banner.bottomRight());
    gradient.setColorAt(0, MaterialColors::red700);
    gradient.setColorAt(0.5, MaterialColors::red);
    gradient.setColorAt(1, MaterialColors::deepOrange);
    p.setBrush(gradient);
    p.setPen(QPen(QColor(255, 255, 255, 77), 1));
    // Half a pixel inwards, so that the one-pixel border covers whole pixels instead of straddling
    // two.
    p.drawRoundedRect(banner.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    if (m_dot) {
        p.setPen(Qt::NoPen);
        paintGlowDot(p, m_dot->geometry());
    }
}
