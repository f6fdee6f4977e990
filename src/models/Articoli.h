#pragma once

#include "api/ApiModelResult.h"
#include "core/OVDateTime.h"
#include "data/BaseModel.h"
#include "data/ListModelBloc.h"
#include "models/CondizioniPrezzo.h"
#include "models/ContestoPrezzo.h"
#include "models/ListiniPrezzi.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class ClientiFornitori;
class JsonExtension;
class Lotti;
class ViewContext;

// An article of the catalogue (table Articoli, keyed by `codice`). Read through the article query it also
// carries the stock of the current warehouse, the descriptions of its coded fields and its pending
// pre-order; once priced, the price state (`list...` fields) for a date, list, party, document and quantity.
//
// Encodings: the database row (34 columns), the API map (the row with JSON booleans, plus "deleted",
// "categoria", "categoriaDescrizione", "unitaMisuraConf") and the clone map, which alone carries the
// descriptions, rates, stock, pre-order and price state (keys "_list...").
class Articoli : public BaseModel {
public:
    explicit Articoli(QString codice = QString());

    static Articoli fromJson(const QVariantMap& map, bool forApi = false, bool forClone = false);
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    // An API map changes only the fields the API map carries; the price state is read from a clone map only.
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;

    // Whether the row is inserted or updated depends only on a row with the code being stored already;
    // `isNuovo` tells whether the server knows the article.
    bool isNew() const override { return true; }
    QCoro::Task<bool> checkIsNew(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;
    // A stored article no longer counts as new.
    QCoro::Task<> afterSave(DbExecutor& db) override;

    // Derived values. "Shown" stock is the total while the show-extra switch is on, else the fiscal one.
    bool haveTaglieColori() const;
    QString descrizioneEx() const;
    QString formattedConfezione() const;
    bool isInPreOrdine() const { return idPreOrdine != 0; }
    bool inContratto() const { return listTipo == QLatin1String("C"); }
    // A document row re-prices this article on a change of quantity only then.
    bool useContrattoCFQtaMin() const { return inContratto() && ContrCF_QtaMin > 0; }
    double disponibilitaShow() const;
    double dispContabileShow() const;
    QString formattedEsistenza() const;
    QString formattedDisponibilita() const;
    QString formattedDispContabile(bool showUM = false) const;
    QString formattedOrdinato() const;
    QString formattedImpegnato() const;
    QString formattedQuantitaPreOrdine() const;
    QString formattedEsistenzaReale() const;

    // For purchases the purchase VAT code, or the sales one when that is empty.
    QString codiceIVAEx(bool acquisto) const;
    bool haveLotto() const;
    bool isLottoAuto() const { return haveLotto() && lottoAuto; }
    QCoro::Task<std::optional<Lotti>> calcAutoLotto() const;

    // Price texts of the resolved state and of the price-list row it started from.
    bool inOfferta() const { return !listTipo.isEmpty(); }
    bool havePrice() const { return listPrezzo > 0; }
    double listPrezzoSc() const;
    double listPrezzoOrigSc() const;
    QString formattedPrezzoScN() const;
    QString formattedPrezzoScL() const;
    QString formattedPrezzoOriginaleScN() const;
    QString formattedPrezzoOriginaleScL() const;

    // The image-cache key of the main small image.
    QString imageMain() const;
    // "C" category, "B" back element, "H" heading, "A" article: the kind of a catalogue list element.
    QString elementTypeForList() const;
    // What places the row in the catalogue's order and tells it from the others: its code and its
    // description (NULL apart from empty, as the order has them).
    QString catalogueKey() const;

    // Change operations: edit the record in memory, never save. The same code without `force` changes
    // nothing and gives false; otherwise true when the code was found.
    QCoro::Task<bool> changeMarca(QString codice, bool force = false);
    QCoro::Task<bool> changeFornitore(QString codice, bool force = false);
    // An empty or unknown code leaves the VAT fields as they are.
    QCoro::Task<bool> changeCodiceIVA(QString codice, bool force = false);
    // Always acts: an empty code clears the purchase VAT fields, an unknown one leaves them.
    QCoro::Task<bool> changeCodiceIVAAcquisto(QString codice);
    QCoro::Task<bool> changeStagione(QString codice);
    // Also takes the category's goods group and subgroup.
    QCoro::Task<bool> changeCategoria(QString codice);
    // Re-reads VAT codes, supplier and brand of the map from the local tables, descriptions and rates
    // included.
    QCoro::Task<> updateFromJsonVolatile(QVariantMap map);
    QCoro::Task<> copyFrom(Articoli other);
    // Links the article to the category of its goods group and subgroup, or to none; writes the links in
    // the executor, else in a transaction of its own.
    QCoro::Task<> recalcCategoria(DbExecutor* executor = nullptr);

    // A copy to edit: a new local article for one not known to the server, else one with the same code.
    QCoro::Task<Articoli> clone() const;
    // A new local article with the parameters' default VAT code and unit ("PZ" without one).
    static QCoro::Task<Articoli> createNew(QString barcode = QString());
    // Sends the article (and its price rows, when given) to the ERP server; a successful answer with data
    // is taken over, its descriptions re-read, its category recalculated and the article stored, all or
    // nothing. A failure of these steps gives the error record.
    QCoro::Task<ApiModelResult> send(std::optional<QList<ListiniPrezzi>> listini = std::nullopt);

    // Resolves the price state (see the price-resolution source); true when a price-list row was found or an
    // offer or contract applies. The party's list stands in for an empty list.
    QCoro::Task<bool> findPrezzo(std::optional<OVDateTime> data = std::nullopt, QString listino = QString(),
                                 std::optional<ClientiFornitori> clienteFornitore = std::nullopt,
                                 std::optional<DocRif> docT = std::nullopt, double qta = 0,
                                 DbExecutor* tx = nullptr);
    // The price state from what the lookups found for the article: an offer's and a contract's terms (the
    // parameters' priority picks one) over the price-list row. The result of findPrezzo.
    bool resolvePrezzo(const std::optional<CondizioniPrezzo>& offerta,
                       const std::optional<CondizioniPrezzo>& contratto,
                       const std::optional<ListiniPrezzi>& row, const ClientiFornitori* clienteFornitore);
    // The price-list lookup alone, into the `listOrig...` fields.
    QCoro::Task<bool> _findPrezzoOrig(QString listino, std::optional<ClientiFornitori> clienteFornitore,
                                      std::optional<DocRif> docT, DbExecutor* executor);
    // The price list alone: no date, no list, no party.
    QCoro::Task<> refreshListino();
    // The six balances of the current warehouse again; all 0 without a balance row.
    QCoro::Task<> refreshSaldi();
    // The pending pre-order again, while pre-orders are allowed; 0 and 0 without one.
    QCoro::Task<> refreshPreOrdine();

    // Whether a row of the document has this article; without a document false, the flag left as it is.
    QCoro::Task<bool> checkExistInDoc(std::optional<DocRif> docT, DbExecutor* tx = nullptr);
    // Whether another document of the document's party has this article.
    QCoro::Task<bool> checkPurchasedBefore(std::optional<DocRif> docT, DbExecutor* executor = nullptr);

    // The article with that code (trimmed, padded with "0" to five characters), enabled or not, priced for
    // now. None for an empty code or when the article or its VAT code is missing.
    static QCoro::Task<std::optional<Articoli>> findByCodice(QString codice, DbExecutor* executor = nullptr);
    // The API map of a stored article's row as an upload copies it from the server's data: a value of the
    // row that does not read as its field's kind travels as null instead of failing the upload.
    static QVariantMap apiCopy(const QVariantMap& row);
    // The same, priced for the context (with offers and contracts), and marked against its document.
    static QCoro::Task<std::optional<Articoli>>
    findByCodiceEx(QString codice, std::optional<OVDateTime> data, QString listino = QString(),
                   std::optional<ClientiFornitori> clienteFornitore = {}, std::optional<DocRif> docT = {},
                   double qta = 0, bool useOfferte = false);
    // The catalogue: a page of the articles for the search text, or the one with the code, narrowed by the
    // filters (keys in ArticoliHelper), browsing rows included, each priced and marked against the
    // filters' document. Runs in `tx`, else on the open company database. With `after`, a row of the
    // previous page, the page begins after that row instead of `offset`.
    static QCoro::Task<QList<Articoli>> findModels(QString searchText, QVariantMap additiveFilters = {},
                                                   QString codice = QString(), int limit = -1,
                                                   int offset = -1, DbExecutor* tx = nullptr,
                                                   std::shared_ptr<const Articoli> after = nullptr);
    // Prints the inventory of every article the filters select (no search text, no paging) on the
    // device's printer; by code under the installation that wants it so, else in the catalogue's order.
    static QCoro::Task<> printInventario(ViewContext& context, QVariantMap filters);
    // The paged catalogue list over findModels.
    static std::unique_ptr<ListModelBloc<Articoli>> createProvider(QVariantMap additiveFilters = {});
    // Prices a record just read and marks it against the context's document, as the article lists do.
    QCoro::Task<> prepareFound(ContestoPrezzo contesto, DbExecutor* executor);

    QString codice;
    std::optional<bool> deleted;
    std::optional<bool> enabled;
    QString descrizione;
    QString codStrutturato;
    QString unitaMisura;
    QString unitaMisura2;
    double fattoreConv = 1;
    bool flagConf = false;
    QString unitaMisuraConf = QStringLiteral("CF");
    double pzXConf = 1;
    QString fasciaSconto;
    QString fornitore;
    QString fornitoreDescrizione;
    QString marca;
    QString marcaDescrizione;
    QString categoria;
    QString categoriaDescrizione;
    QString stagione;
    QString gruppoMerc;
    QString sottogruppoMerc;
    std::optional<qint64> anno;
    QString posizione;
    QString attributo1;
    QString attributo2;
    QString attributo3;
    bool haveImages = false;
    qint64 imagesCount = 0;
    // "S" goods, "N" costs, "T" services.
    QString inventario;
    // "N" none, "S" serial numbers, any other value lots.
    QString lottoTipo = QStringLiteral("N");
    bool lottoAuto = false;
    double esistenza = 0;
    double esistenzaFisc = 0;
    double disponibilita = 0;
    double disponibilitaFisc = 0;
    double ordinato = 0;
    double impegnato = 0;
    QString barcodeDef;
    QString taglia;
    QString colore;
    double lottoRiordino = 1;
    QString informativa;
    QString codiceIVA;
    std::optional<double> percentualeIVA;
    QString codiceIVADescrizione;
    QString codiceIVAAcquisto;
    double percentualeIVAAcquisto = 0;
    QString codiceIVADescrizioneAcquisto;
    qint64 imageId = 0;
    QString tipoArt = QStringLiteral("N");
    // Automatic bill of materials: the stock cannot be adjusted by hand.
    bool flagDBA = false;
    qint64 idPreOrdine = 0;
    double qtaPreOrdine = 0;
    // Minimum quantity of the customer contract row the article query matched (0: none).
    double ContrCF_QtaMin = 0;

    // Price state: empty for the price list, "O" offer, "C" customer contract.
    QString listTipo = QStringLiteral("");
    double listPrezzo = 0;
    double listSconto1 = 0;
    double listSconto2 = 0;
    double listSconto3 = 0;
    double listScontoValore = 0;
    double listQtaPrendi = 1;
    double listQtaPaghi = 1;
    // The customer's last price ("UPZ") applies and no offer or contract does.
    bool listUPZ = false;
    // Reference (minimum) price of the minimum-margin check.
    double listPrezzoRif = 0;
    bool listOrigUPZ = false;
    double listOrigPrezzo = 0;
    double listOrigSconto1 = 0;
    double listOrigSconto2 = 0;
    double listOrigSconto3 = 0;
    double listOrigPrezzoRif = 0;

    // Set against a document by the article query; never encoded.
    bool existInDoc = false;
    bool purchasedBefore = false;
    // Made on the device and not yet known to the server.
    bool isNuovo = false;

private:
    // A record about to be read from a map, which sets every field: a list page builds many, and the
    // current year of a new article's default would be looked up for each in vain.
    struct FromMap {};
    Articoli(QString codice, FromMap) : codice(std::move(codice)) {}

    // The database row (with the joined values unless `forApi`), from a map or a row read in place.
    static Articoli fromValues(const JsonExtension& json, bool forApi = false, bool forClone = false);
    // Appends the rows of the statement, with the LIMIT clause given, as read by the article query.
    static void readRows(DbExecutor& db, const SqlFragment& sql, const QString& limits,
                         QList<Articoli>& into);
    void read(const JsonExtension& json, bool forApi, bool forClone);
    void readRow(const JsonExtension& json, bool forApi, bool forClone);
    void readJoined(const JsonExtension& json);
    void readPriceState(const QVariantMap& map);
    void writeJoined(QVariantMap& map) const;
    void writePriceState(QVariantMap& map) const;
    void takePrezzoOrig(const std::optional<ListiniPrezzi>& row);
    void applyTerms(const CondizioniPrezzo& terms);
    void applyMargineMin();
    QString formattedLordo(double netto) const;
};
