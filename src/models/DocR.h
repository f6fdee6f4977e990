#pragma once

#include "core/OVDateTime.h"
#include "data/BaseModel.h"
#include "models/Articoli.h"
#include "models/Lotti.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DocT;
class ListiniPrezzi;

// One row of a document (table DocR, linked to its header by `idDoc`): an article, its quantity and packs,
// the unit price with three cascaded discounts, the VAT code, the price list, the lot and the return flag.
// The discounted price and the row total always follow price, discounts and quantity: the row is worked
// out again when made, when read and at the end of every change.
//
// The change operations edit the row in memory and never save it; those that take the header read the
// pricing context (date, list, party, VAT code, gross prices) from it.
class DocR : public BaseModel {
public:
    explicit DocR(std::optional<qint64> idDoc = std::nullopt);

    // A database row (or a row of the server's JSON with `forApi`).
    static DocR fromJson(const QVariantMap& map, bool forApi = false);
    // The database row; rows have no other encoding.
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return id < 1; }

    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;
    QCoro::Task<qint64> dbDelete(DbExecutor& db) override;

    // The rows of a header by row id, newest first unless `descendingSort` is false, with the article's
    // structured code, lot type and units and the VAT code's current rate, description and department.
    static QList<DocR> findModels(DbExecutor& db, qint64 idDoc, bool descendingSort = true);
    // The rows of a header with only what their totals need (VAT code, quantities, price, discounts, return
    // flag), newest first, not yet worked out; read straight from the statement, as totals run after every
    // edit.
    static QList<DocR> findForTotals(DbExecutor& db, qint64 idDoc);

    // A new row of the header for the article, priced in the header's context. "Articolo non valido" when
    // the article is not found.
    static QCoro::Task<DocR> withArticolo(const DocT& docT, const Articoli& articolo);
    // The article without price context; none when missing.
    QCoro::Task<std::optional<Articoli>> articoloModel() const;

    // Row arithmetic: packs into quantity, discounted price (5 decimals) and row total (total decimals).
    void recalc();
    // The new quantity (none keeps it); with a header, a changed quantity takes a contract price with a
    // minimum quantity. The row is not worked out again.
    QCoro::Task<> changeQuantitaField(const DocT* docT, std::optional<double> qta);
    // Price, reference price, discounts and price origin from the article's resolved price: the given
    // article, else the row's article priced for the header. With `recalcOnlyIfContrattoCFQtaMin` only a
    // contract price with a minimum quantity is taken.
    QCoro::Task<> recalcPrezzo(const DocT& docT, std::optional<Articoli> forceArticolo = std::nullopt,
                               bool recalcOnlyIfContrattoCFQtaMin = false);

    // Change operations.
    // False for the row's own code; "Articolo non valido" for an unknown one.
    QCoro::Task<bool> changeArticolo(const DocT& docT, QString codice);
    QCoro::Task<> changeListino(const DocT& docT, const ListiniPrezzi& prezzo);
    // Slot 1 to 3; the value is held within -100..100 and later slots are cleared where they no longer
    // apply. `tipoPrezzo`, when given, becomes the price origin.
    void changeSconto(int slot, double value, bool recalc = true, std::optional<QString> tipoPrezzo = {});
    void changePrezzo(double value, bool recalc = true, std::optional<QString> tipoPrezzo = {});
    // False for the row's own code; "Codice IVA non valido" for an unknown one, the row left as it was.
    QCoro::Task<bool> changeCodiceIVA(QString codice);
    // The lot only when the header manages lots; none clears lot and expiry.
    QCoro::Task<> changeLotto(const DocT& docT, std::optional<Lotti> lotto);
    // The lot as typed; a blank text clears lot and expiry.
    QCoro::Task<> changeLottoManuale(const DocT& docT, QString lotto);
    // A row with a serial number holds one piece.
    QCoro::Task<> checkQuantitaSeriale(const DocT& docT);
    QCoro::Task<> changeQuantita(const DocT& docT, std::optional<double> qta);
    QCoro::Task<> changeQuantitaConf(const DocT& docT, std::optional<double> qtaConf);
    void changeFlagReso(bool value);

    // Whether the discounted price respects the reference (minimum) price.
    bool checkMargineMin() const;

    bool haveLotto() const;
    bool haveLottoSeriale() const;
    bool haveFattoreConv() const;
    bool haveSconti() const;
    bool inOfferta() const;
    bool inContratto() const;
    bool prezzoManuale() const;
    // Quantities, prices, discounts and total are all finite numbers (a price downloaded as infinite is
    // not).
    bool haveFiniteAmounts() const;
    // Quantities and totals of a return row show negated.
    double segno() const { return flagReso ? -1 : 1; }

    QString formattedTotale(bool useCurrSimbol = true) const;
    QString formattedPrezzo(const DocT& docT, bool useCurrSimbol = true) const;
    QString formattedPrezzoNetto(bool useCurrSimbol = true) const;
    QString formattedPrezzoLordo(bool useCurrSimbol = true) const;
    QString formattedPrezzoSc(const DocT& docT) const;
    QString formattedPrezzoScNetto() const;
    QString formattedPrezzoScLordo() const;
    QString formattedSconto1() const;
    QString formattedSconto2() const;
    QString formattedSconto3() const;
    QString formattedQuantitaUM() const;
    QString formattedPezziXConf(bool emptyIfZero = false,
                                const QString& suffix = QStringLiteral(" PZ")) const;
    QString formattedQuantitaConf(bool showUM = true) const;
    QString formattedUMInfo() const;

    qint64 id = -1;
    std::optional<qint64> idDoc;
    QString articolo;
    QString descrizione;
    QString note;
    double quantita = 1;
    double prezzo = 0;
    double sconto1 = 0;
    double sconto2 = 0;
    double sconto3 = 0;
    double prezzoScontato = 0;
    std::optional<double> totaleRiga;
    QString codiceIVA;
    std::optional<double> percentualeIVA;
    QString listino;
    // "O" and "F" offer, "C" party contract, "M" typed by hand, empty a price-list price.
    QString tipoPrezzo = QStringLiteral("");
    QString unitaMisura;
    bool flagConf = false;
    double qtaConf = 0;
    double pzXConf = 1;
    QString lotto;
    std::optional<OVDateTime> lottoScadenza;
    bool flagReso = false;
    // Reference (minimum) price of the minimum-margin rule.
    double prezzoRif = 0;
    std::optional<double> fattoreConv = 1;

    // From the article and the VAT code; never stored.
    QString articoloCodStrutturato;
    // "N" none, "S" serial numbers, any other value lots.
    QString articoloLottoTipo = QStringLiteral("N");
    QString articoloUnitaMisura1 = QStringLiteral("PZ");
    QString articoloUnitaMisura2 = QStringLiteral("");
    QString articoloUnitaMisuraConfezione = QStringLiteral("");
    QString codiceIVADescrizione = QStringLiteral("");
    QString codiceIVARepCassa = QStringLiteral("");

private:
    void takeArticolo(const Articoli& articolo);
    QString formattedSconto(double value) const;
};
