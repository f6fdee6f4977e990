#pragma once

#include "core/OVDateTime.h"
#include "data/BaseModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class VerificheDocDetail;
class ViewContext;

// A lot or serial number expected or found under a verification line (table VerificheDocLotti, keyed by
// `guid`). A lot with expected quantity 0 was found but not expected.
class VerificheDocLotti : public BaseModel {
public:
    // Not new.
    static VerificheDocLotti fromJson(const QVariantMap& map, bool forApi = false, bool forClone = false);
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    // `guid` only when the map has the key (null reads as "").
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return m_isNew; }
    void setIsNew(bool value) { m_isNew = value; }
    void copyFrom(const VerificheDocLotti& other);

    QCoro::Task<bool> beforeSave(bool isNew, DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;
    QCoro::Task<> afterSave(DbExecutor& db) override;
    QCoro::Task<qint64> dbDelete(DbExecutor& db) override;

    // The lots of one line, by code, on the open company database.
    static QCoro::Task<QList<VerificheDocLotti>> findModels(QString guidDetail);
    // The lots of every line of the verification, by code; in the executor, else the open company database.
    static QCoro::Task<QList<VerificheDocLotti>> findModelsByVerifica(QString guidVer,
                                                                      DbExecutor* executor = nullptr);
    // Whether some lot of the line was counted differently from what was expected.
    static QCoro::Task<bool> checkDifferenzaLotti(QString guidDetail);
    // Whether the line's lot with that code has a counted quantity.
    static QCoro::Task<bool> isCounted(QString guidDetail, QString lottoSeriale);
    // {"quantita": expected sum, "qtaRilevata": counted sum} of the line's lots; 0 and 0 without lots.
    static QCoro::Task<QVariantMap> totalsDetail(QString guidDetail);
    // Deletes the line's lots in a transaction of its own; gives how many went (0 for a blank guid).
    static QCoro::Task<qint64> deleteFromDetail(QString guidDetail);
    // Forgets what was counted under the line, in one transaction: the lots found but not expected go,
    // the expected ones stay with nothing counted.
    static QCoro::Task<> clearRilevati(QString guidDetail);

    // Counts one more unit of the lot with that code under the line, making the lot when the line has
    // none with it, and saves it. A blank code does nothing.
    static QCoro::Task<> addLottoAutomatico(const VerificheDocDetail& line, QString codice,
                                            std::optional<OVDateTime> scadenza,
                                            ViewContext* context = nullptr);
    // Adds the first serial (upper case) and its successors to the line, `count` in all or until there is
    // no successor; 0 for a blank first serial, else 1.
    static QCoro::Task<int> generateSerialiTarvesi(const VerificheDocDetail& line, QString first, int count,
                                                   ViewContext* context = nullptr);
    // The serial that follows: the part after the first "$" counts up in base 36, keeping its length;
    // "" when there is none.
    static QString nextSerialeTarvesi(const QString& seriale);

    // The counted quantity: 0 counts as 1, and a serial ("S") counts 1 whatever is given (with a toast
    // when that changes the quantity); rounded to the quantity decimals; saved when asked.
    QCoro::Task<> changeQtaRilevata(QString lottoTipo, double quantita, bool saveToDb = false,
                                    ViewContext* context = nullptr);
    // Sets the expiry and saves the lot in a transaction of its own.
    QCoro::Task<> changeScadenza(std::optional<OVDateTime> value);
    bool isExtraVerifica() const { return quantita == 0; }
    void generateGUID();

    QString guid = QStringLiteral("");
    QString guidDetail = QStringLiteral("");
    QString lottoSeriale = QStringLiteral("");
    std::optional<OVDateTime> scadenza;
    double quantita = 0;
    double qtaRilevata = 0;

private:
    bool m_isNew = false;
};
