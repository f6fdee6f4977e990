#pragma once

#include "core/OVDateTime.h"
#include "data/BaseModel.h"
#include "models/ClientiFornitori.h"
#include "models/DocRif.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class JsonExtension;

// The price of one article in one price list (table ListiniPrezzi, alias "P" in the queries), identified by
// article, list and party key. Two lists are kept by the server: "UPZ" holds each customer's last price (its
// rows carry the customer's key), "UCA" the last purchase cost. The gross price is worked out when the row
// is read, with the VAT rate the query joined, and never stored.
class ListiniPrezzi : public BaseModel {
public:
    // None for an empty map. With `forClone` the gross price is read as it is, otherwise worked out from
    // the joined columns "percentualeIVA", "percentualeIVAAcquisto" and "useIVAAcquisto".
    static std::optional<ListiniPrezzi> fromJson(const QVariantMap& map, bool forApi = false,
                                                 bool forClone = false);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;

    // The same reading over any row, such as a statement's current one.
    void read(const JsonExtension& json, bool forApi = false, bool forClone = false);

    // New unless the price lookup of its article, list and party finds a row.
    bool isNew() const override { return true; }
    QCoro::Task<bool> checkIsNew(DbExecutor& db) override;
    // The date is stored without its time of day.
    QCoro::Task<bool> beforeSave(bool isNew, DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;

    // The net and the gross price after the three discounts and the footer discount in cascade, rounded to
    // the net-price and the gross-price decimals.
    double prezzoNettoSc() const;
    double prezzoLordoSc() const;
    // The same for the card, where a gift row is worth 0 net and its VAT alone gross.
    double prezzoNettoScEx() const;
    double prezzoLordoScEx() const;
    QString formattedPrezzoScN() const;
    QString formattedPrezzoScL() const;
    QString formattedPrezzoN() const;
    QString formattedPrezzoL() const;
    QString formattedSconti() const;
    QString formattedScontoPiede() const;
    bool haveSconti() const;
    bool haveScontoPiede() const;

    // The rows with their list description and VAT rates: joined on `codiceIVA` when one is given,
    // else on the article's own sales and purchase VAT codes. Rows of an unknown list, article or sales
    // VAT code never come out.
    static SqlFragment _baseSQL(const QString& codiceIVA = QString());
    // The rows of the article expression (a bound code, or "A.codice" of an outer query) in the list, the
    // parameters' default list when it is empty. The list "UPZ" takes the party's rows; with the rights
    // `upz` and `upz_force` and a party, the party's "UPZ" row qualifies beside the list's.
    static SqlFragment buildWhere(const SqlFragment& articolo, const QString& listino,
                                  const QString& clienteFornitoreKey);

    // The row that prices the article: a customer's "UPZ" row before the list's rows, then the latest
    // date. An empty list is the party's. The VAT code is the document's, else the party's; in a
    // gross-price document the gross price follows the article's VAT and the net price is taken back from
    // it at the document's rate. Runs on the executor, else on the open company database.
    static QCoro::Task<std::optional<ListiniPrezzi>>
    findPrezzo(QString codiceArticolo, QString listino, DbExecutor* executor,
               std::optional<ClientiFornitori> clienteFornitore = {}, std::optional<DocRif> docT = {});
    // The same for each article code of a page, in one query: the rows by position in the page.
    static QCoro::Task<QList<std::optional<ListiniPrezzi>>>
    findPrezzi(QStringList codiciArticolo, QString listino, DbExecutor& executor,
               std::optional<ClientiFornitori> clienteFornitore = {}, std::optional<DocRif> docT = {});
    static QCoro::Task<std::optional<ListiniPrezzi>>
    findUPZ(ClientiFornitori clienteFornitore, QString codiceArticolo, DbExecutor* tx = nullptr);
    static QCoro::Task<bool> existUPZ(ClientiFornitori clienteFornitore, QString codiceArticolo,
                                      DbExecutor* executor = nullptr);
    // The article's last purchase cost, on the open company database.
    static QCoro::Task<std::optional<ListiniPrezzi>> findUCA(QString codiceArticolo);
    // The article's rows of every list but "UPZ", by list code, then an empty row for each other list, in
    // the description order of the lists.
    static QCoro::Task<QList<ListiniPrezzi>> findForArticolo(QString codiceArticolo);

    QString codiceArticolo;
    QString listino;
    QString listinoDescrizione = QStringLiteral("");
    std::optional<OVDateTime> data;
    double prezzo = 0;
    double prezzoLordo = 0;
    double sconto1 = 0;
    double sconto2 = 0;
    double sconto3 = 0;
    // Empty for the ordinary lists.
    QString clienteFornitoreKey = QStringLiteral("");
    // Reference (minimum) price.
    double prezzoRif = 0;
    double scontoPiede = 0;
    // A gift whose value stays taxable.
    bool omaggioImponibile = false;

private:
    QList<std::optional<double>> sconti() const;
};
