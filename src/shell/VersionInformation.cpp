/*
 * Draws a caption that slides down into place once after construction. The constructor fixes the
 * text, so the version has to be in the globals before that, and starts an animation whose value
 * is an offset in caption heights. Each change of that value asks for a repaint, and paintEvent
 * turns it into pixels.
 */
#include "shell/VersionInformation.h"

#include "core/DeploymentSettings.h"
#include "core/Globals.h"
#include "widgets/AppColors.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
QString buildCaption() {
    const QString version = QStringLiteral("v") + globals().version;
    const QString web = DeploymentSettings::makerWebAddress();
    // Without a web address the caption is a single line, and captionHeight shrinks with it.
    return web.isEmpty() ? version : web + QLatin1Char('\n') + version;
}
} // namespace

VersionInformation::VersionInformation(int headroom, QWidget* parent)
    : QWidget(parent), m_caption(buildCaption()), m_headroom(headroom), m_slide(new QVariantAnimation(this)) {
    QFont captionFont = font();
    captionFont.setPixelSize(pixelSize);
    setFont(captionFont);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_slide->setDuration(slideMs);
    m_slide->setEasingCurve(QEasingCurve::OutQuad);
    m_slide->setStartValue(startOffset);
    // Written as 0.0 because QVariantAnimation interpolates only between values of the same type.
    m_slide->setEndValue(0.0);
    connect(m_slide, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_slide->start();
}

qreal VersionInformation::offset() const {
    return m_slide->currentValue().toReal();
}

int VersionInformation::captionHeight() const {
    return fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignHCenter, m_caption).height();
}

QSize VersionInformation::sizeHint() const {
    return QSize(fontMetrics().horizontalAdvance(m_caption), m_headroom + captionHeight());
}

void VersionInformation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(AppColors::versionInformation);
    const int height = captionHeight();
    // With a caption 26 pixels high, offset -10 puts the text 260 pixels above its place and -0.5
    // puts it 13 above; what lies beyond the widget's top edge is clipped.
    const QRect place(0, m_headroom + qRound(offset() * height), width(), height);
    p.drawText(place, Qt::AlignHCenter | Qt::AlignTop, m_caption);
}
