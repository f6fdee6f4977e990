#pragma once

#include "models/LookupModel.h"

// A document type that the device may create. The device counts how often each type is chosen
// (table TipiDocUsed) to offer the most used first.
class TipiDoc : public LookupModel<TipiDoc> {
public:
    static constexpr const char* table = "TipiDoc";

    // None for a blank code, without reading anything; read in the executor when given.
    static QCoro::Task<std::optional<TipiDoc>> findByCodice(QString codice, DbExecutor* db = nullptr) {
        return findByCodiceNotEmpty(std::move(codice), db);
    }
    // The enabled types, most chosen first, then by description; none without loaded parameters.
    // Filters: "flagCF", the party kind of the type's warehouse reason (when not blank); "flagExtra", the
    // stored value the type's flag must have (when present).
    static QCoro::Task<QList<TipiDoc>> findModels(QVariantMap filters = {});
    // Counts one more choice of the type; false for a blank code.
    static QCoro::Task<bool> incrementUsed(QString codice);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;

    // Numbering class, two characters: two blanks when the type is not numbered automatically.
    QString keyProg = QStringLiteral("  ");
    // Prices include VAT.
    bool flagLordo = false;
    // VAT code imposed on the documents of the type.
    QString codiceIVA;
    // Warehouse reason; its party kind decides the party of the document.
    QString causaleMag;
    // Off-the-books type.
    bool flagExtra = false;
    bool flagTrasporto = false;
    // Posts to the cash book.
    bool flagPrimanota = false;
};
