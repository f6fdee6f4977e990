#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <optional>

// The version of a picture that the file kept on the device holds, per size: "N" normal, "S" small.
// Only this device writes the table.
class ImagesCache {
public:
    static inline const QString normalSize = QStringLiteral("N");
    static inline const QString smallSize = QStringLiteral("S");

    static ImagesCache fromJson(const QVariantMap& row);

    // Records the version of the picture's file of that size, replacing the one recorded before.
    static QCoro::Task<> store(qint64 id, QString rv, QString imageType = normalSize);
    static QCoro::Task<std::optional<ImagesCache>> findById(qint64 id, QString imageType);
    // None when no file of that size has been recorded.
    static QCoro::Task<std::optional<QString>> readRowVersion(qint64 id, QString imageType);

    QString rv;
};
