#pragma once

#include "core/OVDateTime.h"
#include "data/BaseModel.h"
#include "data/ListModelBloc.h"
#include "models/Articoli.h"
#include "models/VerificheDocDetailStato.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// A line of a goods verification (table VerificheDocDetail, keyed by `guid`): an article or code with the
// quantity expected and the quantity counted. Read through the line query it also carries the article's
// description, codes, lot type and storage position.
class VerificheDocDetail : public BaseModel {
public:
    explicit VerificheDocDetail(QString guidVer = QString(), QString articolo = QString(),
                                QString barcode = QString(), bool isNew = false);

    // A stored line (not new).
    static VerificheDocDetail fromJson(const QVariantMap& map, bool forApi = false, bool forClone = false);
    // The joined and scan fields are never written.
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return m_isNew; }
    void setIsNew(bool value) { m_isNew = value; }

    static QString statoValue(VerificheDocDetailStato stato);
    // Any other letter reads as NON_VERIFICATO.
    static VerificheDocDetailStato statoIndex(const QString& letter);
    // "VerificheDocDetailStato." and the name.
    static QString statoText(VerificheDocDetailStato stato);

    QCoro::Task<bool> beforeSave(bool isNew, DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;
    QCoro::Task<> afterSave(DbExecutor& db) override;
    QCoro::Task<qint64> dbDelete(DbExecutor& db) override;

    // The lines of the verification by state, position (when the parameters sort by it) and description,
    // narrowed by the search text; in `tx`, else on the open company database.
    static QCoro::Task<QList<VerificheDocDetail>> findModels(QString guidVer, QString searchText,
                                                             int limit = -1, int offset = -1,
                                                             DbExecutor* tx = nullptr);
    // The first line of the verification with that code (or article), or none.
    static QCoro::Task<std::optional<VerificheDocDetail>> findByBarcode(QString guidVer, QString barcode);
    static QCoro::Task<std::optional<VerificheDocDetail>> findByArticolo(QString guidVer, QString articolo);
    // All the lines of the verification named by the filter "verificheDoc", at once.
    static std::unique_ptr<ListModelBloc<VerificheDocDetail>> createProvider(QVariantMap additiveFilters);
    // Sorts the loaded lines again as the query does, after one of them changed.
    static void reorder(ListModelBloc<VerificheDocDetail>& bloc);
    static bool listOrder(const VerificheDocDetail& a, const VerificheDocDetail& b);

    // Lots are managed, the line has an article and its article has lots or serials.
    bool canUseLotti() const;
    bool tipoLottoIsSeriale() const;
    bool existArticolo() const;
    QCoro::Task<std::optional<Articoli>> articoloModel() const;
    // The counted quantity rounded to the quantity decimals, then the state again; nothing is saved.
    QCoro::Task<> changeQtaRilevata(double value);
    // An EXTRA line keeps its state; else VERIFICATO when counted equals expected (DIFFERENZA_LOTTI when a
    // lot differs), NON_VERIFICATO when counted 0, PARZIALE otherwise.
    QCoro::Task<> recalcTotals();
    // Counted 0 and NON_RILEVATO, saved in a transaction of its own, then announced.
    QCoro::Task<std::optional<qint64>> nonRilevato();
    void notifyChanged() const;

    QString toString() const;
    QString formattedQuantita() const;
    QString formattedQtaRilevata() const;

    QString guid = QStringLiteral("");
    QString guidVer;
    // None when the line has no article or code.
    QString articolo;
    QString barcode;
    double quantita = 0;
    double qtaRilevata = 0;
    bool isConfezione = false;
    QString note = QStringLiteral("");
    VerificheDocDetailStato stato = VerificheDocDetailStato::NON_VERIFICATO;

    // Joined, never written.
    QString articoloDescr = QStringLiteral("");
    QString articoloCodStrutturato = QStringLiteral("");
    QString articoloBarcode = QStringLiteral("");
    // "N" none, "S" serial numbers, other values lots.
    QString articoloLottoTipo = QStringLiteral("N");
    QString posizioneArtDescrizione = QStringLiteral("");

    // The lot code recognised in the last scan of the line, while lots are in use for it.
    bool lottoScanned = false;
    QString lottoScannedCodice = QStringLiteral("");
    std::optional<OVDateTime> lottoScannedScadenza;
    // The scan that returned the line made it: leaving its editor without confirming removes it again.
    bool createdByScan = false;

private:
    static QCoro::Task<std::optional<VerificheDocDetail>> findFirstBy(QString column, QString guidVer,
                                                                      QString value);
    static QCoro::Task<QList<VerificheDocDetail>> providerQuery(QString searchText, QVariantMap filters,
                                                                int limit, int offset);

    bool m_isNew = false;
};
