#pragma once

#include "models/Images.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <memory>

class ImagesCacheManager;

// Brings the device's copy of every article picture up to date in one pass: each picture that is
// missing or outdated is fetched in both sizes, one after the other, and stored with its version.
class ImagesDownloader : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The pass: gives the number of pictures attempted, failed ones included. A picture that fails is
    // counted and skipped; a failure before the first picture (no image cache, no company database)
    // reaches the caller. Runs once per downloader.
    QCoro::Task<int> run();
    // Ends the pass once the picture being fetched is done.
    void stop() { m_stopped = true; }

    static QString progressMessage(int n, int total, int errors);

Q_SIGNALS:
    void progress(const QString& message);

private:
    // Whether both sizes of the picture were fetched and stored without a failure.
    static QCoro::Task<bool> download(std::shared_ptr<ImagesCacheManager> cache, Images image);
    static QCoro::Task<> downloadSize(std::shared_ptr<ImagesCacheManager> cache, Images image, bool small);

    bool m_stopped = false;
};
