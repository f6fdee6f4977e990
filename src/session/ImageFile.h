#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// A picture's file on the device as the image cache hands it out: kept files never expire.
struct ImageFile {
    QString path;
    QDateTime validTill = QDateTime(QDate(2051, 1, 1), QTime(0, 0), Qt::LocalTime);

    bool operator==(const ImageFile& other) const = default;
};
