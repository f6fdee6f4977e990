/*
 * Loads an animation from the resources once and renders single frames of it into images as they
 * are needed. Showing the widget starts a timer at the animation's frame rate, each tick advances
 * m_frame and asks for a repaint, and hiding stops it. If loading fails, a warning is logged, the
 * size hint is empty, and the widget neither plays nor paints.
 */
#include "widgets/LottieAnimationWidget.h"

#include <QFile>
#include <QPainter>
#include <QTimerEvent>
#include <rlottie.h>

LottieAnimationWidget::LottieAnimationWidget(const QString& name, QWidget* parent)
    : QWidget(parent), m_name(name) {
    QFile file(assetPath(name));
    if (file.open(QIODevice::ReadOnly))
        m_animation = rlottie::Animation::loadFromData(file.readAll().toStdString(), name.toStdString());
    if (!m_animation)
        qWarning("Animation %s could not be loaded", qPrintable(name));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Defined here because the header only declares rlottie::Animation, and unique_ptr needs the
// complete type to delete it.
LottieAnimationWidget::~LottieAnimationWidget() = default;

QString LottieAnimationWidget::assetPath(const QString& name) {
    return QStringLiteral(":/assets/animations/") + name;
}

QImage LottieAnimationWidget::renderFrame(int frame, const QSize& size) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared even when nothing is rendered.
    image.fill(Qt::transparent);
    if (!m_animation || size.isEmpty())
        return image;
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(image.bits()), size_t(size.width()),
                             size_t(size.height()), size_t(image.bytesPerLine()));
    m_animation->renderSync(size_t(frame), surface);
    return image;
}

QSize LottieAnimationWidget::sizeHint() const {
    if (!m_animation)
        return {};
    size_t width = 0;
    size_t height = 0;
    m_animation->size(width, height);
    return QSize(int(width), int(height));
}

void LottieAnimationWidget::paintEvent(QPaintEvent*) {
    // Scaled down to the space it is given, never up, keeping its proportions.
    const QSize size = sizeHint().scaled(sizeHint().boundedTo(this->size()), Qt::KeepAspectRatio);
    if (size.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // Rendered in device pixels to stay sharp: at a ratio of 2, a 200x150 picture is rendered at
    // 400x300 and still drawn at 200x150.
    QImage frame = renderFrame(m_frame, size * ratio);
    frame.setDevicePixelRatio(ratio);
    QPainter p(this);
    p.drawImage(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), frame);
}

void LottieAnimationWidget::showEvent(QShowEvent*) {
    // The interval is cut to whole milliseconds, 33 for 30 frames a second. The rate check avoids
    // a division by zero.
    if (m_animation && m_animation->frameRate() > 0)
        m_timer.start(int(1000 / m_animation->frameRate()), this);
}

void LottieAnimationWidget::hideEvent(QHideEvent*) {
    // m_frame is kept, so the animation goes on from the same frame when shown again.
    m_timer.stop();
}

void LottieAnimationWidget::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId())
        return;
    // The timer starts only with a loaded animation, so m_animation is not null here.
    const int frames = int(m_animation->totalFrame());
    // With 60 frames, frame 59 is followed by 0.
    m_frame = frames > 0 ? (m_frame + 1) % frames : 0;
    update();
}
