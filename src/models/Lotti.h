#pragma once

#include "core/OVDateTime.h"
#include "core/ViewContext.h"
#include "data/BaseModel.h"
#include "data/ListModelBloc.h"
#include "models/Articoli.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// A lot or serial number of an article with its stock. Lots come with the server's data and are only read.
class Lotti : public BaseModel {
public:
    // The code of the entry that stands for "no lot" in a lot choice.
    static inline const QString emptyLottoCodice = QStringLiteral("@@@EMPTY_LOTTO@@@");

    static Lotti fromJson(const QVariantMap& map, bool forApi = false, bool forClone = false);
    // The "no lot" entry of the article, with no stock.
    static Lotti emptyLotto(const QString& articolo);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return false; }

    // The first lot with that code, of that article when one is given.
    static QCoro::Task<std::optional<Lotti>> findByCodice(QString codice, QString articolo = QString());
    // The article of the first lot with that code, priced for now without price list or party.
    static QCoro::Task<std::optional<Articoli>> findArticolo(QString codice);
    // The lot an article takes automatically: the oldest load in stock, then the earliest expiry, then the
    // lowest code; lots without code or stock never.
    static QCoro::Task<std::optional<Lotti>> findAutoLotto(QString articolo);
    // A page of the lots of the filter "articolo" whose code holds every word of the search text, by code.
    // With the filter "addEmptyLotto" only lots with a code, after the "no lot" entry that opens the list.
    static QCoro::Task<QList<Lotti>> findModels(QString searchText, QVariantMap filters, int limit,
                                                int offset);
    static std::unique_ptr<ListModelBloc<Lotti>> createProvider(QVariantMap additiveFilters = {});
    // The lot picked from the article's lots, the "no lot" entry first; none when the sheet was dismissed.
    static QCoro::Task<std::optional<Lotti>> showSelect(ViewContext& context, QString articolo);

    // The total stock while the show-extra switch is on, the fiscal stock otherwise.
    double esistenzaShow() const;
    // esistenzaShow with the quantity decimals, trailing zero decimals dropped.
    QString formattedEsistenza() const;
    bool isEmptyLotto() const { return codice == emptyLottoCodice; }
    // "<Nessun lotto>" for the "no lot" entry; else the code and, with an expiry, " - Scad: " and its date.
    QString toString() const;

    QString articolo = QStringLiteral("");
    QString codice = QStringLiteral("");
    std::optional<OVDateTime> scadenza;
    // Stock including off-the-books movements.
    double esistenza = 0;
    double esistenzaFisc = 0;
};
