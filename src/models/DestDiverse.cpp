/*
 * Reads the delivery destinations of a customer or supplier from the local table and turns the
 * rows into models. Searches by party take their condition from ofParty and run through select,
 * while the lookup by full key queries the table directly. The list provider unpacks the party
 * from its filters and hands over to findModels, so a list shows the same rows as a direct call.
 */
#include "models/DestDiverse.h"

#include "core/DecimalsManager.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/StringUtils.h"
#include "models/ModelRows.h"

namespace {
const QString nomeKey = QStringLiteral("nome");

// The destinations of one party; none matches without kind or code.
SqlFragment ofParty(const QString& flagCF, const QString& cliFor) {
    // A condition that is false for every row keeps the text valid, so callers can still append
    // AND conditions, and it prevents a missing party from listing everybody's destinations.
    if (StringUtils::isEmpty(flagCF) || StringUtils::isEmpty(cliFor))
        return SqlFragment("1=0");
    return SqlFragment(QStringLiteral("A.flagCF = ? AND A.clienteFornitore = ?"), {flagCF, cliFor});
}
} // namespace

DestDiverse DestDiverse::fromJson(const QVariantMap& map, bool forApi, bool forClone) {
    DestDiverse record;
    record.updateFromJson(map, forApi, forClone);
    return record;
}

// The address and contact fields are added by Recapiti; updateFromJson reads them back the same
// way, so the keys of the two must stay in step.
QVariantMap DestDiverse::toMap(bool, bool) const {
    QVariantMap map = {{codiceKey, codice}, {nomeKey, nome}};
    writeRecapiti(map);
    return map;
}

void DestDiverse::updateFromJson(const QVariantMap& map, bool, bool) {
    const JsonExtension json(map);
    codice = json.toStr(codiceKey);
    nome = json.toStr(nomeKey);
    readRecapiti(json);
}

// Both arguments must refer to the table as A, and the condition may not be empty because it
// directly follows WHERE.
QList<DestDiverse> DestDiverse::select(const SqlFragment& where, const QString& orderAndPage) {
    return ModelRows::select<DestDiverse>(SqlFragment("SELECT A.* FROM DestDiverse A WHERE ") + where +
                                          SqlFragment(orderAndPage));
}

QCoro::Task<std::optional<DestDiverse>> DestDiverse::findByFullKey(QString fullKey) {
    const auto db = OVMDatabase::dbEx();
    if (StringUtils::isEmpty(fullKey))
        co_return std::nullopt;
    co_return ModelRows::first<DestDiverse>(
        db->selectFirst(QStringLiteral("SELECT * FROM DestDiverse WHERE fullKey = ?"), {fullKey}));
}

QCoro::Task<QList<DestDiverse>> DestDiverse::findModels(QString flagCF, QString cliFor, QString searchText,
                                                        int limit, int offset) {
    SqlFragment where = ofParty(flagCF, cliFor);
    // The text is trimmed and bound between percent signs, so " rom " searches for "%rom%".
    if (StringUtils::isNotEmpty(searchText))
        where += SqlFragment(" AND A.nome LIKE ?",
                             {QStringLiteral("%") + StringUtils::trim(searchText) + QStringLiteral("%")});
    co_return select(where, QStringLiteral(" ORDER BY A.nome") + buildLimitOffset(limit, offset));
}

QCoro::Task<std::optional<DestDiverse>> DestDiverse::findFavourite(QString flagCF, QString codice) {
    if (StringUtils::isEmpty(flagCF) || StringUtils::isEmpty(codice))
        co_return std::nullopt;
    // The flag is stored as -1 for true. Sorting before the limit of one row makes the choice
    // stable by name.
    const QList<DestDiverse> favourites =
        select(ofParty(flagCF, codice) + SqlFragment(" AND A.isFavourite = -1"),
               QStringLiteral(" ORDER BY A.nome") + buildLimitOffset(1, 0));
    co_return favourites.isEmpty() ? std::nullopt : std::optional<DestDiverse>(favourites.first());
}

QCoro::Task<QList<DestDiverse>> DestDiverse::providerQuery(QString searchText, QVariantMap additiveFilters,
                                                           int limit, int offset) {
    // A filter that is absent reads as an empty string, which ofParty turns into an empty list.
    return findModels(additiveFilters.value(QStringLiteral("flagCF")).toString(),
                      additiveFilters.value(QStringLiteral("cliFor")).toString(), std::move(searchText),
                      limit, offset);
}

std::unique_ptr<ListModelBloc<DestDiverse>> DestDiverse::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<DestDiverse>>(&DestDiverse::providerQuery,
                                                        std::move(additiveFilters));
}

QString DestDiverse::formattedIndirizzo(bool doppiaRiga) const {
    return DecimalsManager::fmtIndirizzo(indirizzo, cap, comune, provincia, doppiaRiga);
}
