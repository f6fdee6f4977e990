#pragma once

#include "data/BaseModel.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class Articoli;

// A code printed on goods and the article it stands for, with the pack quantity one scan counts (table
// Barcodes, keyed by article and code). A prefix row (`isGeV`) matches the first four characters of a
// 16- or 24-digit code, such as the weight labels of scales.
class Barcodes : public BaseModel {
public:
    static Barcodes fromJson(const QVariantMap& map, bool forApi = false, bool forClone = false);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;

    // New unless a row with its article and code is stored.
    bool isNew() const override { return true; }
    QCoro::Task<bool> checkIsNew(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;

    // The row of a scanned text: by the whole text (a 16- or 24-digit code also by a prefix row of its
    // first four digits), then, for a trimmed text longer than four characters, a row of the article with
    // that code. None for a blank text. Runs in `tx`, else on the open company database.
    static QCoro::Task<std::optional<Barcodes>> findByBarcode(QString barcode, DbExecutor* tx = nullptr);
    // The article of the scanned text, priced for now without party or document.
    static QCoro::Task<std::optional<Articoli>> findArticolo(QString barcode);

    QString codiceArticolo = QStringLiteral("");
    QString barcode = QStringLiteral("");
    bool isGeV = false;
    // What one scan of the code counts.
    double qtaConf = 1;
    double prezzoConf = 0;
};
