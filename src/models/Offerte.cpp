#include "models/Offerte.h"

#include "core/JsonExtension.h"
#include "core/OVDateUtils.h"
#include "data/DbExecutor.h"
#include "models/Articoli.h"
#include "models/ArticoloMatch.h"
#include "models/LookupQueries.h"

namespace {
using Field = ArticoloMatch::Field;
constexpr auto nullOnly = ArticoloMatch::Wildcard::NullOnly;
} // namespace

std::optional<Offerte> Offerte::fromJson(const QVariantMap& row) {
    if (row.isEmpty())
        return std::nullopt;
    const JsonExtension json(row);
    Offerte record;
    record.codice = json.toNStr("codice");
    record.codiceArticolo = json.toNStr("codiceArticolo");
    record.dataInizio = json.toDateTime("dataInizio");
    record.dataFine = json.toDateTime("dataFine");
    record.prezzo = json.toDouble("prezzo");
    record.sconto1 = json.toDouble("sconto1");
    record.sconto2 = json.toDouble("sconto2");
    record.sconto3 = json.toDouble("sconto3");
    record.scontoValore = json.toDouble("scontoValore");
    record.qtaPrendi = json.toDouble("qtaPrendi");
    record.qtaPaghi = json.toDouble("qtaPaghi");
    record.gruppoMerc = json.toNStr("gruppoMerc");
    record.sottogruppoMerc = json.toNStr("sottogruppoMerc");
    record.marca = json.toNStr("marca");
    record.fasciaScontoArt = json.toNStr("fasciaScontoArt");
    record.stagione = json.toNStr("stagione");
    record.anno = json.toNInt("anno");
    record.ordine = json.toNInt("ordine");
    return record;
}

QCoro::Task<std::optional<CondizioniPrezzo>> Offerte::findPrezzo(std::optional<OVDateTime> date,
                                                                 Articoli articolo, DbExecutor* executor) {
    // A missing date is bound as NULL, so that no period holds.
    const QVariant day = date ? QVariant(OVDateUtils::toSql(date, true)) : QVariant();
    const SqlFragment sql =
        SqlFragment("SELECT OV.* FROM Offerte OV WHERE OV.dataInizio <= ? AND OV.dataFine >= ? AND ",
                    {day, day}) +
        makeWhereArticolo(ArticoloMatch::of(articolo)) + SqlFragment(" ORDER BY OV.ordine DESC LIMIT 1");
    const auto row = LookupQueries::executor(executor).selectFirst(sql.text(), sql.values());
    const auto offerta = row ? fromJson(*row) : std::nullopt;
    if (!offerta)
        co_return std::nullopt;
    co_return CondizioniPrezzo{offerta->prezzo,       offerta->sconto1,   offerta->sconto2, offerta->sconto3,
                               offerta->scontoValore, offerta->qtaPrendi, offerta->qtaPaghi};
}

SqlFragment Offerte::makeWhereArticolo(const ArticoloMatch& articolo) {
    SqlFragment where = articolo.equalOrWildcard("OV.codiceArticolo", Field::Codice, nullOnly);
    where += SqlFragment(" AND ") + articolo.equalOrWildcard("OV.marca", Field::Marca, nullOnly);
    where += SqlFragment(" AND ") +
             articolo.equalOrWildcard("OV.sottogruppoMerc", Field::SottogruppoMerc, nullOnly);
    where += SqlFragment(" AND ") + articolo.equalOrWildcard("OV.gruppoMerc", Field::GruppoMerc, nullOnly);
    where +=
        SqlFragment(" AND ") + articolo.equalOrWildcard("OV.fasciaScontoArt", Field::FasciaSconto, nullOnly);
    where += SqlFragment(" AND ") + articolo.equalOrWildcard("OV.stagione", Field::Stagione, nullOnly);
    where += SqlFragment(" AND ") + articolo.annoOrAny("OV.anno");
    return where;
}

SqlFragment Offerte::firstCodiceForList() {
    return SqlFragment("(SELECT OV.codice FROM Offerte OV WHERE ") +
           makeWhereArticolo(ArticoloMatch::catalogueColumns()) + SqlFragment(" LIMIT 1)");
}
