/*
 * Keeps the latest video frame as an image and schedules a repaint for it. Painting goes from back
 * to front: black, picture, scanning frame; until a valid picture arrives, the frame stands on
 * black.
 */
#include "screens/dispositivi/CameraPreview.h"

#include "widgets/AppColors.h"

#include <QPainter>
#include <QVideoFrame>

namespace {
constexpr double frameWidthRatio = 0.7;
constexpr double frameHeightRatio = 0.4;
constexpr int frameLine = 3;
} // namespace

CameraPreview::CameraPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cameraPreview"));
}

void CameraPreview::showFrame(const QVideoFrame& frame) {
    m_picture = frame.toImage();
    update();
}

void CameraPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_picture.isNull()) {
        // A 640x480 picture in a 300x600 view grows to 800x600 and starts at x = (300 - 800) / 2 =
        // -250, so 250 px are cropped on either side.
        const QSize covered = m_picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - covered.width()) / 2, (height() - covered.height()) / 2),
                           covered);
        painter.drawImage(target, m_picture);
    }
    const QSize frameSize(int(width() * frameWidthRatio), int(height() * frameHeightRatio));
    QRect scanFrame(QPoint(), frameSize);
    scanFrame.moveCenter(rect().center());
    painter.setPen(QPen(AppColors::accent, frameLine));
    painter.drawRect(scanFrame);
}
