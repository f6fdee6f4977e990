/*
 * Drives the statement, the cash-in page and the till dialog for tests, from rows put in the
 * company database to the taps that confirm a payment. scadenza stores items, loaded reads them
 * back through the model, and openPage or showStatement puts them on the window. The other helpers
 * then look up what is visible at that moment instead of keeping pointers, so a screen has to be
 * open before they are called. The printer in prints is installed for the life of the fixture,
 * which lets a test slow it down, make it fail and count what came out.
 */
#include "IncassiFixture.h"

#include "DialogDriver.h"
#include "core/PrefManager.h"
#include "screens/incassi/EstrattoContoConfirmDialog.h"
#include "screens/incassi/EstrattoContoEditDialog.h"
#include "screens/incassi/EstrattoContoFragment.h"
#include "screens/incassi/EstrattoContoListItem.h"
#include "screens/incassi/IncassiScreens.h"
#include "shell/DetailPage.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/NumberDialog.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QAction>
#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace std::chrono_literals;

// Counts the start before waiting and records the id only at the end, so a test can tell a receipt
// under way from a finished one: during the delay ricevuteStarted is 1 and ricevute still empty.
QCoro::Task<bool> CountingPrints::printRicevutaIncasso(ViewContext&, IncassiPagamenti incasso) {
    ++ricevuteStarted;
    // QCoro tasks start at once, so without a delay the whole receipt is done before the call
    // returns.
    if (delay.count() > 0)
        co_await QCoro::sleepFor(delay);
    // Read after the wait, so a test can still switch it on while the receipt is printing. A
    // failed receipt stays counted as started and leaves no id.
    if (fail)
        throw std::runtime_error("stampante spenta");
    ricevute << incasso.id;
    co_return true;
}

// The exception is kept in the task and reaches whoever awaits it. A failed statement adds nothing
// to estratti, while one of three rows adds a 3.
QCoro::Task<> CountingPrints::printEstrattoConto(ViewContext&, PrinterType, QList<Scadenze> rows,
                                                 std::optional<ClientiFornitori>) {
    if (fail)
        throw std::runtime_error("stampante spenta");
    estratti << rows.size();
    co_return;
}

// prints has its default initializer, so the printer already exists when this body installs it.
IncassiFixture::IncassiFixture() {
    IncassiScreens::registerAll();
    RecordPrints::install(prints);
}

// The installed printer and the printer preference are global and would otherwise carry over into
// the next test.
IncassiFixture::~IncassiFixture() {
    RecordPrints::install(nullptr);
    PrefManager::changePrinter(PrinterType::NONE);
}

// The key is split after its first character: "C00001" gives flagCF "C" and clienteFornitore
// "00001". The day sets three fields: 5 gives document number 5, document date 2024-02-05 and due
// date 2024-03-05. Days 1 to 29 keep both dates valid.
QVariantMap IncassiFixture::scadenzaRow(const QString& fullKey, const QString& serial, double importo,
                                        int day) {
    return {{"local", 0},
            {"serialeScad", serial},
            {"numeroScad", 1},
            {"flagCF", fullKey.left(1)},
            {"clienteFornitore", fullKey.mid(1)},
            {"tipo", "S"},
            {"tipologia", "N"},
            {"flagExtra", 0},
            {"importo", importo},
            {"residuo", importo},
            {"totaleDoc", importo},
            {"tipoDoc", "FT"},
            {"numeroDoc", day},
            {"dataDoc", QStringLiteral("2024-02-%1").arg(day, 2, 10, QLatin1Char('0'))},
            {"dataScad", QStringLiteral("2024-03-%1").arg(day, 2, 10, QLatin1Char('0'))}};
}

void IncassiFixture::scadenza(const QString& fullKey, const QString& serial, double importo, int day,
                              const QVariantMap& more) {
    QVariantMap row = scadenzaRow(fullKey, serial, importo, day);
    // Inserting a map overwrites equal keys, so more wins over the defaults: a residuo of 40 over
    // an importo of 100 makes a partly paid item.
    row.insert(more);
    company.insert("Scadenze", row);
}

// Reads the table directly, past the models, so a test sees what was really stored.
QList<QVariantMap> IncassiFixture::scadenzeOf(const QString& serial) {
    return company.db().select("SELECT * FROM Scadenze WHERE serialeScad = ? ORDER BY numeroScad", {serial});
}

QList<std::shared_ptr<Scadenze>> IncassiFixture::loaded(const QString& fullKey) {
    // The same split key as in scadenzaRow, but the filter names the party cliFor where the column
    // is clienteFornitore.
    const QList<Scadenze> found = waitForTask(Scadenze::findModels({{"flagCF", fullKey.left(1)},
                                                                    {"cliFor", fullKey.mid(1)},
                                                                    {"flagExtra_N", true},
                                                                    {"flagExtra_E", true}}));
    QList<std::shared_ptr<Scadenze>> items;
    for (const Scadenze& item : found)
        items << std::make_shared<Scadenze>(item);
    return items;
}

EstrattoContoEditDialog* IncassiFixture::openPage(const QString& fullKey, std::optional<double> importo) {
    window.resize(400, 700);
    window.show();
    // The outcome is kept in pageResult, so a test can still read it after the page has closed.
    pageResult = launch(
        EstrattoContoEditDialog::show(&window, fullKey.left(1), fullKey.mid(1), loaded(fullKey), importo));
    // The page may not be visible at the first polls, hence the null test before its rows are
    // asked for. If the wait runs out, the caller gets whatever page() finds, which can be null.
    processEventsUntil([] {
        EstrattoContoEditDialog* shown = page();
        return shown && shown->statement()->modelsBloc().state().isLoaded();
    });
    processEventsFor(400ms);
    return page();
}

// Looked up anew at each call and null once the page has gone, which confirmTill uses to see that
// saving has ended.
EstrattoContoEditDialog* IncassiFixture::page() {
    return DialogDriver::visible<EstrattoContoEditDialog>();
}

// Several widgets can share a name, so hidden ones are passed over until a visible one turns up.
QWidget* IncassiFixture::shownChild(QWidget* root, const QString& name) {
    for (QWidget* child : root->findChildren<QWidget*>(name))
        if (child->isVisible())
            return child;
    return nullptr;
}

// A null widget gives "?", which keeps it apart from a widget that shows no text and gives an
// empty string.
QString IncassiFixture::texts(QWidget* widget) {
    if (!widget)
        return QStringLiteral("?");
    QList<QWidget*> all = widget->findChildren<QWidget*>();
    all.prepend(widget);
    QStringList shown;
    for (QWidget* child : all) {
        // Visibility is judged relative to the widget, so parts hidden inside it are left out even
        // while its window is not on screen. The widget's own text counts in either case.
        if (child != widget && !child->isVisibleTo(widget))
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(child))
            text = label->text();
        else if (auto* fitted = qobject_cast<ShrinkToFitLabel*>(child))
            text = fitted->text();
        // Empty labels leave no gap between separators: "Totale", "" and "10" give "Totale|10".
        if (!text.isEmpty())
            shown << text;
    }
    return shown.join(QLatin1Char('|'));
}

EstrattoContoFragment* IncassiFixture::showStatement(const QString& fullKey, const QString& ragSociale) {
    BaseListFragment view;
    // Sharing the fixture's bloc puts the statement's actions where openMenu looks by default.
    view.scaffoldBloc = bloc.get();
    statement = new EstrattoContoFragment(view, fullKey.left(1), fullKey.mid(1), ragSociale);
    statement->setParent(scaffold);
    scaffold->setBody(statement);
    window.resize(400, 700);
    window.show();
    processEventsUntil([this] { return statement->modelsBloc().state().isLoaded(); });
    processEventsFor(100ms);
    return statement;
}

// The ASSERT macros leave the function with a plain return, so it has to be void and the caller
// goes on after a failure.
void IncassiFixture::showPartyDetail(const QString& fullKey) {
    const auto party = waitForTask(ClientiFornitori::findByFullKey(fullKey));
    ASSERT_TRUE(party);
    window.resize(400, 700);
    window.show();
    launch(DetailPage::push(&window, 2, std::make_shared<ClientiFornitori>(*party)));
    ASSERT_TRUE(processEventsUntil([] { return details() != nullptr; }));
    processEventsFor(400ms);
}

// The button is taken from the actions the bloc provides and not from the window's widgets, so a
// page with a bloc of its own must pass it. Entries can be null, and the last one with the name
// wins.
QMenu* IncassiFixture::openMenu(const ScaffoldBloc* from) {
    QWidget* button = nullptr;
    for (const auto& action : (from ? from : bloc.get())->provider().actions)
        if (action && action->objectName() == QStringLiteral("menuAction"))
            button = action;
    if (!button)
        return nullptr;
    tap(button);
    processEventsUntil([] { return DialogDriver::visible<QMenu>() != nullptr; });
    return DialogDriver::visible<QMenu>();
}

void IncassiFixture::choose(const QString& text, const ScaffoldBloc* from) {
    QMenu* menu = openMenu(from);
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        if (action->text() == text) {
            // Triggering the action directly does not dismiss the popup as a click would, so it is
            // closed by hand.
            action->trigger();
            menu->close();
        }
    processEventsFor(100ms);
}

QList<EstrattoContoListItem*> IncassiFixture::rows() const {
    // While the cash-in page is open, only its rows.
    QWidget* root = page();
    QList<EstrattoContoListItem*> rows;
    // The search spans the whole application. With no page open root is null and rows from
    // anywhere are taken.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* row = qobject_cast<EstrattoContoListItem*>(widget);
            row && (!root || root->isAncestorOf(row)))
            rows << row;
    return ScreenWindow::topToBottom(rows);
}

void IncassiFixture::tap(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    // QTest hands the click to this very widget, even when another one lies over it.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    processEventsFor(50ms);
}

void IncassiFixture::tapOnScreen(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    ScreenWindow::tapWhereSeen(widget);
    processEventsFor(50ms);
}

void IncassiFixture::answerNumber(const QString& text) {
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<NumberDialog>() != nullptr; }));
    NumberDialog* dialog = DialogDriver::visible<NumberDialog>();
    processEventsFor(200ms);
    DialogDriver::type(dialog, text);
    DialogDriver::pressKey(dialog, Qt::Key_Return);
    // Waiting for the dialog to vanish keeps a following call from finding this same one again.
    processEventsUntil([] { return DialogDriver::visible<NumberDialog>() == nullptr; });
    processEventsFor(200ms);
}

// If the wait runs out the lookup gives null, which confirmTill reports as a failure.
EstrattoContoConfirmDialog* IncassiFixture::tillDialog() {
    processEventsUntil([] { return DialogDriver::visible<EstrattoContoConfirmDialog>() != nullptr; });
    processEventsFor(200ms);
    return DialogDriver::visible<EstrattoContoConfirmDialog>();
}

void IncassiFixture::confirmTill(bool saving) {
    EstrattoContoConfirmDialog* dialog = tillDialog();
    ASSERT_NE(dialog, nullptr);
    tap(dialog->findChild<QPushButton*>(QStringLiteral("confermaButton")));
    // A toast that already shows ends the wait at once when saving is false, so none should be
    // left from an earlier step.
    processEventsUntil([this, saving] { return saving ? page() == nullptr : !toasts().isEmpty(); }, 3000ms);
    processEventsFor(100ms);
}
