#pragma once

#include "core/OVDateTime.h"
#include "data/BaseModel.h"
#include "data/ListModelBloc.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ViewContext;

// An open item of a customer or supplier: an instalment, deposit or write-off of a document, or a row
// recording how much of an item a cash-in or payment settled. Keyed by local + serialeScad + numeroScad;
// every save or delete rebuilds the party's balances in the same transaction.
class Scadenze : public BaseModel {
public:
    // Kinds of row (`tipo`).
    static inline const QString tipoRata = QStringLiteral("S");
    static inline const QString tipoAltra = QStringLiteral("D");
    static inline const QString tipoSaldo = QStringLiteral("P");
    static inline const QString tipoSaldoDDT = QStringLiteral("I");
    static inline const QString tipoAcconto = QStringLiteral("A");
    static inline const QString tipoAbbuono = QStringLiteral("B");

    Scadenze() = default;
    Scadenze(bool local, QString serialeScad, qint64 numeroScad, QString clienteFornitore, QString flagCF,
             bool flagExtra, QString tipo);

    static Scadenze fromJson(const QVariantMap& row);
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    // Rows are written by key: dbInsert rewrites a row that already has the key.
    bool isNew() const override { return true; }

    // A cash-in id or document id as the ten-character serial of the rows made from it.
    static QString serialOf(qint64 id);

    static QCoro::Task<std::optional<Scadenze>> findByKey(bool local, QString serialeScad, qint64 numeroScad,
                                                          DbExecutor& db);
    // Filter keys: "incassoPagamento" (a cash-in id: its settlement rows, other keys ignored), "flagCF",
    // "cliFor" (with flagCF), "destDiversa" (a DestDiverse, with both), "flagExtra_N" and "flagExtra_E".
    // Nothing without loaded server parameters.
    static QCoro::Task<QList<Scadenze>> findModels(QVariantMap filters, int limit = -1, int offset = -1);
    // Fetches every row at once; the search text is not used.
    static std::unique_ptr<ListModelBloc<Scadenze>> createProvider(QVariantMap additiveFilters = {});

    // Regenerates the local rows of the stored document with that id: deposit and write-off pairs and
    // the instalments of its payment terms, for a confirmed document whose type posts to the cash book.
    static QCoro::Task<> createFromDoc(qint64 idDoc, DbExecutor& db);
    // Every row generated from the document, local or not.
    static QCoro::Task<> deleteFromDoc(std::optional<qint64> idDoc, DbExecutor& db);

    // Deletes the rows that match the condition one by one through the delete pipeline, so that every
    // party touched gets its balances rebuilt.
    static QCoro::Task<> removeRows(QString where, QVariantList values, DbExecutor& db);

    // Prints the statement of the filters' rows on the device's printer; nothing without a printer that
    // makes statements.
    static QCoro::Task<> printEstrattoConto(ViewContext& context, QVariantMap filters);

    // dataDoc without its time.
    std::optional<OVDateTime> giornoDoc() const;
    // A row of what a cash-in or payment settled on an item.
    bool isSaldo() const { return tipo == tipoSaldo || tipo == tipoSaldoDDT; }
    bool haveDestinazione() const;
    // The originating document described by its type code, number and date.
    QString toString() const;
    QString formattedDestinazione() const;

    QCoro::Task<bool> beforeSave(bool isNew, DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;
    QCoro::Task<> afterSave(DbExecutor& db) override;
    QCoro::Task<qint64> dbDelete(DbExecutor& db) override;
    QCoro::Task<> afterDelete(DbExecutor& db) override;

    bool local = false;
    QString serialeScad = QStringLiteral("");
    qint64 numeroScad = 0;
    std::optional<OVDateTime> dataScad;
    double residuo = 0;
    double importo = 0;
    double totaleDoc = 0;
    QString tipoDoc;
    QString serieDoc;
    std::optional<OVDateTime> dataDoc;
    std::optional<double> numeroDoc;
    QString flagCF = QStringLiteral("N");
    QString clienteFornitore = QStringLiteral("");
    QString pagamento;
    bool flagExtra = false;
    QString tipo = tipoRata;
    QString tipologia = QStringLiteral("N");
    std::optional<qint64> idDoc;
    QString scadenzaRif;
    std::optional<qint64> numeroRif;
    bool localRif = false;
    std::optional<OVDateTime> dataReg;
    bool isDDT = false;
    QString destinazione;

    // Address of the destination, filled by the list query.
    QString destinazioneIndirizzo = QStringLiteral("");
    QString destinazioneCAP = QStringLiteral("");
    QString destinazioneComune = QStringLiteral("");
    QString destinazioneProvincia = QStringLiteral("");
    // The amount given to this item by the cash-in being recorded; never stored.
    double importoSelezionato = 0;

private:
    static const QString keyWhere;
    QVariantList keyValues() const;
};
