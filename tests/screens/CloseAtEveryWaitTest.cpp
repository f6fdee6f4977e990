/*
 * Runs twelve store, send and print actions through closeAtEveryWait(), one parameterized test for
 * each. A factory method of the fixture stores the rows and peer data its action works on and
 * returns a PageAction, whose callbacks open the page, start the action, answer its dialogs and
 * describe the outcome as text. The factory runs once, before the database snapshot is taken,
 * while the callbacks run again in each run. So callbacks have to read records afresh from the
 * restored database, and state outside the database has to be put back by the reset callback.
 */
#include "CloseAtEveryWait.h"
#include "DialogDriver.h"
#include "DocumentiFixture.h"
#include "InfoCells.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/InvT.h"
#include "models/Scadenze.h"
#include "models/VerificheDoc.h"
#include "screens/articoli/ArticoliDetails.h"
#include "screens/articoli/ArticoliImmaginiFragment.h"
#include "screens/clienti/ClientiFornitoriDetails.h"
#include "screens/clienti/ClientiScreens.h"
#include "screens/documenti/DocumentiFragment.h"
#include "screens/documenti/DocumentiListItem.h"
#include "screens/etichette/EtichetteFragment.h"
#include "screens/etichette/EtichetteScreens.h"
#include "screens/incassi/EstrattoContoEditDialog.h"
#include "screens/incassi/EstrattoContoFragment.h"
#include "screens/incassi/EstrattoContoListItem.h"
#include "screens/incassi/IncassiScreens.h"
#include "screens/rilevazioni/RilevazioniScreens.h"
#include "screens/verifiche/VerificheDocFragment.h"
#include "screens/verifiche/VerificheDocListItem.h"
#include "screens/verifiche/VerificheScreens.h"
#include "session/ImagesCacheManager.h"
#include "shell/DetailPage.h"
#include "shell/FullScreenDialogPage.h"
#include "shell/ScaffoldBloc.h"
#include "shell/SelectPage.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/UserDriver.h"
#include "widgets/ImagePicker.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;
using Tab = DocumentiDetails::Tab;
using Kind = ActionWaits::Kind;

namespace {
// The gallery hands out the one picture the test made, as a person picking it would.
class OnePicture : public ImagePicker {
public:
    explicit OnePicture(QString path) : m_path(std::move(path)) {}
    // Returns without suspending, so picking the picture adds no wait of its own to the action.
    QCoro::Task<std::optional<QString>> pickImage(QWidget*) override { co_return m_path; }

private:
    QString m_path;
};

// Declared ahead because TableRow holds a pointer to one of its member functions, while the class
// itself takes TableRow as its parameter type.
class CloseAtEveryWaitTest;

// An action of the table: its name, and how the fixture stores what it works on and describes it.
struct TableRow {
    const char* name;
    // A member pointer rather than a ready PageAction: the table is built when the tests are
    // registered, before a fixture with its database and window exists. The factories have to be
    // public for the table to take their addresses.
    PageAction (CloseAtEveryWaitTest::*make)();
};

// Every action that stores, sends or prints, its page left at each of its waits, over one company with
// documents, a stock count, goods verifications (one stored, one offered by the server), an open item,
// parties, articles with their stock and labels.
class CloseAtEveryWaitTest : public DocumentiFixture, public ::testing::WithParamInterface<TableRow> {
public:
    void SetUp() override {
        DocumentiFixture::SetUp();
        EtichetteScreens::registerAll();
        IncassiScreens::registerAll();
        RilevazioniScreens::registerAll();
        VerificheScreens::registerAll();
        // Outcomes are compared as text between runs, and some select whole rows. With the clock
        // fixed, a time taken from it reads the same in each run.
        Clock::setNowForTests(QDateTime(QDate(2024, 3, 20), QTime(16, 45)));
        window.resize(400, 700);
        window.show();
    }

    void loadSetUpParams() override {
        // The factories below rely on these values: the count is stored for user 7 and warehouse
        // M1, and the article's stock row is in M1 too.
        loadParamsWithRights({{"incassi", true},
                              {"clienti", 2},
                              {"articoli", true},
                              {"articoli_edit", true},
                              {"articoli_preordini", true},
                              {"articoli_rettifiche", true},
                              {"articoli_showsaldi", 1},
                              {"verifiche_doc", true}},
                             {{"sede", "S1"},
                              {"puntoCassa", "P1"},
                              {"postazione", 3},
                              {"utente", 7},
                              {"listinoDef", "L1"},
                              {"magazzinoDef", "M1"},
                              {"cassa1", "CON"},
                              {"cassa1Name", "Contanti"}});
    }

    // Undoes the process-wide settings that the set-up and the factories change, so that the next
    // test does not inherit a picker, printer or clock. The window is torn down first, while what
    // its pages may use is still in place.
    ~CloseAtEveryWaitTest() override {
        window.tearDown();
        ImagePicker::install(nullptr);
        // Among the factories only imageUpload() initializes the cache, so in the other tests
        // there may be nothing to finalize.
        if (ImagesCacheManager::current())
            ImagesCacheManager::finalize();
        PrefManager::changePrinter(PrinterType::NONE);
        PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::none);
        Clock::setNowForTests(std::nullopt);
    }

    // The rows of the query, each as "column=value" joined by ",", one row a line.
    QString table(const QString& sql) {
        QStringList lines;
        for (const QVariantMap& row : company.db().select(sql)) {
            QStringList values;
            // QVariantMap iterates by key, so the columns come out in alphabetical order whatever
            // the SELECT says: "tipo, importo" gives "importo=120,tipo=S". A NULL reads as an
            // empty text, as in "sentAt=".
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                values << it.key() + QLatin1Char('=') + it.value().toString();
            lines << values.join(QLatin1Char(','));
        }
        // A query without rows gives an empty text, which is how a deleted or not yet stored
        // record shows in an outcome.
        return lines.join(QLatin1Char('\n'));
    }

    // The requests the ERP server took, in order, but for its pings.
    QString requests() const {
        QStringList taken;
        // Pings are no part of an action; one more or one less must not make two equal runs
        // differ. The rest reads as method and path, separated by spaces.
        for (const auto& request : server.requests())
            if (request.path != QLatin1String("/mobile/ping"))
                taken << QString::fromLatin1(request.method) + u' ' + request.path;
        return taken.join(QLatin1Char(' '));
    }

    // The confirming button of a dialog, the action of a full-screen editor: what the user taps to go on.
    static void goOn(QWidget* dialog) {
        // The order of the checks matters: an editor goes on by its own action button, a dialog
        // with a named confirming button by that one, and only the others by caption.
        if (auto* editor = qobject_cast<FullScreenDialogPage*>(dialog)) {
            QTest::mouseClick(editor->actionButton(), Qt::LeftButton);
            return;
        }
        if (auto* conferma = dialog->findChild<QPushButton*>(QStringLiteral("confermaButton"))) {
            QTest::mouseClick(conferma, Qt::LeftButton);
            return;
        }
        const QStringList captions = DialogDriver::captions(dialog);
        // captions.last() needs a non-empty list. The assertion returns from goOn() alone; the run
        // goes on with the dialog unanswered and the test already marked as failed.
        ASSERT_FALSE(captions.isEmpty());
        // Relies on the confirming button being the last of the captions.
        DialogDriver::clickButton(dialog, captions.last());
    }

    static QWidget* detailBack(QWidget*) { return ScreenWindow::detailLeftIcon(); }
    static void tapAction(const QString& name) {
        QWidget* button = detailAction(name);
        // Returns from this helper only, before the click on a null button; the caller carries on.
        ASSERT_NE(button, nullptr) << "No " << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Opens the detail host of the kind on the record and waits until it has settled.
    DetailPage* pushDetail(int kind, std::any model) {
        launch(DetailPage::push(&window, kind, std::move(model)));
        // The page is made by a launched coroutine, so it need not exist when launch() returns.
        // The fixed time that follows lets it settle before anything is tapped.
        processEventsUntil([] { return detailPage() != nullptr; });
        processEventsFor(500ms);
        return detailPage();
    }

    // Shows the list as the drawer does; leaving it is going to another drawer page.
    template <typename L> L* showInDrawer(L* list) {
        window.showBody(list, 400);
        // Rows can be looked up and swiped only once the list has loaded its models.
        processEventsUntil([list] { return list->modelsBloc().state().isLoaded(); });
        processEventsFor(300ms);
        return list;
    }
    // Replacing the body stands for choosing another drawer page. The actions on lists use it as
    // their leave callback, since they give no back control.
    void leaveDrawerPage(QWidget*) { window.showBody(new QWidget, 400); }

    PageAction documentSend() {
        DocT doc = storedDoc();
        // Everything stored here is part of the snapshot, so each run finds the document unsent,
        // with its row and its number 12.
        storeRow(doc, "00001");
        const qint64 id = doc.id;
        // The type is not numbered: the number is the user's.
        company.db().execute(QStringLiteral("UPDATE DocT SET numeroDoc = 12 WHERE id = %1").arg(id));
        return {.name = QStringLiteral("document send"),
                .open =
                    [this, id] {
                        PrefManager::changePrinter(PrinterType::PDF);
                        // Read again by id in each run: the database has been restored since the
                        // last one, and a document kept from the factory could carry the state of
                        // an earlier run.
                        open(reread(id));
                        chooseTab(Tab::riepilogo);
                        return details();
                    },
                .start = [](QWidget*) { tapAction(QStringLiteral("sendAction")); },
                .answer = &goOn,
                .outcome = [this,
                            id] { return table(QStringLiteral("SELECT * FROM DocT WHERE id = %1").arg(id)); },
                .leave = {},
                .backControl = &detailBack,
                .reset = {},
                .reaches = {Kind::Dialog, Kind::Database, Kind::Print}};
    }

    PageAction documentDelete() {
        // Only the id is kept, since the list builds its own rows in each run.
        const qint64 id = storedDoc().id;
        // The outcome is "id=" with the number while the document exists, and empty once it is
        // deleted. There is no third text, so a run can fail here only if it starts differently or
        // the whole action deletes nothing.
        return {.name = QStringLiteral("document delete"),
                .open = [this] { return showInDrawer(new DocumentiFragment(window.listView(), {})); },
                .start =
                    [id](QWidget* list) {
                        // The list may show other documents too, so the row is found by id. The
                        // swipe goes to the parent of the list item, which is the widget that
                        // takes the gesture.
                        for (auto* row : list->findChildren<DocumentiListItem*>())
                            if (row->doc().id == id)
                                swipeAway(row->parentWidget());
                    },
                .answer = &goOn,
                .outcome =
                    [this, id] { return table(QStringLiteral("SELECT id FROM DocT WHERE id = %1").arg(id)); },
                .leave = [this](QWidget* list) { leaveDrawerPage(list); },
                .backControl = {},
                .reset = {},
                .reaches = {Kind::Dialog}};
    }

    PageAction countSend() {
        // Starts with flagInviato 0. The outcome selects the whole row, so a change to any of its
        // columns counts, not just to that flag.
        const qint64 id = company.insert("InvT", {{"guid", "guid-magazzino"},
                                                  {"data", "2024-03-05 10:00:00"},
                                                  {"descrizione", "Magazzino"},
                                                  {"magazzino", "M1"},
                                                  {"utente", 7},
                                                  {"flagInviato", 0},
                                                  {"cnt", 1}});
        // One row is enough to have something to send; its quantity of 3 is given as 0 packs and 3
        // single units.
        company.insert("InvR", {{"idInv", id},
                                {"barcode", "00002"},
                                {"codiceArticolo", "00002"},
                                {"quantita", 3},
                                {"qtaConf", 0},
                                {"qtaUnitaria", 3}});
        return {.name = QStringLiteral("count send"),
                .open =
                    [this, id] {
                        // Looks the count up again in each run. If it were not found, an empty
                        // InvT would be shown and the action would miss its expected waits or its
                        // change.
                        const std::optional<InvT> count = waitForTask(InvT::findById(id));
                        return pushDetail(RilevazioniScreens::detailKind, count.value_or(InvT()));
                    },
                .start = [](QWidget*) { tapAction(QStringLiteral("sendAction")); },
                .answer = &goOn,
                .outcome = [this,
                            id] { return table(QStringLiteral("SELECT * FROM InvT WHERE id = %1").arg(id)); },
                .leave = {},
                .backControl = &detailBack,
                .reset = {},
                .reaches = {Kind::Database}};
    }

    PageAction verificationConfirm() {
        // The verification starts with stato O and its one detail row with stato A, 2 pieces
        // expected and 0 found, so confirming it has differences to deal with.
        company.insert("VerificheDoc", {{"guid", "V1"},
                                        {"stato", "O"},
                                        {"tipoDoc", "DT"},
                                        {"tipoDocDescr", "Documento di trasporto"},
                                        {"dataDoc", "2024-03-15 00:00:00"},
                                        {"numeroDoc", 12},
                                        {"ragSociale", "Rossi Srl"}});
        company.insert("VerificheDocDetail", {{"guid", "V1-D1"},
                                              {"guidVer", "V1"},
                                              {"articolo", "00001"},
                                              {"quantita", 2},
                                              {"qtaRilevata", 0},
                                              {"stato", "A"}});
        return {.name = QStringLiteral("verification confirm"),
                .open =
                    [this] {
                        const auto stored = waitForTask(VerificheDoc::findByGUID(QStringLiteral("V1")));
                        return pushDetail(6, std::make_shared<VerificheDoc>(stored.value_or(VerificheDoc())));
                    },
                .start = [](QWidget*) { tapAction(QStringLiteral("sendAction")); },
                .answer = &goOn,
                .outcome =
                    [this] {
                        // Header, detail rows and requests are put together in one text. A
                        // confirmation sent to the server but not stored here, or the reverse,
                        // therefore equals neither the text from before nor the one from after.
                        return table(QStringLiteral("SELECT stato, sentAt FROM VerificheDoc")) + '\n' +
                               table(QStringLiteral("SELECT stato, qtaRilevata FROM VerificheDocDetail")) +
                               '\n' + requests();
                    },
                .leave = {},
                .backControl = &detailBack,
                .reset =
                    [this] {
                        // The snapshot covers the database only. What the peer remembers of a
                        // confirmation, and the time it gives, are set again so that each run
                        // starts like the first.
                        server.verificheConfirmed.clear();
                        server.verificheSentAt = QStringLiteral("2024-03-20T16:45:10");
                    },
                .reaches = {Kind::Dialog, Kind::Database, Kind::Dialog, Kind::Server, Kind::Database}};
    }

    PageAction cashIn() {
        // An open item with nothing paid yet: residuo equals importo, both 120. A cash-in has to
        // change the residue together with the receipt and the summary.
        company.insert("Scadenze", {{"local", 0},
                                    {"serialeScad", "0000000101"},
                                    {"numeroScad", 1},
                                    {"flagCF", "C"},
                                    {"clienteFornitore", "00001"},
                                    {"tipo", "S"},
                                    {"tipologia", "N"},
                                    {"flagExtra", 0},
                                    {"importo", 120},
                                    {"residuo", 120},
                                    {"totaleDoc", 120},
                                    {"tipoDoc", "FT"},
                                    {"numeroDoc", 1},
                                    {"dataDoc", "2024-02-01"},
                                    {"dataScad", "2024-03-01"}});
        return {
            .name = QStringLiteral("cash-in"),
            .open =
                [this] {
                    // A printer has to be chosen for the action to reach the Print wait it is
                    // expected to pass.
                    PrefManager::changePrinter(PrinterType::BLUETOOTH);
                    QList<std::shared_ptr<Scadenze>> items;
                    // Loaded again in each run, as the dialog works on shared objects and those of
                    // an earlier run could already carry the payment.
                    for (const Scadenze& item : waitForTask(Scadenze::findModels(
                             {{"flagCF", "C"}, {"cliFor", "00001"}, {"flagExtra_N", true}})))
                        items << std::make_shared<Scadenze>(item);
                    launch(EstrattoContoEditDialog::show(&window, "C", "00001", items, std::nullopt));
                    processEventsUntil([] { return DialogDriver::visible<EstrattoContoEditDialog>(); });
                    processEventsFor(500ms);
                    auto* page = DialogDriver::visible<EstrattoContoEditDialog>();
                    // The one item ticked.
                    for (EstrattoContoListItem* row : page->findChildren<EstrattoContoListItem*>())
                        QTest::mouseClick(row, Qt::LeftButton);
                    processEventsFor(100ms);
                    return page;
                },
            .start =
                [](QWidget* page) {
                    // The dialog was visible before the holding began, so it counts as the page
                    // and not as a wait; the first Dialog wait is what opens after this click.
                    QTest::mouseClick(qobject_cast<EstrattoContoEditDialog*>(page)->confermaButton(),
                                      Qt::LeftButton);
                },
            .answer = &goOn,
            .outcome =
                [this] {
                    // The receipt, the open items and the summary are compared as one. A receipt
                    // stored while the residue still reads 120 would make a text that matches
                    // neither end.
                    return table(QStringLiteral("SELECT importoCassa1, flagInviato FROM IncassiPagamenti")) +
                           '\n' +
                           table(QStringLiteral("SELECT serialeScad, tipo, importo, residuo FROM Scadenze")) +
                           '\n' + table(QStringLiteral("SELECT tipo, importo FROM Sommario"));
                },
            .leave = {},
            .backControl =
                [](QWidget* page) { return page->findChild<QWidget*>(QStringLiteral("closeButton")); },
            .reset = {},
            .reaches = {Kind::Dialog, Kind::Database, Kind::Print}};
    }

    PageAction labelPrint() {
        // Set once here and not in open: no run changes it, and the destructor puts it back.
        PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::orvane_pos);
        // With printed at 0 the label is still to be printed, so the first line of the outcome
        // starts as "printed=0".
        company.insert("Etichette", {{"codiceArticolo", "00001"}, {"quantita", 2}, {"printed", 0}});
        return {.name = QStringLiteral("label print"),
                .open = [this] { return showInDrawer(new EtichetteFragment(window.listView())); },
                .start = [this](QWidget*) { DialogDriver::click(action(QStringLiteral("optionsAction"))); },
                .answer =
                    [](QWidget* sheet) {
                        // The options sheet is the action's first dialog, and it goes on by its
                        // print entry instead of a confirming button, so goOn() is not used.
                        QTest::mouseClick(sheet->findChild<QWidget*>(QStringLiteral("stampa")),
                                          Qt::LeftButton);
                    },
                .outcome =
                    [this] {
                        // The label's mark and the number of prints the service took stand
                        // together. The service answers before the mark is stored, so a page left
                        // between the two shows up as a print whose label is still unmarked.
                        return table(QStringLiteral("SELECT printed FROM Etichette")) + '\n' +
                               QString::number(labelService.prints().size());
                    },
                .leave = [this](QWidget* list) { leaveDrawerPage(list); },
                .backControl = {},
                .reset = {},
                .reaches = {Kind::Dialog, Kind::Server, Kind::Database}};
    }

    // Taps the edit action of the detail's card and waits until the card edits.
    template <typename D> static void startEditing() {
        tapAction(QStringLiteral("modificaAction"));
        // The card does not edit at once after the tap, and cells filled too early would not take
        // the answer. The class D tells which detail to ask.
        ASSERT_TRUE(processEventsUntil([] { return ScreenWindow::detail<D>()->editing(); }));
        processEventsFor(300ms);
    }

    PageAction partySave() {
        // What the card asks of a party before it sends it: a payment it finds.
        company.insert("Pagamenti", {{"codice", "RB"}, {"descrizione", "Ricevuta bancaria"}});
        // Points the party to the payment stored above, so that the card finds it and lets the
        // save go on to the server.
        company.db().execute("UPDATE ClientiFornitori SET pagamento = 'RB' WHERE fullKey = 'C00001'");
        return {.name = QStringLiteral("party save"),
                .open =
                    [this] {
                        const auto party =
                            waitForTask(ClientiFornitori::findByFullKey(QStringLiteral("C00001")));
                        DetailPage* page = pushDetail(ClientiScreens::detailKind,
                                                      std::make_shared<ClientiFornitori>(*party));
                        // Editing and typing belong to open, not to start: nothing is held yet, so
                        // dialogs used to fill the cell are not taken for waits of the action. The
                        // typed text is not stored yet, and the outcome from before still shows
                        // the old number.
                        startEditing<ClientiFornitoriDetails>();
                        InfoCells::answerText(InfoCells::cell(page, QStringLiteral("Telefono")),
                                              QStringLiteral("051 1234"));
                        return page;
                    },
                .start = [](QWidget*) { tapAction(QStringLiteral("confermaAction")); },
                .answer = &goOn,
                .outcome =
                    [this] {
                        // The stored number and the requests together show whether the server and
                        // the database agree on the save.
                        return table(QStringLiteral("SELECT telefono FROM ClientiFornitori WHERE fullKey = "
                                                    "'C00001'")) +
                               '\n' + requests();
                    },
                .leave = {},
                .backControl = &detailBack,
                .reset = {},
                .reaches = {Kind::Server, Kind::Database}};
    }

    // The detail of the article 00001, its card shown.
    DetailPage* openArticolo() {
        // Reads the article anew at each call, so a run after a restore does not show the edits of
        // the one before.
        const auto found = waitForTask(Articoli::findByCodice(QStringLiteral("00001")));
        return pushDetail(ArticoliDetails::detailKind, found.value_or(Articoli()));
    }

    PageAction articleSave() {
        // What the card asks of an article before it sends it.
        company.db().execute("UPDATE Articoli SET unitaMisura = 'PZ' WHERE codice = '00001'");
        return {
            .name = QStringLiteral("article save"),
            .open =
                [this] {
                    DetailPage* page = openArticolo();
                    // As in partySave(), the new description is typed before the holding begins,
                    // and start is left with the confirming tap alone.
                    startEditing<ArticoliDetails>();
                    InfoCells::answerText(InfoCells::cell(page, QStringLiteral("Descrizione")),
                                          QStringLiteral("Penna nera"));
                    return page;
                },
            .start = [](QWidget*) { tapAction(QStringLiteral("confermaAction")); },
            .answer = &goOn,
            .outcome =
                [this] {
                    return table(QStringLiteral("SELECT descrizione FROM Articoli WHERE codice = '00001'")) +
                           '\n' + requests();
                },
            .leave = {},
            .backControl = &detailBack,
            .reset = {},
            .reaches = {Kind::Server, Kind::Database}};
    }

    PageAction imageUpload() {
        // The image screens need the cache, which the base fixture may not have set up; the
        // destructor finalizes it.
        ImagesCacheManager::initialize();
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = QDir(AppPaths::tempDir()).filePath(QStringLiteral("foto.png"));
        // The picture is a real PNG file on disk, since the picker hands out a path and the upload
        // has to read from it.
        image.save(path, "PNG");
        ImagePicker::install(std::make_shared<OnePicture>(path));
        return {
            .name = QStringLiteral("image upload"),
            .open =
                [this] {
                    DetailPage* page = openArticolo();
                    UserDriver::click(QStringLiteral("Immagini"));
                    // The tap on the camera button needs the tab to be loaded: the fragment has to
                    // exist, be done waiting and have its button.
                    processEventsUntil([] {
                        auto* images = ScreenWindow::detail<ArticoliImmaginiFragment>();
                        return images && !images->isWaiting() && images->cameraFab();
                    });
                    processEventsFor(300ms);
                    return page;
                },
            .start = [](QWidget*) { UserDriver::click(QStringLiteral("Aggiungi immagine")); },
            .answer = &goOn,
            .outcome =
                [this] {
                    // The article's flag, the image rows and the requests change in different
                    // places; all three have to move together.
                    return table(QStringLiteral("SELECT haveImages FROM Articoli WHERE codice = '00001'")) +
                           '\n' + table(QStringLiteral("SELECT id, chiave FROM Images")) + '\n' + requests();
                },
            .leave = {},
            .backControl = &detailBack,
            .reset = [this] { server.nextImageId = 1; },
            .reaches = {Kind::Server, Kind::Database}};
    }

    // An action started from a tap on a figure of the article's stock, answered with the typed quantity.
    PageAction fromArticleStock(const QString& name, const QString& cell, const QString& rows) {
        // The supplier's key is F00042, the letter F before the code 00042 that the article's
        // fornitore column holds below.
        addParty("F00042", {{"ragSociale", "Bulloneria Nord"}, {"enabled", -1}, {"locked", 0}});
        company.db().execute("UPDATE Articoli SET fornitore = '00042' WHERE codice = '00001'");
        // Stock stands at 4, so the 7 typed into the editor is a real change.
        company.insert("SaldiMag", {{"articolo", "00001"}, {"magazzino", "M1"}, {"esistenza", 4}});
        return {.name = name,
                .open = [this] { return openArticolo(); },
                .start = [cell](QWidget* page) { ASSERT_TRUE(InfoCells::tap(page, cell)); },
                .answer =
                    [](QWidget* dialog) {
                        // Only the full-screen editor takes a quantity. Any other dialog the
                        // action opens is just confirmed.
                        if (qobject_cast<FullScreenDialogPage*>(dialog))
                            UserDriver::type(QStringLiteral("7"));
                        goOn(dialog);
                    },
                .outcome =
                    [this, rows] {
                        // The stock figures the server holds are part of the outcome, so a
                        // quantity that reached the server without being stored here is noticed.
                        QStringList esistenze;
                        for (auto it = server.esistenze.cbegin(); it != server.esistenze.cend(); ++it)
                            esistenze << it.key() + '=' + QString::number(it.value());
                        return table(QStringLiteral("SELECT * FROM ") + rows) + '\n' + requests() + '\n' +
                               esistenze.join(' ');
                    },
                .leave = {},
                .backControl = &detailBack,
                .reset = [this] { server.esistenze.clear(); },
                .reaches = {Kind::Dialog, Kind::Server, Kind::Database}};
    }

    PageAction preOrder() {
        // The outcome watches PreOrdini, the table in which a pre-order is stored.
        return fromArticleStock(QStringLiteral("pre-order"), QStringLiteral("In PreOrdine"),
                                QStringLiteral("PreOrdini"));
    }

    PageAction stockAdjustment() {
        // Same path as the pre-order, but the outcome watches SaldiMag, which already holds the
        // row with 4 pieces.
        return fromArticleStock(QStringLiteral("stock adjustment"), QStringLiteral("Esistenza"),
                                QStringLiteral("SaldiMag"));
    }

    PageAction verificationTake() {
        const QJsonObject header{{"guid", "G1"},
                                 {"stato", "N"},
                                 {"tipoDoc", "DT"},
                                 {"tipoDocDescr", "Documento di trasporto"},
                                 {"dataDoc", "2024-03-15T00:00:00Z"},
                                 {"numeroDoc", 12},
                                 {"ragSociale", "Bianchi Spa"},
                                 {"serialeDoc", "S-G1"}};
        const QJsonArray detail{QJsonObject{{"guid", "G1-D1"}, {"articolo", "00001"}, {"quantita", 2}}};
        // Only the server knows this verification; the database has no trace of G1 until it is
        // taken. The entry is put in once and stays for all runs, while reset clears only what was
        // taken.
        server.verifiche.insert("G1", {{"verifica", header}, {"detail", detail}, {"lotti", QJsonArray()}});
        return {.name = QStringLiteral("verification take"),
                // The sheet of the verifications to take, opened from the list's add button.
                .open =
                    [this] {
                        auto* list = showInDrawer(new VerificheDocFragment(window.listView()));
                        QTest::mouseClick(list->findChild<QWidget*>(QStringLiteral("fab")), Qt::LeftButton);
                        // Waits for a row and not just for the sheet, because start taps a row and
                        // the rows may come after the sheet shows.
                        processEventsUntil(
                            [] { return DialogDriver::visible<VerificheDocListItem>() != nullptr; });
                        processEventsFor(500ms);
                        // The sheet is the page that is left here, not the list behind it. It
                        // shows before the holding begins, so it is not reported as a wait.
                        return DialogDriver::visible<SelectPage>();
                    },
                .start =
                    [](QWidget* sheet) {
                        QTest::mouseClick(sheet->findChild<VerificheDocListItem*>(), Qt::LeftButton);
                    },
                .answer = &goOn,
                .outcome =
                    [this] {
                        // The second Server wait comes after the Database one, so a page left
                        // there has its rows stored while a request is still unanswered. Including
                        // the requests makes a taking that stops halfway visible.
                        return table(QStringLiteral("SELECT guid, stato FROM VerificheDoc")) + '\n' +
                               table(QStringLiteral("SELECT guid FROM VerificheDocDetail")) + '\n' +
                               requests();
                    },
                .leave = {},
                .backControl = [](QWidget* sheet) -> QWidget* {
                    // The icon belongs to the sheet's own scaffold, not to the detail host, so
                    // detailBack() would not find it. A null result means there is no control to
                    // tap, and leavePage() then only sends Escape.
                    auto* page = qobject_cast<SelectPage*>(sheet);
                    return page ? page->scaffoldBloc().provider().leftIcon.data() : nullptr;
                },
                .reset = [this] { server.verificheTaken.clear(); },
                .reaches = {Kind::Dialog, Kind::Server, Kind::Database, Kind::Server}};
    }
};
} // namespace

TEST_P(CloseAtEveryWaitTest, TheActionEndsWholeOrChangesNothing) {
    // The factory has to run before closeAtEveryWait(), which takes its snapshot first thing: rows
    // stored later would be lost at the first restore.
    const PageAction action = (this->*GetParam().make)();
    // Both peers are passed, so that answers of the label service are held as well as those of the
    // ERP server, and the requests of both are cleared before each run.
    closeAtEveryWait(action, OVMDatabase::dbEx(), {&server, &labelService}, &window);
}

// The names come from TableRow and not from PageAction, since GoogleTest allows only letters,
// digits and underscores in them and "document send" has a space. A new action needs its factory
// and a row here.
INSTANTIATE_TEST_SUITE_P(
    StoreSendPrint, CloseAtEveryWaitTest,
    ::testing::Values(TableRow{"DocumentSend", &CloseAtEveryWaitTest::documentSend},
                      TableRow{"DocumentDelete", &CloseAtEveryWaitTest::documentDelete},
                      TableRow{"CountSend", &CloseAtEveryWaitTest::countSend},
                      TableRow{"VerificationConfirm", &CloseAtEveryWaitTest::verificationConfirm},
                      TableRow{"CashIn", &CloseAtEveryWaitTest::cashIn},
                      TableRow{"LabelPrint", &CloseAtEveryWaitTest::labelPrint},
                      TableRow{"PartySave", &CloseAtEveryWaitTest::partySave},
                      TableRow{"ArticleSave", &CloseAtEveryWaitTest::articleSave},
                      TableRow{"ImageUpload", &CloseAtEveryWaitTest::imageUpload},
                      TableRow{"PreOrder", &CloseAtEveryWaitTest::preOrder},
                      TableRow{"StockAdjustment", &CloseAtEveryWaitTest::stockAdjustment},
                      TableRow{"VerificationTake", &CloseAtEveryWaitTest::verificationTake}),
    [](const ::testing::TestParamInfo<TableRow>& info) { return std::string(info.param.name); });
