#pragma once

#include <QString>
#include <QVariantMap>

class CompanyDbFixture;

// Gives the device an id and writes parameters rows into an open company database; leaves no
// parameters, device-local settings nor show-extra behind when destroyed.
class ParamsFixture {
public:
    explicit ParamsFixture(CompanyDbFixture& db, QString deviceId = QStringLiteral("DEVICE-1"));
    ~ParamsFixture();
    ParamsFixture(const ParamsFixture&) = delete;
    ParamsFixture& operator=(const ParamsFixture&) = delete;

    const QString& deviceId() const { return m_deviceId; }

    // This device's row with the rights given as a JSON text (null for none) and further columns.
    void insertRow(const QString& rights, const QVariantMap& columns = {});
    // The rights text of a JSON object.
    static QString rights(const QVariantMap& object);

private:
    CompanyDbFixture& m_db;
    QString m_deviceId;
};
