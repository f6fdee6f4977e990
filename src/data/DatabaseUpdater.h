#pragma once

#include "data/DatabaseMerge.h"

#include <QCoro/QCoroTask>
#include <QString>

// Brings the company's master data from the ERP server: downloads the compressed database, merges it
// into the open company database and cleans up.
class DatabaseUpdater {
public:
    // Attaches the downloaded (decompressed) file as "tempDb" and merges it in one transaction whose
    // statements run on a worker, so the interface keeps painting while other database work waits.
    // Detaches again in every outcome; a failure rolls everything back and reaches the caller.
    static QCoro::Task<> mergeDownloadedFile(QString fileName, DatabaseMerge::Mode mode);
};
