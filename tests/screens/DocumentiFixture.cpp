/*
 * Prepares a small sales company and opens the document detail over it, with the row editor
 * replaced by a scripted coroutine. That coroutine is a free function, so it reaches the running
 * test through two file-level variables: the list of rows it was opened on and a pointer to the
 * fixture's editorAnswer. The constructor connects them and the destructor disconnects them.
 * open() keeps the outcome of the launched detail in result, and back() waits on it.
 */
#include "DocumentiFixture.h"

#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "screens/articoli/ArticoliScreens.h"
#include "screens/clienti/ClientiScreens.h"
#include "screens/documenti/DocumentiScreens.h"
#include "shell/AppBarProvider.h"
#include "shell/DetailPage.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QTabBar>
#include <QTest>

using namespace std::chrono_literals;

namespace {
QList<DocR> calls;
// Points into the living fixture and is null between tests. The answer is looked up when it is
// needed, so a test may change editorAnswer at any time before that.
std::function<std::optional<DocR>(const DocR&)>* answering = nullptr;

// Records the opening before it suspends, so waitForEditor can return before the answer is given.
// The row is taken by value because a reference might not outlive the suspension.
QCoro::Task<std::optional<DocR>> scriptedEditor(QWidget*, std::shared_ptr<DocT>, DocR row) {
    calls << row;
    // Answered on a later pass of the loop, as a dialog would be.
    co_await QCoro::sleepFor(10ms);
    // Checked after the pause, during which the fixture may have gone. A missing answer counts as
    // a cancelled editor.
    if (!answering || !*answering)
        co_return std::nullopt;
    co_return (*answering)(row);
}
} // namespace

DocumentiFixture::DocumentiFixture() {
    DocumentiScreens::registerAll();
    ArticoliScreens::registerAll();
    ClientiScreens::registerAll();
    DocumentiDetails::setRowEditor(&scriptedEditor);
    calls.clear();
    answering = &editorAnswer;
}

DocumentiFixture::~DocumentiFixture() {
    // The window goes first, while the screens and the editor are still registered. The pointer is
    // then cleared before editorAnswer itself is destroyed, which happens after this body.
    window.tearDown();
    answering = nullptr;
    DocumentiDetails::setRowEditor({});
    ScreenRegistry::reset();
}

QList<DocR>& DocumentiFixture::editorCalls() {
    return calls;
}

void DocumentiFixture::SetUp() {
    // Called from SetUp and not from the constructor, where a derived fixture's override would not
    // be reached. It comes first because loading parameters again later closes the company.
    loadSetUpParams();
    addIva("22", 22);
    addListino("L1", "Listino 1");
    addArticolo("00001", {{"descrizione", "Penna blu"}, {"inventario", "S"}});
    addArticolo("00002", {{"descrizione", "Matita rossa"}, {"inventario", "S"}});
    // Expected totals elsewhere rest on these prices and on the 22% rate, such as 17.08 for one
    // piece of each article.
    addPrezzo("00001", "L1", 10);
    addPrezzo("00002", "L1", 4);
    company.insert("Barcodes", {{"barcode", "8001234567890"}, {"codiceArticolo", "00001"}});
    company.insert(
        "TipiDoc",
        {{"codice", "FT"}, {"descrizione", "Fattura"}, {"causaleMag", "VEN"}, {"flagPrimanota", -1}});
    company.insert("TipiDoc", {{"codice", "DT"},
                               {"descrizione", "Documento di trasporto"},
                               {"causaleMag", "VEN"},
                               {"flagTrasporto", -1}});
    company.insert("CausaliMag",
                   {{"codice", "VEN"}, {"descrizione", "Vendita"}, {"flagCF", "C"}, {"tipoMov", "S"}});
    addParty("C00001", {{"ragSociale", "Rossi Srl"},
                        {"listino", "L1"},
                        {"enabled", -1},
                        {"locked", 0},
                        {"tipoAnagrafica", "N"}});
}

void DocumentiFixture::loadDocParams(const QVariantMap& rights) {
    loadParamsWithRights(
        rights,
        {{"sede", "S1"}, {"puntoCassa", "P1"}, {"postazione", 3}, {"utente", 7}, {"listinoDef", "L1"}});
}

DocT DocumentiFixture::storedDoc(const QString& tipoDoc, qint64 flagInviato) {
    DocT doc;
    doc.tipoDoc = tipoDoc;
    doc.causaleMag = QStringLiteral("VEN");
    doc.clienteFornitoreKey = QStringLiteral("C00001");
    doc.listino = QStringLiteral("L1");
    doc.dataDoc = marzo15();
    doc.flagTrasporto = tipoDoc == QLatin1String("DT");
    // Saving comes first because markSent and reread need the id. Reading back last returns the
    // header with the flags that markSent wrote.
    waitForTask(doc.save());
    if (flagInviato != 0)
        markSent(doc.id, flagInviato);
    return reread(doc.id);
}

DocT DocumentiFixture::newEmptyDoc() {
    DocT doc = storedDoc();
    // Set after the header was read back, so that it is on the copy returned.
    doc.creatingNew = true;
    return doc;
}

void DocumentiFixture::markSent(qint64 id, qint64 flagInviato) {
    // Writes straight to the table, so a DocT read earlier keeps its old flags until it is read
    // again.
    company.db().executeScript(
        QStringLiteral("UPDATE DocT SET flagConfermato = -1, flagInviato = %1 WHERE id = %2")
            .arg(flagInviato)
            .arg(id));
}

DocR DocumentiFixture::storeRow(DocT& doc, const QString& articolo, double quantita,
                                const QVariantMap& fields) {
    DocR row(doc.id);
    row.articolo = articolo;
    row.descrizione = QStringLiteral("Riga ") + articolo;
    row.prezzo = 10;
    row.codiceIVA = QStringLiteral("22");
    row.quantita = quantita;
    QVariantMap map = row.toMap();
    // An entry with the same key replaces the default set above. The totals are calculated
    // afterwards, so they follow the replaced values.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        map.insert(it.key(), it.value());
    row.updateFromJson(map);
    row.recalc();
    waitForTask(row.save());
    waitForTask(doc.save());
    return row;
}

DocT DocumentiFixture::reread(qint64 id) const {
    const auto found = waitForTask(DocT::findById(id));
    EXPECT_TRUE(found.has_value());
    // A missing document fails the test but still returns a blank one, instead of reading an empty
    // optional.
    return found.value_or(DocT());
}

int DocumentiFixture::storedRows(qint64 idDoc) {
    int count = 0;
    for (const QVariantMap& row : company.rows(QStringLiteral("DocR")))
        count += row.value(QStringLiteral("idDoc")).toLongLong() == idDoc;
    return count;
}

DocumentiDetails* DocumentiFixture::open(DocT doc, int width) {
    window.resize(width, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    result = launch(DocumentiScreens::showDocumentDetail(&window, std::move(doc)));
    processEventsUntil([] { return details() && details()->loaded(); });
    processEventsFor(400ms);
    // The detail may not have opened within the wait; the caller then gets null.
    if (details())
        ScreenWindow::waitInPlace(details());
    return details();
}

DocumentiDetails* DocumentiFixture::details() {
    return ScreenWindow::detail<DocumentiDetails>();
}

void DocumentiFixture::chooseTab(DocumentiDetails::Tab tab) {
    DocumentiDetails* shown = details();
    const int index = int(shown->tabs().indexOf(tab));
    // indexOf gives -1 for a tab the document does not offer, and that must not reach tabRect. The
    // order of tabs() is taken to be that of the tab bar.
    ASSERT_GE(index, 0);
    QTabBar* bar = shown->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    processEventsFor(300ms);
}

QStringList DocumentiFixture::tabTexts() const {
    QStringList texts;
    QTabBar* bar = details()->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        texts << bar->tabText(i);
    return texts;
}

QString DocumentiFixture::detailTitle() const {
    return detailPage()->scaffoldBloc().provider().title;
}

QString DocumentiFixture::detailSubtitle() const {
    return detailPage()->scaffoldBloc().provider().subtitle;
}

void DocumentiFixture::back() {
    QTest::mouseClick(detailLeftIcon(), Qt::LeftButton);
    // Needs a detail started by open(), which sets result. One opened from the list has none, so
    // DocumentiEndToEndTest leaves it with leaveOpenDocument.
    processEventsUntil([this] { return result && result->done; });
    processEventsFor(100ms);
}

bool DocumentiFixture::waitForEditor(int count) {
    // Counts from the start of the test, not from this call: to wait for a second opening, pass 2.
    return processEventsUntil([count] { return calls.size() >= count; });
}
