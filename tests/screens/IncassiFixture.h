#pragma once

#include "ClientiFixture.h"
#include "DialogDriver.h"
#include "models/IncassiPagamenti.h"
#include "models/RecordPrints.h"
#include "models/Scadenze.h"

#include <QList>
#include <memory>

class EstrattoContoEditDialog;
class EstrattoContoListItem;

// A receipt printer that counts what it was asked and can fail.
class CountingPrints : public RecordPrints {
public:
    QCoro::Task<bool> printRicevutaIncasso(ViewContext&, IncassiPagamenti incasso) override;
    QCoro::Task<> printEstrattoConto(ViewContext&, PrinterType, QList<Scadenze> rows,
                                     std::optional<ClientiFornitori>) override;

    bool fail = false;
    QList<qint64> ricevute;
    QList<int> estratti; // the number of rows of each statement printed
};

// Open items of customers and suppliers in the company database, and the cash-in screens registered.
class IncassiFixture : public ClientiFixture {
protected:
    IncassiFixture();
    ~IncassiFixture() override;

    // An open item of the party ("C00001"-like key) due on the day of March 2024.
    void scadenza(const QString& fullKey, const QString& serial, double importo, int day,
                  const QVariantMap& more = {});
    // The rows of that serial, by number.
    QList<QVariantMap> scadenzeOf(const QString& serial);
    // The party's open items as the statement loads them.
    QList<std::shared_ptr<Scadenze>> loaded(const QString& fullKey);
    // Opens the cash-in or payment page over the window on the party's open items.
    EstrattoContoEditDialog* openPage(const QString& fullKey, std::optional<double> importo = std::nullopt);
    static EstrattoContoEditDialog* page();
    // The visible descendant of that name, or null.
    static QWidget* shownChild(QWidget* root, const QString& name);
    // The texts of the labels shown in the widget (itself included), joined by "|".
    static QString texts(QWidget* widget);

    // The visible statement rows, top to bottom.
    QList<EstrattoContoListItem*> rows() const;
    void tap(QWidget* widget);
    // Typed into the number dialog that is open, then confirmed.
    static void answerNumber(const QString& text);

    std::shared_ptr<CountingPrints> prints = std::make_shared<CountingPrints>();
    std::shared_ptr<Outcome<bool>> pageResult;
};
