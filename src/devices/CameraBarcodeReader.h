#pragma once

#include <QCameraDevice>
#include <QFutureWatcher>
#include <QMediaCaptureSession>
#include <QObject>
#include <QStringList>
#include <QVideoSink>
#include <memory>

class QCamera;

// Reads barcodes from a camera: each frame that arrives while no other is being read is decoded on a
// worker, and every frame that shows at least one code is reported. Without a camera device nothing
// is captured, but frames handed to the sink are read all the same.
class CameraBarcodeReader : public QObject {
    Q_OBJECT
public:
    explicit CameraBarcodeReader(const QCameraDevice& device, QObject* parent = nullptr);
    ~CameraBarcodeReader() override;

    bool hasCamera() const { return m_camera != nullptr; }
    // Where the frames arrive; a preview may follow it too.
    QVideoSink* videoSink() { return &m_sink; }

    void start();
    // Stops the camera and reports nothing more.
    void stop();

Q_SIGNALS:
    // The texts of the codes of one frame, never empty.
    void captured(const QStringList& codes);

private:
    void read(const QVideoFrame& frame);

    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    QFutureWatcher<QStringList> m_reading;
    bool m_stopped = false;
    bool m_busy = false;
};
