#pragma once

#include "session/ImageFile.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <exception>
#include <memory>
#include <optional>

// The outcome of one attempt to bring a picture's file to the device, delivered once and shared by
// every request for the picture that waits on it.
class PendingImage : public QObject {
    Q_OBJECT
public:
    bool isDelivered() const { return m_delivered; }
    // The file, or none when the picture cannot be had.
    void deliver(std::optional<ImageFile> file);
    void fail(std::exception_ptr error);

    // Waits for the outcome; a failure is rethrown.
    static QCoro::Task<std::optional<ImageFile>> outcome(std::shared_ptr<PendingImage> pending);

Q_SIGNALS:
    void delivered();

private:
    bool m_delivered = false;
    std::optional<ImageFile> m_file;
    std::exception_ptr m_error;
};
