#pragma once

#include "api/ApiCommandResult.h"
#include "api/ApiDocResult.h"
#include "core/OVDateTime.h"
#include "core/StringUtils.h"
#include "data/BaseModel.h"
#include "data/ListModelBloc.h"
#include "models/Banche.h"
#include "models/ClientiFornitori.h"
#include "models/DestDiverse.h"
#include "models/DocR.h"
#include "models/DocRif.h"
#include "models/Pagamenti.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ViewContext;

// The header of a commercial document (table DocT). The pricing view of a header (id, party, date, price
// list, VAT code, gross prices) is its DocRif part, so a header is passed as it is wherever prices are
// resolved for a document.
//
// Encodings: the database row (with the query-only columns flagCF, clienteFornitore, giorno and yearDoc,
// never read back, and cnt, written but not read), the server's JSON with the same keys, and the clone
// map, which alone carries the joined descriptions and `creatingNew`.
class DocT : public BaseModel, public DocRif {
public:
    static inline const QString alreadyConfirmed =
        QStringLiteral("Il documento risulta già confermato: nessuna modifica eseguita");

    // A header with the defaults of a new document; branch, till, workstation and user come from the
    // current parameters when they are loaded.
    explicit DocT(qint64 id = -1);

    static DocT fromJson(const QVariantMap& map, bool forApi = false);
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return id < 1; }
    // Every field of the other header but the row count and the held rows.
    void copyFrom(const DocT& other);
    // Rows of a document received from the server, held in memory in place of table DocR.
    void applyFetchedRows(QList<DocR> rows);
    // A document read from the server, held for viewing (id -2) whatever id the answer gave, its rows in
    // memory.
    static DocT fromFetched(const ApiDocResult::Doc& fetched);

    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;
    QCoro::Task<qint64> dbDelete(DbExecutor& db) override;

    // The header with its descriptions; none when missing or when its type, warehouse reason or party is.
    // Without an executor on the open company database.
    static QCoro::Task<std::optional<DocT>> findById(qint64 id, DbExecutor* executor = nullptr);
    // The upload state, driven by the synchroniser; each change is announced with the no-sync flag.
    // "Being sent" when still to send; gives the number of rows changed, 0 when no database is open.
    static QCoro::Task<int> setToPending(qint64 id);
    // The same for the records of a synchroniser pass, in one transaction; gives the ids marked.
    static QCoro::Task<QList<qint64>> setToPending(QList<qint64> ids);
    // Sent with the send time, or back to "to send" with the error text, while it is being sent; found by
    // id alone, so that a document whose type or party went missing is not uploaded again.
    static QCoro::Task<> confirmSending(qint64 id, ApiCommandResult result);
    // Documents left "being sent" go back to "to send"; 0 when no database is open.
    static QCoro::Task<int> resetPending();
    // Those of the documents that are still being sent go back to "to send" (a pass that ended early).
    static QCoro::Task<int> resetPending(QList<qint64> ids);

    // A page of the document list (filters: see the list query), newest day first.
    static QCoro::Task<QList<DocT>> findModels(QString searchText, QVariantMap filters, int limit,
                                               int offset);
    // The document list: unconfirmed and queued documents, the fiscal ones and, while the show-extra switch
    // is on, the off-the-books ones.
    static std::unique_ptr<ListModelBloc<DocT>> createProvider(QVariantMap additiveFilters = {});

    // The held rows, else the stored rows (newest first unless `descendingSort` is false); `cnt` becomes
    // their number.
    QList<DocR> fetchRows(DbExecutor& db, bool descendingSort = true);

    // Totals: row count, amounts with the VAT summary, residual.
    void recalcAll(DbExecutor& db);
    void recalcCount(DbExecutor& db);
    void recalcResiduo();
    // With cash-in allowed, the down payment covers the whole amount due.
    void recalcAutoAcconto();
    // The changes below work the totals out again on the open company database (DatabaseInvalidError
    // when none is open) and do nothing for the current value.
    // Held within -100..100.
    void changeScontoPiede(double value);
    // Capped so that the amount due cannot become negative through it; rounded to the total decimals.
    void changeAcconto(double value);
    // The amount the footer discount takes off the total.
    double scontoPiedeValore();

    // Loaders; none for an empty or unknown code. Without an executor on the open company database.
    QCoro::Task<std::optional<ClientiFornitori>> clienteFornitoreModel(DbExecutor* executor = nullptr) const;
    QCoro::Task<std::optional<Pagamenti>> pagamentoModel(DbExecutor* executor = nullptr) const;
    QCoro::Task<std::optional<Banche>> bancaModel(DbExecutor* executor = nullptr) const;
    QCoro::Task<std::optional<DestDiverse>> destDiversaModel() const;
    QCoro::Task<std::optional<DestDiverse>> destMerceModel() const;
    // Prices are printed on every type but "DT", where the party (given, else the document's) decides.
    QCoro::Task<bool> printPrices(std::optional<ClientiFornitori> clienteFornitore = std::nullopt) const;

    // Derived values.
    // The party kind: the first character of the key, " " for an empty key.
    QString flagCF() const;
    // Characters 2 to 6 of the key, five blanks for an empty key.
    QString clienteFornitore() const;
    bool useCliente() const { return flagCF() == QLatin1String("C"); }
    bool useFornitore() const { return flagCF() == QLatin1String("F"); }
    bool useClienteFornitore() const { return useCliente() || useFornitore(); }
    bool isScontrino() const { return tipoDoc == QLatin1String("SC"); }
    // The warehouse reason sells or unloads.
    bool isScarico() const;
    // Held for viewing only.
    bool isRemoteFetched() const { return id == -2; }
    // Not yet queued for upload and made on this device: a document read from the server stays read-only
    // whatever upload state its answer carried (none reads as 0).
    bool canEdit() const { return flagInviato == 0 && !isRemoteFetched(); }
    bool canIncassoPagamento() const;
    bool canLotti() const;
    bool canPrintBozza() const { return !isScontrino(); }
    bool clienteFornitoreIsPellavo() const;
    QString pageSubtitle() const;
    QString formattedIndirizzo() const;

    // Texts.
    // " n° 12/A"-like, trimmed; with `simple` without " n° "; empty when the number is not above 0.
    static QString descrizioneSerieNumeroDoc(const QString& serie, double numero, bool simple = false);
    QString descrizioneSerieNumero(bool useBozza = false) const;
    // A document or ledger movement described by its type code.
    static QString descrizioneDoc(const QString& tipoDoc, const std::optional<OVDateTime>& data,
                                  double numero, const QString& serie,
                                  const QString& descrizioneTipoDoc = QString(),
                                  bool includeDateForNonDoc = false);
    // Begins with the type code.
    QString descrizione() const;
    // Begins with the type's description.
    QString toString() const;

    QString formattedTotaleDoc() const;
    QString formattedResiduo() const;
    QString formattedAbbuono() const;
    QString formattedAcconto() const;
    QString formattedImposta() const;
    QString formattedImponibile() const;
    QString formattedSpeseVarie() const;
    QString formattedSpeseTrasporto() const;
    QString formattedSpeseIncasso() const;
    QString formattedScontoPiede() const;

    // Header editing. The changes edit the header in memory and never save it; those that work the
    // totals out again need the open company database (DatabaseInvalidError). A lookup that finds nothing
    // clears its field.
    // The party of the document's kind with that code, with its list, payment, bank, VAT code and
    // favourite destination; false (the party cleared) when not found, and when the header has no kind.
    QCoro::Task<bool> changeClienteFornitore(QString codice);
    QCoro::Task<> changeDestMerce(QString codice);
    // No destination clears the goods destination as well.
    QCoro::Task<> changeDestDiversa(QString codice);
    // Always false.
    QCoro::Task<bool> changePagamento(QString codice);
    QCoro::Task<bool> changeBanca(QString codice);
    // An unknown code takes the default list of the parameters.
    QCoro::Task<bool> changeListino(QString codice);
    // Capped so that the amount due cannot become negative through it; rounded to the total decimals.
    void changeAbbuono(double value);
    // Always false; a reason of another party kind drops the party.
    QCoro::Task<bool> changeCausaleMag(QString codice, DbExecutor* executor = nullptr);
    bool changeData(std::optional<OVDateTime> data);
    // The type's flags, VAT code, series, number and warehouse reason; false for the same or an unknown type.
    QCoro::Task<bool> changeTipoDoc(QString codice, DbExecutor* tx = nullptr);
    // In one transaction: stores a new header first, links and stores the row, stores the header again.
    // A document stored as confirmed takes no row, and the header is then as stored (StaleRecordError).
    QCoro::Task<bool> postRow(DocR& row);

    bool hasProgressivoAuto() const { return StringUtils::isNotEmpty(keyProg); }
    bool haveDestMerce() const { return StringUtils::isNotEmpty(destMerce); }
    bool haveDestDiversa() const { return StringUtils::isNotEmpty(destDiversa); }
    // "IDEM" without the destination, else its name and address on separate lines.
    QString destMerceDescrizioneEx() const;
    QString destDiversaDescrizioneEx() const;
    QString formattedDestinazioneMerceIndirizzo() const;
    QString formattedDestinazioneDiversaIndirizzo() const;

    // Numbering. Each numbering class, year and series has its own counter.
    QString _keyProgr() const;
    // The number from the counter: a preview, or reserved with `update`; with `force` the number held is
    // not kept. Nothing for a type without automatic numbering. Without an executor on the open database.
    QCoro::Task<> recalcProgressivo(DbExecutor* executor = nullptr, bool force = false, bool update = false);
    // The highest number stored for the class, the year of the date and the series; 0 when none.
    static qint64 _findMaxNumeroDoc(DbExecutor& db, const std::optional<OVDateTime>& data,
                                    const QString& serie, const QString& keyProg);
    // The type's series for the device's branch and workstation, padded to ten characters.
    QCoro::Task<QString> _recalcSerie(QString tipoDoc, DbExecutor* tx = nullptr) const;
    QCoro::Task<bool> changeSerie(QString serie, bool forceRecalcProgressivo = false,
                                  DbExecutor* tx = nullptr);
    bool changeNumero(double numero);

    // A new header of the type (none: no type) with the device's agent, warehouse and expense VAT codes.
    static QCoro::Task<DocT> createNew(std::optional<QString> tipoDoc = std::nullopt);

    // Lifecycle. The save keeps guid, cash shift and totals current and rebuilds the stock movements and,
    // for a confirmed document, its open items and summary rows, all in the save's transaction; the delete
    // removes them and gives back the number of the last document of a counter.
    QCoro::Task<> validate(DbExecutor& db) override;
    QCoro::Task<bool> beforeSave(bool isNew, DbExecutor& db) override;
    QCoro::Task<> afterSave(DbExecutor& db) override;
    QCoro::Task<bool> beforeDelete(DbExecutor& db) override;
    QCoro::Task<> afterDelete(DbExecutor& db) override;
    // Why the document cannot be confirmed, thrown as its message.
    QCoro::Task<> internalValidate(DbExecutor& db);
    // Throws when the number is missing or another confirmed document conflicts with it.
    QCoro::Task<> checkNumeroDoc(DbExecutor& tx);
    // Every change of a stored header is made on a draft: a copy that still takes a document stored as
    // confirmed for one changes nothing (StaleRecordError, alreadyConfirmed).
    void requireDraft(DbExecutor& tx) const;
    // Numbers, checks, marks to send and saves in one transaction; on failure the header is as before,
    // or as stored when it is stored confirmed already (StaleRecordError, alreadyConfirmed).
    QCoro::Task<bool> confirm();
    // Gives the number back to the counter when it was the last one issued and no document holds it.
    QCoro::Task<bool> recuperaProgressivo(DbExecutor& tx, double numero);
    // Deletes the document unless it is confirmed.
    static QCoro::Task<> deleteById(qint64 id, DbExecutor& tx);
    // The save of the document screen: confirms, saves, or deletes a document without rows; failures are
    // shown in the error dialog and leave the header as it was, or as stored when the document is stored
    // confirmed already. True when done (the screen then closes after a confirmation).
    QCoro::Task<bool> saveFromUI(ViewContext& context, bool confirm = false);
    // A server document as a new local unconfirmed one; its held rows are stored with its next save.
    void forceAsNew();
    // Prints a stored document on the printer of its kind; false when it does not exist.
    static QCoro::Task<bool> printDocumento(ViewContext& context, qint64 id);

    // id, clienteFornitoreKey, dataDoc, listino, codiceIVA and flagLordo are the DocRif part.
    qint64 cnt = 0;
    QString guid;
    QString sourceGuid;
    QString tipoDoc;
    double residuo = 0;
    // Date only.
    std::optional<OVDateTime> dataConsegna;
    std::optional<OVDateTime> dataInvio;
    // Right-padded with blanks to ten characters.
    QString serieDoc = QString(10, QLatin1Char(' '));
    double numeroDoc = 0;
    QString destDiversa;
    QString destMerce;
    QString note;
    double imponibile = 0;
    double imposta = 0;
    double totaleDoc = 0;
    double totaleQta = 0;
    double acconto = 0;
    double abbuono = 0;
    double scontoPiede = 0;
    // 0 not queued, -3 to send, -2 being sent, -1 sent.
    qint64 flagInviato = 0;
    bool flagSendMail = false;
    bool flagSendWhatsApp = false;
    QString pagamento;
    bool flagConfermato = false;
    QString sede;
    QString puntoCassa;
    qint64 postazione = 0;
    std::optional<qint64> utente;
    // Numbering class of the type, two characters; blank when not numbered automatically.
    QString keyProg = QStringLiteral("  ");
    QString agente;
    QString spedizione = QStringLiteral("M");
    QString magazzino;
    QString magazzinoTrasf;
    QString causaleMag;
    QString banca;
    QString flagEsi = QStringLiteral(" ");
    QString flagDisp = QStringLiteral(" ");
    QString flagOrd = QStringLiteral(" ");
    QString flagImp = QStringLiteral(" ");
    bool flagTrasporto = false;
    bool flagExtra = false;
    QString sendResult;
    QString ivaSpeseI;
    QString ivaSpeseT;
    QString ivaSpeseV;
    double speseIncasso = 0;
    double speseTrasporto = 0;
    double speseVarie = 0;
    // The type posts to the cash book (joined).
    bool flagPrimanota = false;
    qint64 turno = 1;

    // Joined descriptions; in the clone map only.
    QString tipoDocDescrizione;
    QString causaleMagDescrizione;
    // Movement letter of the warehouse reason: "I", "O", "S", "C", "Y", "X", "R", else "@".
    QString causaleMagTipoMov;
    QString clienteFornitoreDescrizione;
    QString clienteFornitoreCodStrutturato;
    QString clienteFornitoreIndirizzo;
    QString clienteFornitoreCAP;
    QString clienteFornitoreComune;
    QString clienteFornitoreProvincia;
    QString destDiversaDescrizione;
    QString destDiversaIndirizzo;
    QString destDiversaCAP;
    QString destDiversaComune;
    QString destDiversaProvincia;
    QString destMerceDescrizione;
    QString destMerceIndirizzo;
    QString destMerceCAP;
    QString destMerceComune;
    QString destMerceProvincia;
    QString pagamentoDescrizione;
    QString bancaDescrizione;
    // Created on the device and not yet through the screen's save.
    bool creatingNew = false;

    // Rows received with a document from the server; none for a stored document.
    std::optional<QList<DocR>> fetchedRows;

private:
    // Refuses, naming the row (by its place in entry order), a row or a total that is not a finite number.
    void checkFiniteAmounts(const QList<DocR>& rows) const;
    // Branch, till, workstation and user of this device's parameters.
    void takeDevice();
    // Acconto or abbuono: capped so that the amount due cannot become negative through it.
    void changeImporto(double DocT::*field, double value);
    QCoro::Task<> applyClienteFornitore(ClientiFornitori party);
    QCoro::Task<> clearClienteFornitore();
    // The party's destination with that code; none for a blank code or a header without party kind.
    QCoro::Task<std::optional<DestDiverse>> findDestinazione(QString codice) const;
    void _checkIvaSpese();
    QCoro::Task<> confirmIn(DbExecutor& tx);
    // The header as stored now, when it still is.
    QCoro::Task<> takeStored();
    // Rows held from the server are stored with the header, in its transaction.
    QCoro::Task<> postFetchedRows(DbExecutor& db);
    static QCoro::Task<bool> printAfterConfirm(ViewContext& context, qint64 id);

    void readStored(const QVariantMap& map, bool forApi, bool forClone);
    void readJoined(const QVariantMap& map, bool forClone);
    void writeJoined(QVariantMap& map) const;
};
