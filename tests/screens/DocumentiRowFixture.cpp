/*
 * Prepares the data for the row editor and operates it as a user would. Tests load the parameters,
 * build a document and a row, and pass both to open(), which keeps the dialog and its pending
 * outcome in members that the other helpers use. The input helpers tap a cell, answer the dialog
 * that appears and wait for the card to catch up. conferma() and back() then end the edit or bring
 * up its next message.
 */
#include "DocumentiRowFixture.h"

#include "InfoCells.h"
#include "screens/documenti/DocumentiEditRowPagesDialog.h"
#include "screens/documenti/DocumentiRowSchedaFragment.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "support/TestEnvironment.h"
#include "widgets/AlertDialog.h"
#include "widgets/FieldDialog.h"
#include "widgets/NumberDialog.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

void DocumentiRowFixture::SetUp() {
    DocFixture::SetUp();
    loadRowParams();
    addListino("UCA", "Ultimo costo");
    addListino("UPZ", "Ultimi prezzi");
    addListino("L2", "Listino 2");
    window.resize(400, 800);
    window.show();
}

// The default warehouse goes in first and insert() replaces an existing key, so a test can
// override it: columns with magazzinoDef "M2" end up with "M2", not "M1".
void DocumentiRowFixture::loadRowParams(const QVariantMap& rights, const QVariantMap& columns) {
    QVariantMap all = {{"magazzinoDef", "M1"}};
    for (auto it = columns.begin(); it != columns.end(); ++it)
        all.insert(it.key(), it.value());
    loadDocParams(rights, all);
}

void DocumentiRowFixture::addSaldo(const QString& articolo, double esistenza, double esistenzaFisc) {
    company.insert("SaldiMag", {{"articolo", articolo},
                                {"magazzino", "M1"},
                                {"esistenza", esistenza},
                                {"esistenzaFisc", esistenzaFisc}});
}

DocT DocumentiRowFixture::vendita(bool lordo) {
    DocT doc = documento(lordo);
    doc.causaleMagTipoMov = "S";
    return doc;
}

// A document without a positive id gives a row with no document id. recalc() comes after the
// price, VAT code and quantity it works from, so a caller that changes a figure afterwards, such
// as a discount, calls it again. Stored rows all share the id 41.
DocR DocumentiRowFixture::riga(const DocT& doc, const QString& articolo, double prezzo, double quantita,
                               bool stored) {
    DocR row(doc.id > 0 ? std::optional<qint64>(doc.id) : std::nullopt);
    row.articolo = articolo;
    row.descrizione = "Riga " + articolo;
    row.prezzo = prezzo;
    row.codiceIVA = "22";
    row.codiceIVADescrizione = "IVA 22";
    row.quantita = quantita;
    row.unitaMisura = "PZ";
    row.recalc();
    if (stored)
        row.id = 41;
    return row;
}

// Replaces result and dialog on each call. The waits do not assert, so dialog is null if no editor
// appeared; back() leaves the old pointer in place until the next open().
DocumentiEditRowPagesDialog* DocumentiRowFixture::open(const DocT& doc, const DocR& row) {
    result = launch(DocumentiEditRowPagesDialog::show(&window, doc, row));
    processEventsUntil([] {
        auto* shown = DialogDriver::visible<DocumentiEditRowPagesDialog>();
        return shown && !shown->loading();
    });
    processEventsFor(350ms);
    dialog = DialogDriver::visible<DocumentiEditRowPagesDialog>();
    return dialog;
}

DocumentiRowSchedaFragment* DocumentiRowFixture::scheda() const {
    return dialog ? dialog->scheda() : nullptr;
}

void DocumentiRowFixture::enterNumber(const QString& cellTitle, const QString& text) {
    // Kept to notice when the card has taken the value. If the card refuses it the text stays the
    // same, and the wait at the end just runs out without failing the test.
    const QString before = InfoCells::value(scheda(), cellTitle);
    // A failed ASSERT returns from this helper only; the calling test goes on to its next
    // statement.
    ASSERT_TRUE(InfoCells::tap(scheda(), cellTitle)) << cellTitle.toStdString();
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<NumberDialog>() != nullptr; }));
    NumberDialog* number = DialogDriver::visible<NumberDialog>();
    processEventsFor(200ms);
    DialogDriver::pressKey(number, Qt::Key_Backspace);
    DialogDriver::type(number, text);
    DialogDriver::pressKey(number, Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<NumberDialog>() == nullptr; }));
    // The card works the typed value into the row after the dialog closed; it shows it once done.
    processEventsUntil([&] { return InfoCells::value(scheda(), cellTitle) != before; });
    processEventsFor(100ms);
}

void DocumentiRowFixture::enterText(const QString& cellTitle, const QString& text) {
    ASSERT_TRUE(InfoCells::tap(scheda(), cellTitle)) << cellTitle.toStdString();
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<FieldDialog>() != nullptr; }));
    FieldDialog* field = DialogDriver::visible<FieldDialog>();
    processEventsFor(200ms);
    // Ctrl+A lets the one Backspace empty the field whatever its length, so the new text replaces
    // the old. With an empty text the field is confirmed empty.
    QTest::keyClick(field->focusWidget(), Qt::Key_A, Qt::ControlModifier);
    DialogDriver::pressKey(field, Qt::Key_Backspace);
    DialogDriver::type(field, text);
    DialogDriver::clickButton(field, "OK");
    processEventsUntil([] { return DialogDriver::visible<FieldDialog>() == nullptr; });
    processEventsFor(100ms);
}

void DocumentiRowFixture::conferma() {
    // Toasts expire on their own time: counting the shown ones could miss a new one as an old one goes.
    window.toastHost->dismissAll();
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    // Any of three outcomes ends the wait: the editor finished, a toast, or a question. The caller
    // checks which one it got.
    ASSERT_TRUE(processEventsUntil([this] {
        return result->done || !window.toasts().isEmpty() || DialogDriver::visible<AlertDialog>() != nullptr;
    })) << "CONFERMA gave no outcome";
    processEventsFor(50ms);
}

void DocumentiRowFixture::back() {
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    processEventsUntil([this] { return result->done; });
}
