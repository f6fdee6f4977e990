/*
 * Puts the device id into the shared globals, writes rows under that same id, and on destruction
 * closes the parameters and resets the globals, so that state does not reach the next test.
 */
#include "support/ParamsFixture.h"

#include "core/Globals.h"
#include "data/Params.h"
#include "support/CompanyDbFixture.h"

#include <QJsonDocument>
#include <QJsonObject>

ParamsFixture::ParamsFixture(CompanyDbFixture& db, QString deviceId)
    : m_db(db), m_deviceId(std::move(deviceId)) {
    // Taken from the member, as the parameter has been moved from.
    globals().deviceId = m_deviceId;
}

ParamsFixture::~ParamsFixture() {
    Params::close();
    globals().resetForTests();
}

void ParamsFixture::insertRow(const QString& rights, const QVariantMap& columns) {
    QVariantMap row = columns;
    // Inserted after the copy, so these two replace entries of the same name in `columns`.
    row.insert(QStringLiteral("uniqueId"), m_deviceId);
    row.insert(QStringLiteral("permissions"), rights);
    m_db.insert(QStringLiteral("Params"), row);
}

QString ParamsFixture::rights(const QVariantMap& object) {
    return QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(object)).toJson(QJsonDocument::Compact));
}
