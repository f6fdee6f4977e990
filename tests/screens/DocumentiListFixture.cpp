#include "DocumentiListFixture.h"

#include "data/Params.h"
#include "screens/documenti/DocumentiFragment.h"
#include "screens/documenti/DocumentiListItem.h"
#include "screens/documenti/DocumentiScreens.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/UploadStateDot.h"

#include <QLabel>

using namespace std::chrono_literals;

// The records are tied together by their keys: articles point to VAT code 22, document types to
// the reason VEN, the destination to customer C00001. storedDoc() relies on these same keys.
DocumentiListFixture::DocumentiListFixture() {
    // The list is static and would otherwise still hold the openings of the previous test.
    openedDocs().clear();
    ScreenRegistry::setDetail(DocumentiScreens::detailKind,
                              [](const std::any& model, bool, ScaffoldBloc&) -> QWidget* {
                                  // The pointer form of any_cast yields null for a model of
                                  // another type instead of throwing. The document is copied, so
                                  // later changes to the shared one do not alter the record.
                                  if (const auto* doc = std::any_cast<std::shared_ptr<DocT>>(&model))
                                      openedDocs() << **doc;
                                  auto* body = new QWidget;
                                  body->setObjectName(QStringLiteral("docDetailStandIn"));
                                  return body;
                              });
    company.insert("CodiciIVA", {{"codice", "22"}, {"descrizione", "IVA 22"}, {"percentuale", 22}});
    company.insert("Articoli",
                   {{"codice", "00001"}, {"descrizione", "Viti"}, {"codiceIVA", "22"}, {"enabled", -1}});
    company.insert("Articoli",
                   {{"codice", "00002"}, {"descrizione", "Bulloni"}, {"codiceIVA", "22"}, {"enabled", -1}});
    // FT has a numbering key and BC a blank one of two spaces; storedDoc() writes the same values
    // into the documents.
    company.insert("TipiDoc", {{"codice", "FT"},
                               {"descrizione", "Fattura"},
                               {"keyProg", "FT"},
                               {"causaleMag", "VEN"},
                               {"flagPrimanota", -1},
                               {"enabled", -1}});
    company.insert("TipiDoc", {{"codice", "BC"},
                               {"descrizione", "Bolla"},
                               {"keyProg", "  "},
                               {"causaleMag", "VEN"},
                               {"enabled", -1}});
    company.insert("CausaliMag",
                   {{"codice", "VEN"}, {"descrizione", "Vendita"}, {"flagCF", "C"}, {"tipoMov", "S"}});
    // C00001 has a full address while C00002 below has none, which lets tests see the address line
    // both shown and hidden.
    company.insert("ClientiFornitori", {{"fullKey", "C00001"},
                                        {"flagCF", "C"},
                                        {"codice", "00001"},
                                        {"ragSociale", "Rossi Mario"},
                                        {"indirizzo", "Via Roma 1"},
                                        {"cap", "40100"},
                                        {"comune", "Bologna"},
                                        {"provincia", "BO"}});
    company.insert("ClientiFornitori", {{"fullKey", "C00002"},
                                        {"flagCF", "C"},
                                        {"codice", "00002"},
                                        {"ragSociale", "Bianchi Srl"},
                                        {"eMail", "ordini@bianchi.it"},
                                        {"cellulare", "3331234567"}});
    // The destination's key is the customer's key followed by the code: C00001 + 001. Documents
    // refer to it by the code alone.
    company.insert("DestDiverse", {{"fullKey", "C00001001"},
                                   {"fullKeyCliFor", "C00001"},
                                   {"codice", "001"},
                                   {"nome", "Magazzino Nord"},
                                   {"indirizzo", "Via Emilia 5"},
                                   {"cap", "40011"},
                                   {"comune", "Anzola"},
                                   {"provincia", "BO"}});
    window.resize(400, 700);
}

DocumentiListFixture::~DocumentiListFixture() {
    window.tearDown();
    ScreenRegistry::reset();
}

// A static inside the function, so the registered factory, which captures nothing, can reach it.
QList<DocT>& DocumentiListFixture::openedDocs() {
    static QList<DocT> opened;
    return opened;
}

// Inserting into a QVariantMap replaces an existing key, so the caller's columns win over the
// defaults: {"utente", 9} would replace the 7, while a new key is added beside it.
void DocumentiListFixture::openParams(const QVariantMap& rights, const QVariantMap& columns) {
    QVariantMap all{{"utente", 7}, {"magazzinoDef", "M1"}};
    for (auto it = columns.begin(); it != columns.end(); ++it)
        all.insert(it.key(), it.value());
    params.insertRow(ParamsFixture::rights(rights), all);
    ASSERT_TRUE(waitForTask(Params::openParams()));
}

// Writes straight to the tables, without the saving code and its events. The guid is built from
// type and number, for example guid-FT-3, so documents of one type need different numbers to have
// different guids.
qint64 DocumentiListFixture::storedDoc(const Doc& spec) {
    DocT doc;
    doc.guid = QStringLiteral("guid-%1-%2").arg(spec.tipoDoc).arg(spec.numero);
    doc.tipoDoc = spec.tipoDoc;
    // Only FT is numbered; a document of another type gets the two blanks. flagPrimanota below
    // follows the same test.
    doc.keyProg = spec.tipoDoc == QLatin1String("FT") ? QStringLiteral("FT") : QStringLiteral("  ");
    doc.causaleMag = QStringLiteral("VEN");
    doc.clienteFornitoreKey = spec.party;
    doc.dataDoc = OVDateTime::local(2024, 3, spec.giorno, 10, 30);
    doc.numeroDoc = spec.numero;
    doc.flagConfermato = spec.confermato;
    doc.flagInviato = spec.flagInviato;
    doc.flagExtra = spec.extra;
    // The total comes from the caller and is not the sum of the rows: by default it is 0 although
    // the one row is worth 10. This also allows totals that are not finite.
    doc.totaleDoc = spec.totale;
    // The whole total is still open, as if nothing had been paid.
    doc.residuo = spec.totale;
    doc.destMerce = spec.destMerce;
    doc.cnt = spec.righe;
    doc.flagPrimanota = spec.tipoDoc == QLatin1String("FT");
    const qint64 id = company.insert("DocT", doc.toMap());
    // The header goes in first because the rows need its id.
    for (int i = 0; i < spec.righe; ++i)
        company.insert("DocR", {{"idDoc", id},
                                {"articolo", "00001"},
                                {"descrizione", "Viti"},
                                {"quantita", 1},
                                {"prezzo", 10},
                                {"prezzoScontato", 10},
                                {"totaleRiga", 10},
                                {"codiceIVA", "22"}});
    return id;
}

// Builds a new list at each call and keeps it in the fixture. The caller's view is taken by value,
// and its scaffold bloc is replaced by the fixture's, where tests look for title, actions and
// drawer.
DocumentiFragment* DocumentiListFixture::showList(int width, BaseListFragment view) {
    view.scaffoldBloc = bloc.get();
    list = new DocumentiFragment(view, {});
    window.showBody(list, width);
    // The result is not checked: if loading never ends the list is returned anyway and the test's
    // own checks fail.
    processEventsUntil([this] { return list->modelsBloc().state().isLoaded(); });
    processEventsFor(50ms);
    return list;
}

// Sorted by position on screen, because findChildren() follows the object tree, which need not
// match the order shown.
QList<DocumentiListItem*> DocumentiListFixture::rows() const {
    return ScreenWindow::topToBottom(window.findChildren<DocumentiListItem*>());
}

QStringList DocumentiListFixture::listDescriptions() const {
    QStringList texts;
    for (DocumentiListItem* row : rows())
        texts << row->doc().descrizione();
    return texts;
}

// Null means that no such row is in the window, which tests use to wait for a row to come or go.
// The row is better looked up again than kept, since the list may replace its widgets.
DocumentiListItem* DocumentiListFixture::listRow(qint64 id) const {
    for (DocumentiListItem* row : rows())
        if (row->doc().id == id)
            return row;
    return nullptr;
}

// A missing row gives an invalid colour, which equals none of the dot colours, so a wait on
// dotOf(listRow(id)) can run while the row is absent.
QColor DocumentiListFixture::dotOf(DocumentiListItem* row) {
    return row ? row->dot()->color() : QColor();
}
