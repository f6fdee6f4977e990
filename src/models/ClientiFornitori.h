#pragma once

#include "api/ApiModelResult.h"
#include "data/BaseModel.h"
#include "data/ListModelBloc.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// A customer or supplier of the company, keyed by `fullKey`: the kind ("C" customer, "F" supplier)
// followed by the five-character code. The balances are the sums of the party's open items, kept by
// rebuildSaldi(); `fido` belongs to the server and is never written by the device.
class ClientiFornitori : public BaseModel {
public:
    explicit ClientiFornitori(QString fullKey = QStringLiteral(""));

    // A row of the list query (or a clone map): `fullKey` must be a text.
    static ClientiFornitori fromJson(const QVariantMap& map);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    // An API map never changes `flagNew`, and a missing `enabled` there means true.
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return flagNew; }

    // Re-reads the payment, bank, price list, category and zone of the map, with their descriptions, from
    // the lookup tables (the VAT code is not re-read).
    QCoro::Task<> updateFromJsonVolatile(QVariantMap map);
    // Every field of the other's clone map, the server's credit limit, then the descriptions re-read.
    QCoro::Task<> copyFrom(ClientiFornitori other);
    // A copy to edit: a new party for a record not stored yet, else one with the same key.
    QCoro::Task<ClientiFornitori> clone() const;
    // Sends the party to the ERP server; a successful answer is taken over (a new party gets the key the
    // server gave it) and stored, no longer new. A failure of that gives the error record.
    QCoro::Task<ApiModelResult> send();

    // Change operations: edit the record in memory, never save. The same code without `force` changes
    // nothing (false); a code found in its table sets code and description (true); an empty or unknown
    // code clears both (false).
    QCoro::Task<bool> changeZona(QString codice, bool force = false);
    QCoro::Task<bool> changeCategoria(QString codice, bool force = false);
    QCoro::Task<bool> changeListino(QString codice, bool force = false);
    QCoro::Task<bool> changeBanca(QString codice, bool force = false);
    QCoro::Task<bool> changePagamento(QString codice, bool force = false);
    QCoro::Task<bool> changeCodiceIVA(QString codice);

    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;
    QCoro::Task<> afterSave(DbExecutor& db) override;

    QString toString() const { return ragSociale.isNull() ? QStringLiteral("") : ragSociale; }

    // The first character of the key; "N" (no counterpart) for an empty key.
    QString flagCF() const;
    // Characters 2 to 6 of the key; empty for a key shorter than six characters.
    QString codice() const;
    bool isCliente() const { return flagCF() == QLatin1String("C"); }
    bool isFornitore() const { return !isCliente(); }
    QString flagCFDescrizione() const;
    QString partitaIVAFull() const;
    // "P.IVA: IT01234567890 - C.F.: ...", either part alone, or empty.
    QString descrizionePIVAeCF() const;
    QString formattedIndirizzo(bool doppiaRiga = false, bool forGeo = false) const;
    QString formattedComune() const;
    bool haveValidGeo() const;
    QString formattedGiorniInvenduto() const;
    // The forecast balance with the off-the-books items while the show-extra switch is on.
    double saldoPrevShow() const;
    QString formattedSaldoPrevisionaleShow() const;
    QString formattedSaldoPrevisionaleTotale() const;
    // The off-the-books share of the forecast balance.
    QString formattedSaldoPrevisionaleExtra() const;

    // The residual credit: `fido` itself when unlimited (0) or none (0.01), else the limit less the
    // accounting balance, or less the forecast balance when the parameters say so.
    double fidoShow() const;
    // "Fido illimitato", "Nessun fido" or "Fido: € ..." for customers while the parameters use credit
    // limits; empty otherwise.
    QString formattedFido() const;
    // A customer of the Ondraq variant whose structured code begins with "KX-".
    bool isClientePellavo() const;

    // None for an empty key. Runs on the executor when given, else on the open company database.
    static QCoro::Task<std::optional<ClientiFornitori>> findByFullKey(QString fullKey,
                                                                      DbExecutor* executor = nullptr);
    // A page of the parties of a kind ("C" or "F") by name. Without a filter map only the active and
    // unblocked parties are listed; with one, its keys choose (see the list filter in the source).
    static QCoro::Task<QList<ClientiFornitori>> findModels(QString flagCF, QString searchText,
                                                           std::optional<QVariantMap> additiveFilters,
                                                           int limit, int offset);
    // A party of the kind ("C" or "F") made on the device, with the defaults of the server parameters;
    // InvalidParamsException without them. Its key is the kind padded with blanks until the server gives one.
    static QCoro::Task<ClientiFornitori> createNew(QString flagCF);
    // The paged list of the parties of a kind over findModels, with the list's search text and filters.
    static std::unique_ptr<ListModelBloc<ClientiFornitori>> createProvider(QString flagCF,
                                                                           QVariantMap additiveFilters);
    // Sets the four balances of the party to the sums of its open items, in the caller's executor, and
    // announces the change (before the caller commits).
    static QCoro::Task<> rebuildSaldi(QString flagCF, QString codice, DbExecutor& executor);

    QString fullKey;
    QString ragSociale = QStringLiteral("");
    QString ragSociale2 = QStringLiteral("");
    QString codStrutturato = QStringLiteral("");
    QString indirizzo;
    QString cap;
    QString comune;
    QString provincia;
    QString telefono;
    QString cellulare;
    QString fax;
    QString eMail;
    QString sitoWeb;
    QString codiceFisc;
    QString nazioneIVA = QStringLiteral("IT");
    QString partitaIVA;
    double saldo = 0;          // official items only
    double saldoExtra = 0;     // with the off-the-books items
    double saldoPrev = 0;      // forecast, official items only
    double saldoPrevExtra = 0; // forecast, with the off-the-books items
    double sconto1 = 0;
    double sconto2 = 0;
    double sconto3 = 0;
    bool deleted = false;
    bool enabled = true;
    bool flagNew = false;
    bool flagAgente = false;
    bool flagStampaPrezziDT = false;
    QString fasciaSconto;
    QString listino;
    QString categoria;
    QString zona;
    QString pagamento;
    QString codiceIVA;
    QString banca;
    QString agente;
    double geoLatitude = 999; // 999: not set
    double geoLongitude = 999;
    // Electronic invoices: "P" certified e-mail, "C" recipient code, "T" private person, "E" excluded,
    // anything else through the revenue agency.
    QString fe_Tipo = QStringLiteral("N");
    QString fe_CodiceSDI = QStringLiteral("");
    QString fe_PEC = QStringLiteral("");
    qint64 giorniInvenduto = 0;
    QString note;
    QString info;
    // "N" normal, "L" lead, "P" balance-sheet party (suppliers only).
    QString tipoAnagrafica = QStringLiteral("N");
    bool locked = false;
    QString lockedMessage;
    // Credit limit: 0 unlimited, 0.01 no credit.
    double fido = 0;

    // Joined from the lookup tables by the list query; only in the clone encoding.
    QString pagamentoDescrizione = QStringLiteral("");
    QString bancaDescrizione = QStringLiteral("");
    QString listinoDescrizione = QStringLiteral("");
    QString categoriaDescrizione = QStringLiteral("");
    QString zonaDescrizione = QStringLiteral("");
    QString codiceIVADescrizione = QStringLiteral("");

    // Nationality class of the VAT number being entered: "I" Italian, "C" European Union, "U" outside.
    // In memory only.
    QString flagEstero = QStringLiteral("I");

private:
    // Saves the party the server has taken, then saves it once more, in one transaction: stored as a
    // party the server knows.
    QCoro::Task<> store();
    template <typename Lookup>
    QCoro::Task<bool> change(QString ClientiFornitori::*code, QString ClientiFornitori::*descrizione,
                             QString newCode, bool force);
    bool unlimitedCredit() const;
    bool noCredit() const;
};
