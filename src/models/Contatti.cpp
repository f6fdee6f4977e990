/*
 * Stores the address-book contacts, lists them by name and records their position. Rows and maps
 * pass through updateFromJson() and toMap(), and the insert and update both write the whole map. A
 * new position goes to the server first and reaches the local record only after the server has
 * accepted it.
 */
#include "models/Contatti.h"

#include "api/OrvanePlusApi.h"
#include "core/BoolUtils.h"
#include "core/DecimalsManager.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/StringUtils.h"
#include "core/ViewContext.h"
#include "data/DbExecutor.h"
#include "models/ModelRows.h"

namespace {
const QString contattiTable = QStringLiteral("Contatti");
// The table spells the name columns in lower case; SQLite matches column names without regard to case.
const QString ragSocialeReadKey = QStringLiteral("ragsociale");
const QString ragSociale2ReadKey = QStringLiteral("ragsociale2");
const QString ragSocialeKey = QStringLiteral("ragSociale");
const QString ragSociale2Key = QStringLiteral("ragSociale2");
const QString deletedKey = QStringLiteral("deleted");
const QString enabledKey = QStringLiteral("enabled");
const QString faxKey = QStringLiteral("fax");
const QString sitoWebKey = QStringLiteral("sitoWeb");
const QString geoLatitudeKey = QStringLiteral("geoLatitude");
const QString geoLongitudeKey = QStringLiteral("geoLongitude");

// The lower-case spelling of a row, else the spelling toMap writes, so that a written map reads back.
QString readName(const JsonExtension& json, const QVariantMap& map, const QString& readKey,
                 const QString& writtenKey) {
    // The choice depends on the key being present, not on its value: a lower-case entry holding
    // NULL still wins over the mixed-case one.
    return json.toNStr(map.contains(readKey) ? readKey : writtenKey);
}
} // namespace

Contatti Contatti::fromJson(const QVariantMap& map, bool forApi, bool forClone) {
    Contatti record;
    record.updateFromJson(map, forApi, forClone);
    return record;
}

QVariantMap Contatti::toMap(bool, bool) const {
    QVariantMap map = {{codiceKey, codice},
                       {ragSocialeKey, ragSociale},
                       {ragSociale2Key, ragSociale2},
                       {deletedKey, BoolUtils::encode(deleted)},
                       {enabledKey, BoolUtils::encode(enabled)},
                       {faxKey, fax},
                       {sitoWebKey, sitoWeb},
                       {geoLatitudeKey, geoLatitude},
                       {geoLongitudeKey, geoLongitude}};
    // Adds the remaining contact fields to the same map, so insert and update store them too;
    // readRecapiti() is its counterpart when reading.
    writeRecapiti(map);
    return map;
}

void Contatti::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    const JsonExtension json(map);
    codice = json.toStr(codiceKey);
    ragSociale = readName(json, map, ragSocialeReadKey, ragSocialeKey);
    ragSociale2 = readName(json, map, ragSociale2ReadKey, ragSociale2Key);
    deleted = BoolUtils::decode(map.value(deletedKey), 0, forApi, forClone);
    // The defaults differ: a map without these keys gives a contact that is enabled (-1 is true)
    // and not deleted (0).
    enabled = BoolUtils::decode(map.value(enabledKey), -1, forApi, forClone);
    readRecapiti(json);
    fax = json.toNStr(faxKey);
    sitoWeb = json.toNStr(sitoWebKey);
    // A missing coordinate must not become 0, because haveValidGeo() accepts 0 as a real position.
    geoLatitude = json.toDouble(geoLatitudeKey, noGeo);
    geoLongitude = json.toDouble(geoLongitudeKey, noGeo);
}

QCoro::Task<std::optional<qint64>> Contatti::dbInsert(DbExecutor& db) {
    co_return db.insertRow(contattiTable, toMap());
}

QCoro::Task<std::optional<qint64>> Contatti::dbUpdate(DbExecutor& db) {
    // The row is found by the code now in memory, so changing codice before an update would
    // address another row.
    co_return db.updateRows(contattiTable, toMap(), QStringLiteral("codice = ?"), {codice});
}

QCoro::Task<QList<Contatti>> Contatti::findModels(QString searchText, int limit, int offset) {
    SqlFragment sql("SELECT A.* FROM Contatti A");
    // A match in either name column is enough; empty text drops the condition and lists every
    // contact.
    if (StringUtils::isNotEmpty(searchText))
        sql += SqlFragment(" WHERE (") +
               StringUtils::conOR(StringUtils::toSqlWhere(QStringLiteral("A.ragSociale"), searchText),
                                  StringUtils::toSqlWhere(QStringLiteral("A.ragSociale2"), searchText)) +
               SqlFragment(")");
    sql += SqlFragment(" ORDER BY A.ragsociale" + buildLimitOffset(limit, offset));
    co_return ModelRows::select<Contatti>(sql);
}

QCoro::Task<QList<Contatti>> Contatti::providerQuery(QString searchText, QVariantMap, int limit, int offset) {
    return findModels(std::move(searchText), limit, offset);
}

std::unique_ptr<ListModelBloc<Contatti>> Contatti::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<Contatti>>(&Contatti::providerQuery, std::move(additiveFilters));
}

// The contact is taken by value, so it stays valid while the coroutine waits and the caller's own
// object keeps its old position. The context is a reference and must outlive the call.
QCoro::Task<std::optional<Contatti>> Contatti::updateGeo(ViewContext& context, Contatti contatto,
                                                         double latitude, double longitude) {
    const ApiCommandResult result = co_await OrvanePlusApi::execute(
        context, OrvanePlusApi::rubricaUpdateGeo(contatto.codice, latitude, longitude));
    // When the server refuses, nothing is changed or saved here and the caller gets no contact.
    if (!result.result)
        co_return std::nullopt;
    contatto.geoLatitude = latitude;
    contatto.geoLongitude = longitude;
    // The save is awaited before the message, so an exception from it skips the confirmation.
    co_await contatto.save();
    context.toast(QStringLiteral("Posizione aggiornata correttamente"));
    // Callers must go on with this returned copy to see the new coordinates.
    co_return contatto;
}

QString Contatti::formattedIndirizzo(bool forGeo) const {
    return DecimalsManager::fmtIndirizzo(indirizzo, cap, comune, provincia, false, forGeo);
}

bool Contatti::haveValidGeo() const {
    // The limits are included: latitude 90 with longitude -180 is valid, while 999 fails. Both
    // coordinates must be in range, so one set without the other is not enough.
    return geoLatitude >= -90 && geoLatitude <= 90 && geoLongitude >= -180 && geoLongitude <= 180;
}
