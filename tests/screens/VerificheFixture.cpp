/*
 * Sets up a window, database rows and registered screens for tests of the verification pages, and
 * offers ways to drive those pages and read the outcome. A test opens the parameters, stores
 * articles, verifications, lines and lots, and then calls open(), which loads a stored
 * verification and shows its detail page. From there scan(), swipe(), send() and back() act on the
 * visible page and run the event loop, while the value readers go straight to the database tables.
 * Pages are not remembered between calls: the finders search the application's widgets anew, so
 * they return null or an empty list when nothing suitable is visible.
 */
#include "VerificheFixture.h"

#include "ScreenWindow.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "data/Params.h"
#include "screens/verifiche/VerificheDocConfirmDialog.h"
#include "screens/verifiche/VerificheDocDetails.h"
#include "screens/verifiche/VerificheDocDetailsListItem.h"
#include "screens/verifiche/VerificheDocEditRowDialog.h"
#include "screens/verifiche/VerificheScreens.h"
#include "shell/AppBarProvider.h"
#include "shell/BaseState.h"
#include "shell/DetailPage.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/AlertDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>

using namespace std::chrono_literals;

VerificheFixture::VerificheFixture() : toastHost(new ToastHost(&window)) {
    // Articles stored by articolo() use VAT code "22" unless told otherwise, so its row is there
    // from the start.
    company.insert("CodiciIVA", {{"codice", "22"}, {"descrizione", "Iva 22%"}, {"percentuale", 22}});
    VerificheScreens::registerAll();
}

// Order matters: widget trees are torn down first, then pending deletions are carried out, and the
// registry is emptied last. All of it happens before the fixture's own members are destroyed.
VerificheFixture::~VerificheFixture() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        BaseState::tearDownTree(widget);
    // Objects released with deleteLater() wait for an event loop, which no longer runs at this
    // point, so their deletion is forced here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ScreenRegistry::reset();
}

void VerificheFixture::openParams(const QVariantMap& columns, const QVariantMap& rights) {
    QVariantMap row = {{"gestioneLotti", -1}};
    // Inserting a map replaces keys that already exist, so the caller's columns win over the
    // default above.
    row.insert(columns);
    params.insertRow(ParamsFixture::rights(rights), row);
    // Parameters are read from the row just written, so the row has to be inserted before they are
    // opened.
    ASSERT_TRUE(waitForTask(Params::openParams()));
}

void VerificheFixture::articolo(const QString& codice, const QString& descrizione, const QVariantMap& more) {
    QVariantMap row = {
        {"codice", codice}, {"descrizione", descrizione}, {"codiceIVA", "22"}, {"enabled", -1}};
    row.insert(more);
    company.insert("Articoli", row);
}

// Stores an open delivery note unless columns says otherwise: {"stato", "P"} changes the state and
// leaves the other defaults alone.
void VerificheFixture::storeVerifica(const QString& guid, const QVariantMap& columns) {
    QVariantMap row = {{"guid", guid},
                       {"stato", "O"},
                       {"tipoDoc", "DT"},
                       {"tipoDocDescr", "Documento di trasporto"},
                       {"dataDoc", "2024-03-15 00:00:00"},
                       {"serieDoc", ""},
                       {"numeroDoc", 12},
                       {"ragSociale", "Rossi Srl"}};
    row.insert(columns);
    company.insert("VerificheDoc", row);
}

// The line is tied to its verification by guidVer and starts with nothing counted; columns can
// override any default, the guids included.
void VerificheFixture::storeLine(const QString& guidVer, const QString& guid, const QString& articolo,
                                 double quantita, const QVariantMap& columns) {
    QVariantMap row = {{"guid", guid},         {"guidVer", guidVer}, {"articolo", articolo},
                       {"quantita", quantita}, {"qtaRilevata", 0},   {"stato", "A"}};
    row.insert(columns);
    company.insert("VerificheDocDetail", row);
}

void VerificheFixture::storeLotto(const QString& guidDetail, const QString& codice, double quantita,
                                  double qtaRilevata) {
    // Joining line and lot code keeps guids distinct when two lines share a lot: code "A" gives
    // "L1-A" and "L2-A".
    company.insert("VerificheDocLotti", {{"guid", guidDetail + "-" + codice},
                                         {"guidDetail", guidDetail},
                                         {"lottoSeriale", codice},
                                         {"quantita", quantita},
                                         {"qtaRilevata", qtaRilevata}});
}

// Reads the line through the model class instead of the raw table, so the test sees what the
// application would load.
VerificheDocDetail VerificheFixture::storedLine(const QString& guidVer, const QString& guid) {
    for (const VerificheDocDetail& found : waitForTask(VerificheDocDetail::findModels(guidVer, QString())))
        if (found.guid == guid)
            return found;
    // The function must return a value, which rules out a fatal ASSERT; the failure is recorded
    // and an empty line for that verification is returned.
    ADD_FAILURE() << "No stored line " << guid.toStdString();
    return VerificheDocDetail(guidVer);
}

VerificheDocDetails* VerificheFixture::open(const QString& guid, int width) {
    const auto stored = waitForTask(VerificheDoc::findByGUID(guid));
    // Does not stop the test: with an unknown guid the failure is recorded and the page opens on a
    // blank verification.
    EXPECT_TRUE(stored.has_value());
    window.resize(width, 700);
    window.show();
    result =
        launch(DetailPage::push(&window, 6, std::make_shared<VerificheDoc>(stored.value_or(VerificheDoc()))));
    // The outcome of this wait is not checked here, so the caller should look at the returned
    // pointer, which is null when no detail page is visible.
    processEventsUntil([] { return details() && details()->modelsBloc().state().isLoaded(); });
    processEventsFor(400ms);
    return details();
}

VerificheDocDetails* VerificheFixture::details() {
    // Stops at the first visible detail page, even if that page does not contain the wanted
    // screen.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* page = qobject_cast<DetailPage*>(widget); page && page->isVisible())
            return page->findChild<VerificheDocDetails*>();
    return nullptr;
}

QWidget* VerificheFixture::action(const QString& name) {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* page = qobject_cast<DetailPage*>(widget); page && page->isVisible())
            for (const auto& action : page->scaffoldBloc().provider().actions)
                if (action && action->objectName() == name)
                    return action;
    return nullptr;
}

// Lists what the user can press, in the provider's order; entries named "noAction" are left out.
QStringList VerificheFixture::actionNames() {
    QStringList names;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* page = qobject_cast<DetailPage*>(widget); page && page->isVisible())
            for (const auto& action : page->scaffoldBloc().provider().actions)
                if (action && action->objectName() != QLatin1String("noAction"))
                    names << action->objectName();
    return names;
}

// Goes through both steps, the page's send action and the button on the confirmation page. It
// returns right after the last click, so the caller waits for the result.
void VerificheFixture::send() {
    QTest::mouseClick(action("sendAction"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return confirmPage() != nullptr; }));
    processEventsFor(350ms);
    QTest::mouseClick(confirmPage()->actionButton(), Qt::LeftButton);
}

VerificheDocConfirmDialog* VerificheFixture::confirmPage() {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* page = qobject_cast<VerificheDocConfirmDialog*>(widget); page && page->isVisible())
            return page;
    return nullptr;
}

// Needs an open detail page, and asks it to go back as the page itself would, rather than closing
// it from outside.
void VerificheFixture::back() {
    details()->requestBack();
    processEventsFor(400ms);
}

QList<VerificheDocDetailsListItem*> VerificheFixture::rows() {
    QList<VerificheDocDetailsListItem*> shown;
    if (VerificheDocDetails* screen = details())
        for (auto* item : screen->findChildren<VerificheDocDetailsListItem*>())
            if (item->isVisible())
                shown << item;
    // findChildren() follows the object tree, not the screen, so rows are put in order from top to
    // bottom by their global position.
    std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) {
        return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    return shown;
}

// Finds shown rows only; a line that is stored but hidden gives null.
VerificheDocDetailsListItem* VerificheFixture::row(const QString& guid) {
    for (auto* item : rows())
        if (item->line().guid == guid)
            return item;
    return nullptr;
}

VerificheDocEditRowDialog* VerificheFixture::editor() {
    return DialogDriver::visible<VerificheDocEditRowDialog>();
}

AlertDialog* VerificheFixture::alert() {
    return DialogDriver::visible<AlertDialog>();
}

void VerificheFixture::swipe(QWidget* item) {
    ScreenWindow::swipeAway(item);
    // One second covers the row's animation and whatever it sets off, such as a question.
    processEventsFor(1000ms);
}

void VerificheFixture::scan(const QString& code) {
    // The code enters through the event bus, as a finished scan, so no key presses or input focus
    // are involved.
    eventbus().fire(BarcodeScannedEvent(code));
    ASSERT_TRUE(deliverFiredEvents());
    // Waits for the screen to finish its work, but also stops when an editor or a question opens,
    // since the screen may stay busy until that is answered. A page that has closed ends the wait
    // too.
    processEventsUntil([] { return !details() || !details()->isBusy() || editor() || alert(); });
    processEventsFor(350ms);
}

QVariant VerificheFixture::lineValue(const QString& guid, const QString& column) {
    for (const QVariantMap& row : company.rows("VerificheDocDetail"))
        if (row.value("guid") == guid)
            return row.value(column);
    return {};
}

// Searches by lot code alone; if two lines hold the same code, the first row found is used.
QVariant VerificheFixture::lottoValue(const QString& codice, const QString& column) {
    for (const QVariantMap& row : company.rows("VerificheDocLotti"))
        if (row.value("lottoSeriale") == codice)
            return row.value(column);
    return {};
}

QVariant VerificheFixture::verificaValue(const QString& guid, const QString& column) {
    for (const QVariantMap& row : company.rows("VerificheDoc"))
        if (row.value("guid") == guid)
            return row.value(column);
    return {};
}

// Codes for one line; one stored twice appears twice, so duplicates can be detected.
QStringList VerificheFixture::lotti(const QString& guidDetail) {
    QStringList codes;
    for (const QVariantMap& row : company.rows("VerificheDocLotti", "lottoSeriale"))
        if (row.value("guidDetail") == guidDetail)
            codes << row.value("lottoSeriale").toString();
    return codes;
}

// Reflects the toasts the host holds at this moment, so a test that expects one usually waits for
// it.
QStringList VerificheFixture::toasts() const {
    QStringList texts;
    for (Toast* toast : toastHost->toasts())
        texts << toast->text();
    return texts;
}
