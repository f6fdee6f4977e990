#pragma once

#include "ClientiFixture.h"
#include "DialogDriver.h"
#include "models/IncassiPagamenti.h"
#include "models/RecordPrints.h"
#include "models/Scadenze.h"

#include <QList>
#include <chrono>
#include <memory>

class EstrattoContoConfirmDialog;
class EstrattoContoEditDialog;
class EstrattoContoFragment;
class EstrattoContoListItem;
class QMenu;
class ScaffoldBloc;

// A receipt printer that counts what it was asked, can be slow and can fail.
class CountingPrints : public RecordPrints {
public:
    QCoro::Task<bool> printRicevutaIncasso(ViewContext&, IncassiPagamenti incasso) override;
    QCoro::Task<> printEstrattoConto(ViewContext&, PrinterType, QList<Scadenze> rows,
                                     std::optional<ClientiFornitori>) override;

    bool fail = false;
    std::chrono::milliseconds delay{0}; // how long a receipt takes to print
    int ricevuteStarted = 0;
    QList<qint64> ricevute; // the receipts printed to the end
    QList<int> estratti;    // the number of rows of each statement printed
};

// Open items of customers and suppliers in the company database, and the cash-in screens registered.
class IncassiFixture : public ClientiFixture {
protected:
    IncassiFixture();
    ~IncassiFixture() override;

    // The row of an open item of the party ("C00001"-like key) due on the day of March 2024, nothing of
    // it paid.
    static QVariantMap scadenzaRow(const QString& fullKey, const QString& serial, double importo, int day);
    // Such an item in the company database.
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

    // Shows the party's statement in the window's page frame, as the party detail does, and waits for
    // its rows.
    EstrattoContoFragment* showStatement(const QString& fullKey, const QString& ragSociale);
    // Opens the detail of the stored party over the window and waits until it shows.
    void showPartyDetail(const QString& fullKey);
    // Opens the menu of the statement whose app bar the bloc holds (the window's when none); null
    // without a menu button.
    QMenu* openMenu(const ScaffoldBloc* from = nullptr);
    // Picks the menu entry of that text.
    void choose(const QString& text, const ScaffoldBloc* from = nullptr);

    // The visible statement rows, top to bottom.
    QList<EstrattoContoListItem*> rows() const;
    void tap(QWidget* widget);
    static void tapOnScreen(QWidget* widget);
    // Typed into the number dialog that is open, then confirmed.
    static void answerNumber(const QString& text);

    // The till dialog once it shows, or null.
    static EstrattoContoConfirmDialog* tillDialog();
    // CONFERMA on the till dialog; then waits until the page has closed, or while `saving` is false
    // until a toast shows.
    void confirmTill(bool saving = true);

    EstrattoContoFragment* statement = nullptr;
    std::shared_ptr<CountingPrints> prints = std::make_shared<CountingPrints>();
    std::shared_ptr<Outcome<bool>> pageResult;
};
