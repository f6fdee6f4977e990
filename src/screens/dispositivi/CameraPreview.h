#pragma once

#include <QImage>
#include <QWidget>

class QVideoFrame;

// The camera's picture scaled to cover the whole view (what does not fit is cropped), under a
// scanning frame.
class CameraPreview : public QWidget {
    Q_OBJECT
public:
    explicit CameraPreview(QWidget* parent = nullptr);

    void showFrame(const QVideoFrame& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
