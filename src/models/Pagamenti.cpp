/*
 * Looks up payment terms, orders them for the selection list and tells what a payment entails,
 * such as a bank, an automatic deposit or a tender number. The favourite flag and the tender are
 * worked out from the device's parameters, not from the payment's own row, and turn to false and 0
 * while none are loaded.
 */
#include "models/Pagamenti.h"

#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "data/Params.h"

#include <algorithm>
#include <array>

namespace {
const QString primaRataKey = QStringLiteral("primaRata");
const QString speseKey = QStringLiteral("spese");
const QString isFavouriteKey = QStringLiteral("isFavourite");
} // namespace

QCoro::Task<bool> Pagamenti::readRequireBanca(QString codice, DbExecutor* db) {
    const auto pagamento = co_await findByCodice(std::move(codice), db);
    co_return pagamento && pagamento->requireBanca();
}

QCoro::Task<QList<Pagamenti>> Pagamenti::findModels(QString searchText, int limit, int offset) {
    QList<Pagamenti> pagamenti = co_await LookupModel::findModels(std::move(searchText), limit, offset);
    const auto params = Params::current();
    for (Pagamenti& pagamento : pagamenti)
        pagamento.isFavourite = params && params->pagamentoIsFavourite(pagamento.codice);
    // Only the rows just fetched are sorted, so with a limit the favourites come first within that
    // page, not within the whole table.
    std::stable_sort(pagamenti.begin(), pagamenti.end(), [](const Pagamenti& a, const Pagamenti& b) {
        if (a.isFavourite != b.isFavourite)
            return a.isFavourite;
        return StringUtils::compareSort(a.descrizione, b.descrizione) < 0;
    });
    co_return pagamenti;
}

std::unique_ptr<ListModelBloc<Pagamenti>> Pagamenti::createProvider(QVariantMap additiveFilters) {
    return LookupModel::createProvider(std::move(additiveFilters), true);
}

// The comparison is exact, so a type in lower case or with blanks does not count.
bool Pagamenti::requireBanca() const {
    return QStringList({"RB", "TR", "RI", "BO"}).contains(tipo);
}

bool Pagamenti::autoAcconto() const {
    return tipo == QLatin1String("CO");
}

qint64 Pagamenti::tender() const {
    const auto params = Params::current();
    if (!params || StringUtils::isEmpty(codice))
        return 0;
    if (const auto cassa = params->numeroCassaDaPagamento(codice)) {
        const std::array<qint64, 6> tenders = {params->tender1, params->tender2, params->tender3,
                                               params->tender4, params->tender5, params->tender6};
        // Registers are numbered from 1 and the array from 0: register 3 reads index 2, which is
        // tender3. A number outside 1 to 6 makes `at` throw instead of reading past the array.
        return tenders.at(std::size_t(*cassa - 1));
    }
    if (codice == params->sospesiPagamento)
        return params->tenderSospesi;
    return 0;
}

QCoro::Task<QList<PagamentiRate>> Pagamenti::rate(DbExecutor& db) const {
    return PagamentiRate::findRate(codice, db);
}

QVariantMap Pagamenti::toMap(bool forApi, bool forClone) const {
    QVariantMap map = BaseModelSimple::toMap(forApi, forClone);
    map.insert(tipoKey, tipo);
    map.insert(primaRataKey, primaRata);
    map.insert(speseKey, spese);
    // The flag is computed by findModels, so it travels only in clones and stays out of the other
    // maps.
    if (forClone)
        map.insert(isFavouriteKey, isFavourite);
    return map;
}

void Pagamenti::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    BaseModelSimple::updateFromJson(map, forApi, forClone);
    const JsonExtension json(map);
    // An empty type becomes "CO", which also makes autoAcconto true for that payment.
    tipo = StringUtils::ifEmpty(json.toStr(tipoKey), QStringLiteral("CO"));
    primaRata = StringUtils::ifEmpty(json.toStr(primaRataKey), QStringLiteral("N"));
    spese = json.toDouble(speseKey);
    if (forClone)
        isFavourite = json.toBool(isFavouriteKey);
}
