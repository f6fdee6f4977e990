/*
 * Feeds camera frames one at a time to a decoder on a worker thread and reports the codes found.
 * The busy flag is set when a frame is handed over and cleared when its result is back, so at most
 * one decode runs.
 */
#include "devices/CameraBarcodeReader.h"

#include "devices/BarcodeFrameDecoder.h"

#include <QCamera>
#include <QtConcurrent/QtConcurrentRun>

CameraBarcodeReader::CameraBarcodeReader(const QCameraDevice& device, QObject* parent) : QObject(parent) {
    if (!device.isNull()) {
        m_camera = std::make_unique<QCamera>(device);
        m_session.setCamera(m_camera.get());
        m_session.setVideoSink(&m_sink);
    }
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, &CameraBarcodeReader::read);
    connect(&m_reading, &QFutureWatcher<QStringList>::finished, this, [this] {
        m_busy = false;
        const QStringList codes = m_reading.result();
        // A decode begun before stop can finish after it; its result is discarded here.
        if (!m_stopped && !codes.isEmpty())
            Q_EMIT captured(codes);
    });
}

CameraBarcodeReader::~CameraBarcodeReader() {
    // Stopping first keeps further frames from starting a decode, so the wait below covers the
    // last one.
    stop();
    m_reading.waitForFinished();
}

void CameraBarcodeReader::start() {
    if (m_camera)
        m_camera->start();
}

void CameraBarcodeReader::stop() {
    // The flag is never cleared, so one reader serves a single run.
    m_stopped = true;
    if (m_camera)
        m_camera->stop();
}

void CameraBarcodeReader::read(const QVideoFrame& frame) {
    // Frames that arrive while one is read are dropped: the camera soon sends another.
    if (m_stopped || m_busy || !frame.isValid())
        return;
    m_busy = true;
    m_reading.setFuture(QtConcurrent::run([frame] { return BarcodeFrameDecoder::decode(frame); }));
}
