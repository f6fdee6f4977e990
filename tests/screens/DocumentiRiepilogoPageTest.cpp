/*
 * Drives the summary tab of a document's detail as a person would, with taps, typed keys and
 * scanner input, and checks what the cells show, which dialogs open and what reaches the database.
 * A test stores a document, changes either the row in the database or the DocT it opens, waits for
 * the page to load, then acts and waits for the effect by running the event loop. Parameters,
 * rights and printers are set before the page opens. Printers and the fake time are global, so the
 * fixture puts them back after each test. Tests that loop over cases close the detail between
 * them.
 */
#include "screens/documenti/DocumentiRiepilogoPage.h"
#include "DialogDriver.h"
#include "DocumentiFixture.h"
#include "InfoCells.h"
#include "core/AppEvents.h"
#include "core/Clock.h"
#include "core/DecimalsManager.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "data/SqliteConnection.h"
#include "screens/documenti/DocumentiConfirmDialog.h"
#include "screens/documenti/DocumentiDataDialog.h"
#include "shell/NoteDialog.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/Screenshot.h"
#include "support/ui/UserDriver.h"
#include "widgets/AlertDialog.h"
#include "widgets/DialogTextField.h"
#include "widgets/FieldDialog.h"
#include "widgets/FocusRing.h"
#include "widgets/InkWell.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/WedgeScanWatch.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTextDocument>

using namespace std::chrono_literals;
using Tab = DocumentiDetails::Tab;

namespace {
// The helpers find the page, its cells and its dialogs afresh at each call instead of keeping
// pointers, since the page is drawn again after a change and an old widget may no longer be the
// one on screen.
class DocumentiRiepilogoPageTest : public DocumentiFixture {
protected:
    // The window goes first, so no page is still alive when the printers and the time change under
    // it. These settings are static: left as they are, a PDF printer or a fixed time would carry
    // over into the next test.
    ~DocumentiRiepilogoPageTest() override {
        window.tearDown();
        PrefManager::changePrinter(PrinterType::NONE);
        PrefManager::changePrinterScontrini(PrinterScontriniType::NONE);
        Clock::setNowForTests(std::nullopt);
    }

    // The document number 1 with one row of 10 + VAT, then changed as the test asks before the detail
    // opens.
    DocT docWithRow(const QString& tipoDoc = QStringLiteral("FT")) {
        // The row and the number are written after storedDoc has returned its copy, so the
        // document is read again at the end. Opening the first copy would show it as it was before
        // these writes.
        DocT doc = storedDoc(tipoDoc);
        storeRow(doc, "00001");
        company.db().execute("UPDATE DocT SET numeroDoc = 1 WHERE id = ?", {doc.id});
        return reread(doc.id);
    }
    // Goes back only from a detail that is open and has not finished: a completed send sets
    // result->done, and a second step back would then have nothing to leave. The window is torn
    // down in both cases, so a loop can open its next document from a clean start.
    void closeDetail() {
        if (details() && !(result && result->done))
            back();
        window.tearDown();
    }
    // Opens the very DocT it is given, so fields changed in memory show on the page without being
    // stored. The outcome of the wait is not checked here: the page comes back null if it never
    // appeared, which is why callers assert on it.
    DocumentiRiepilogoPage* riepilogo(DocT doc) {
        open(std::move(doc));
        chooseTab(Tab::riepilogo);
        processEventsUntil([] { return page() && !page()->isWaiting(); });
        processEventsFor(100ms);
        return page();
    }
    // Null while no detail is open or when the tab holds no page of this type, so it can also be
    // polled while the detail is still opening.
    static DocumentiRiepilogoPage* page() {
        return details() ? qobject_cast<DocumentiRiepilogoPage*>(details()->page(Tab::riepilogo)) : nullptr;
    }

    static QWidget* cell(const QString& title) { return InfoCells::cell(page(), title); }
    static QString value(const QString& title) { return InfoCells::value(page(), title); }
    // Taps the cell and gives the dialog of that class it opened, null when none opened.
    template <typename D> static D* tapFor(QWidget* target) {
        // A null target gives the same answer as a tap that opens nothing. An expectation of null
        // therefore covers both a cell that is absent and one that ignores the tap.
        if (!target)
            return nullptr;
        QTest::mouseClick(target, Qt::LeftButton);
        // The limit is short because opening nothing is often the expected outcome, and each such
        // tap spends all of it. The dialog is looked up again after the pause below, so one that
        // closed in the meantime is not returned.
        processEventsUntil([] { return DialogDriver::visible<D>() != nullptr; }, 300ms);
        processEventsFor(150ms);
        return DialogDriver::visible<D>();
    }
    static QString fieldText(FieldDialog* dialog) { return dialog->field()->lineEdit()->text(); }
    // Empties the field before typing because these dialogs open with the current value in them;
    // the typed text is then the whole answer. It returns once no field dialog is visible, plus a
    // pause in which the page can take over the value.
    static void answer(FieldDialog* dialog, const QString& text) {
        dialog->field()->lineEdit()->selectAll();
        QTest::keyClick(dialog->field()->lineEdit(), Qt::Key_Delete);
        DialogDriver::type(dialog, text);
        DialogDriver::clickButton(dialog, "OK");
        processEventsUntil([] { return DialogDriver::visible<FieldDialog>() == nullptr; });
        processEventsFor(200ms);
    }
    // The send action up to the confirmation, which is given back.
    static AlertDialog* sendUpToQuestion() {
        // Any AlertDialog ends the wait, a refusal included, so a result that is not null does not
        // yet prove that the question was asked. Callers assert on the pointer and then look at
        // the content or press INVIA.
        QTest::mouseClick(detailAction("sendAction"), Qt::LeftButton);
        AlertDialog* dialog = nullptr;
        processEventsUntil([&] { return (dialog = DialogDriver::visible<AlertDialog>()) != nullptr; });
        processEventsFor(200ms);
        return dialog;
    }
};
} // namespace

TEST_F(DocumentiRiepilogoPageTest, HeaderValuesAndTheNumberOfANumberedType) {
    const struct {
        const char* name;
        QString keyProg;
        QString numero;
        bool numberEditable;
    } cases[] = {
        {"numbered", "FT", "Auto", false},
        {"not numbered", "  ", "12", true},
    };
    // Both cases open number 12. With keyProg "FT" the cell says "Auto" and neither number nor
    // series can be edited; with a blank keyProg the 12 itself shows and both open a field.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocT doc = docWithRow();
        doc.keyProg = c.keyProg;
        doc.numeroDoc = 12;
        // The series is held padded with spaces. The page shows it trimmed, and an edit has to pad
        // it again: "B" typed below is expected back in the document with its trailing spaces.
        doc.serieDoc = QStringLiteral("A         ");
        riepilogo(doc);
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(value("Tipo documento"), QStringLiteral("Fattura"));
        EXPECT_EQ(value("Data"), QStringLiteral("15/03/2024 10:30"));
        EXPECT_EQ(value("Serie"), QStringLiteral("A"));
        EXPECT_EQ(value("Numero"), c.numero);
        EXPECT_EQ(value("Causale di magazzino"), QStringLiteral("Vendita"));
        EXPECT_EQ(value("Intestatario"), QStringLiteral("Rossi Srl"));
        // One row of 10,00 at 22 % gives 2,20 of tax and 12,20 in total. Nothing has been paid
        // yet, so the residual equals the total.
        EXPECT_EQ(value("Imponibile"), QStringLiteral("€ 10,00"));
        EXPECT_EQ(value("Imposta"), QStringLiteral("€ 2,20"));
        EXPECT_EQ(value("Totale documento"), QStringLiteral("€ 12,20"));
        EXPECT_EQ(value("Residuo"), QStringLiteral("€ 12,20"));
        // "<missing>" stands for a cell that the page does not draw at all, unlike an empty
        // string, which is a cell without a value. The bank test further down relies on the same
        // difference.
        EXPECT_EQ(value("Banca"), QStringLiteral("<missing>"));
        EXPECT_TRUE(DialogDriver::shownTexts(page()).contains("AGGIUNGI NOTA"));

        // The field opens with the plain number. The answer is checked twice, in the open document
        // and in the redrawn cell, because either could change without the other.
        FieldDialog* numero = tapFor<FieldDialog>(cell("Numero"));
        EXPECT_EQ(numero != nullptr, c.numberEditable);
        if (numero) {
            EXPECT_EQ(numero->title(), QStringLiteral("Numero"));
            EXPECT_EQ(fieldText(numero), QStringLiteral("12"));
            answer(numero, "27");
            EXPECT_EQ(details()->doc()->numeroDoc, 27);
            EXPECT_EQ(value("Numero"), QStringLiteral("27"));
        }
        // The series follows the same condition as the number, so one flag in the table decides
        // both.
        FieldDialog* serie = tapFor<FieldDialog>(cell("Serie"));
        EXPECT_EQ(serie != nullptr, c.numberEditable);
        if (serie) {
            EXPECT_EQ(fieldText(serie), QStringLiteral("A"));
            answer(serie, "B");
            EXPECT_EQ(details()->doc()->serieDoc, QStringLiteral("B         "));
        }
        closeDetail();
    }
}

TEST_F(DocumentiRiepilogoPageTest, ASentOrQueuedDocumentOffersNoChangeAndOnlyThePrint) {
    PrefManager::changePrinter(PrinterType::PDF);
    DocT doc = docWithRow();
    // The same -3 is what the delivery test below finds in flagInviato after a send.
    markSent(doc.id, -3);
    riepilogo(reread(doc.id));
    // AlertDialog is asked for because the calendar and the field dialogs are found under that
    // class too, so a dialog of either kind would make this fail.
    for (const char* title : {"Tipo documento", "Data", "Causale di magazzino", "Pagamento", "Acconto"})
        EXPECT_EQ(tapFor<AlertDialog>(cell(title)), nullptr) << title;
    // The note is not one of the titled cells and opens a dialog class of its own, so it needs a
    // tap and a check apart from the loop.
    QTest::mouseClick(page()->findChild<InkWell*>("infoNote"), Qt::LeftButton);
    processEventsFor(300ms);
    EXPECT_EQ(DialogDriver::visible<NoteDialog>(), nullptr);
    EXPECT_EQ(detailActions(), QStringList{"printAction"});
}

TEST_F(DocumentiRiepilogoPageTest, ANumberBeyondTheIntegerRangeShowsAsTheServerSentIt) {
    DocT doc = docWithRow();
    // 1e19 lies above the largest signed 64-bit integer, about 9.22e18, so a conversion to such an
    // integer could not hold it. A double holds this value exactly, and the cell must write out
    // all its digits, without an exponent.
    doc.numeroDoc = 1e19;
    doc.flagInviato = -1;
    riepilogo(doc);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(value("Numero"), QStringLiteral("10000000000000000000"));
}

TEST_F(DocumentiRiepilogoPageTest, APrintOfAReceiptOnlyOnceConfirmed) {
    PrefManager::changePrinter(PrinterType::PDF);
    PrefManager::changePrinterScontrini(PrinterScontriniType::EPSON_ETHERNET);
    // The receipt type is added to the table of document types, as its cases store documents with
    // the code "SC".
    company.insert("TipiDoc", {{"codice", "SC"}, {"descrizione", "Scontrino"}});
    const struct {
        const char* name;
        QString tipoDoc;
        bool confermato;
        QStringList actions;
    } cases[] = {
        {"invoice draft", "FT", false, {"printAction", "sendAction"}},
        {"receipt draft", "SC", false, {"sendAction"}},
        {"confirmed receipt", "SC", true, {"printAction"}},
    };
    // With both printers set, a draft invoice offers print and send, a draft receipt only send,
    // and a confirmed receipt only print. The order in the lists matters too, since they are
    // compared as a whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocT doc = docWithRow(c.tipoDoc);
        if (c.confermato)
            markSent(doc.id, -1);
        // Read again because markSent works by id: the copy in doc would still open as a draft.
        riepilogo(reread(doc.id));
        EXPECT_EQ(detailActions(), c.actions);
        closeDetail();
    }
}

TEST_F(DocumentiRiepilogoPageTest, TheWriteOffStartsAtTheCentsOfTheResidual) {
    loadDocParams({{"incassi", true}});
    DocT doc = docWithRow();
    // The residual is set on the copy that is opened, not worked out from the row. Of 12,35 the
    // write-off proposes just the part after the comma, 0,35.
    doc.residuo = 12.35;
    riepilogo(doc);
    FieldDialog* abbuono = tapFor<FieldDialog>(cell("Abbuono"));
    ASSERT_NE(abbuono, nullptr);
    EXPECT_EQ(abbuono->title(), QStringLiteral("Abbuono"));
    EXPECT_EQ(fieldText(abbuono), QStringLiteral("0,35"));
    // Cancelled, because only the proposed value is of interest here.
    DialogDriver::clickButton(abbuono, "ANNULLA");
    processEventsFor(300ms);

    closeDetail();

    // A fresh document with the residual that follows from its row, 12,20. The down payment
    // proposes all of it, and the field writes it without the trailing zero.
    riepilogo(docWithRow());
    FieldDialog* acconto = tapFor<FieldDialog>(cell("Acconto"));
    ASSERT_NE(acconto, nullptr);
    EXPECT_EQ(acconto->title(), QStringLiteral("Acconto"));
    EXPECT_EQ(fieldText(acconto), QStringLiteral("12,2"));
    // More than is due is capped to the residual.
    answer(acconto, "50");
    EXPECT_EQ(details()->doc()->acconto, 12.2);
    EXPECT_EQ(value("Residuo"), QStringLiteral("€ 0,00"));
}

TEST_F(DocumentiRiepilogoPageTest, WriteOffAndDownPaymentFollowTheirRightsAndParameters) {
    const struct {
        const char* name;
        QVariantMap rights;
        QVariantMap columns;
        bool acconto;
        bool abbuono;
    } cases[] = {
        {"cash-in right", {{"incassi", true}}, {}, true, true},
        {"transport-document accounting", {{"incassi", true}}, {{"contabilitaDDT", -1}}, true, false},
        {"no cash-in right", {}, {}, false, false},
    };
    // The cash-in right opens both fields. Adding contabilitaDDT takes away the write-off but
    // leaves the down payment, and without the right neither opens.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadParamsWithRights(c.rights, c.columns);
        riepilogo(docWithRow());
        FieldDialog* acconto = tapFor<FieldDialog>(cell("Acconto"));
        EXPECT_EQ(acconto != nullptr, c.acconto);
        if (acconto) {
            // Cancelling leaves the amounts alone, so the write-off tapped next is judged on the
            // same document. The pause lets this dialog go before the next tap.
            DialogDriver::clickButton(acconto, "ANNULLA");
            processEventsFor(300ms);
        }
        FieldDialog* abbuono = tapFor<FieldDialog>(cell("Abbuono"));
        EXPECT_EQ(abbuono != nullptr, c.abbuono);
        if (abbuono) {
            DialogDriver::clickButton(abbuono, "ANNULLA");
            processEventsFor(300ms);
        }
        closeDetail();
    }
}

TEST_F(DocumentiRiepilogoPageTest, ExpensesAndFooterDiscountOnlyWithTheirParameter) {
    loadParamsWithRights({}, {{"canEditSconti", -1}});
    DocT doc = docWithRow();
    // The rate for the transport expenses has to be on the document for them to be taxed: 5,00
    // more makes (10 + 5) + 22 % = 18,30.
    doc.ivaSpeseT = QStringLiteral("22");
    riepilogo(doc);
    FieldDialog* trasporto = tapFor<FieldDialog>(cell("Trasporto"));
    ASSERT_NE(trasporto, nullptr);
    EXPECT_EQ(trasporto->title(), QStringLiteral("Spese Trasporto"));
    answer(trasporto, "5");
    EXPECT_EQ(value("Trasporto"), QStringLiteral("€ 5,00"));
    EXPECT_EQ(value("Totale documento"), QStringLiteral("€ 18,30"));
    FieldDialog* sconto = tapFor<FieldDialog>(cell("Sconto"));
    ASSERT_NE(sconto, nullptr);
    EXPECT_EQ(sconto->title(), QStringLiteral("Sconto"));
    // Were the discount taken off the expenses as well, 15,00 would become 13,50 and the total
    // 16,47, so the sum below tells the two ways of reckoning apart.
    answer(sconto, "10");
    EXPECT_EQ(details()->doc()->scontoPiede, 10);
    // The footer discount takes 10 % off the goods, not off the expenses: (9 + 5) + 22 %.
    EXPECT_EQ(value("Totale documento"), QStringLiteral("€ 17,08"));
    closeDetail();

    // The parameters are loaded again without the column before a new document opens; the same
    // cells that took a value above must now open no field.
    loadParamsWithRights({});
    riepilogo(docWithRow());
    for (const char* title : {"Incasso", "Trasporto", "Varie", "Sconto"})
        EXPECT_EQ(tapFor<FieldDialog>(cell(title)), nullptr) << title;
}

TEST_F(DocumentiRiepilogoPageTest, ABankShowsForAPaymentThatNeedsOne) {
    // The payment's type "RB" is what makes the bank necessary. The document carries the code and
    // the description, and the cell shows the latter.
    company.insert("Pagamenti", {{"codice", "RB1"}, {"descrizione", "Ricevuta bancaria"}, {"tipo", "RB"}});
    DocT doc = docWithRow();
    doc.pagamento = QStringLiteral("RB1");
    doc.pagamentoDescrizione = QStringLiteral("Ricevuta bancaria");
    riepilogo(doc);
    EXPECT_EQ(value("Pagamento"), QStringLiteral("Ricevuta bancaria"));
    // Empty, not "<missing>": the cell is on the page and waits for a bank. Sending in this state
    // must stop at an error that names it.
    EXPECT_EQ(value("Banca"), QString());

    QTest::mouseClick(detailAction("sendAction"), Qt::LeftButton);
    AlertDialog* error = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (error = DialogDriver::visible<AlertDialog>()) != nullptr; }));
    EXPECT_TRUE(DialogDriver::shownTexts(error).contains("Banca obbligatoria"));
}

TEST_F(DocumentiRiepilogoPageTest, TheDateWithinThreeYearsAndTheNoteAreChangedInPlace) {
    Clock::setNowForTests(QDateTime(QDate(2024, 3, 20), QTime(16, 45)));
    riepilogo(docWithRow());
    auto* data = tapFor<DocumentiDataDialog>(cell("Data"));
    ASSERT_NE(data, nullptr);
    // The three years are counted from the document's own date, 15/03/2024, and not from the
    // present set above, which would give the 20th at both ends.
    EXPECT_EQ(data->calendar()->minimumDate(), QDate(2021, 3, 15));
    EXPECT_EQ(data->calendar()->maximumDate(), QDate(2027, 3, 15));
    data->calendar()->setSelectedDate(QDate(2024, 3, 18));
    DialogDriver::clickButton(data, "OK");
    // The day comes from the calendar and the time from the clock: the 18th that was picked and
    // the 16:45 set at the start, in place of the stored 10:30.
    ASSERT_TRUE(processEventsUntil([] { return value("Data") == QStringLiteral("18/03/2024 16:45"); }));

    QTest::mouseClick(page()->findChild<InkWell*>("infoNote"), Qt::LeftButton);
    NoteDialog* note = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (note = DialogDriver::visible<NoteDialog>()) != nullptr; }));
    processEventsFor(350ms);
    note->field()->setPlainText(QStringLiteral("Consegna al mattino"));
    DialogDriver::click(note->actionButton());
    // The document is waited for first and the page is read after a further pause, because the
    // text on the page follows the change of the document.
    ASSERT_TRUE(
        processEventsUntil([] { return details()->doc()->note == QStringLiteral("Consegna al mattino"); }));
    processEventsFor(400ms);
    EXPECT_TRUE(DialogDriver::shownTexts(page()).contains("Consegna al mattino"));
}

TEST_F(DocumentiRiepilogoPageTest, AScanIntoTheCalendarOrTheNoteChangesNeitherAndConfirmsNothing) {
    Clock::setNowForTests(QDateTime(QDate(2024, 3, 20), QTime(16, 45)));
    riepilogo(docWithRow());
    RecordedSounds sounds;
    const QString before = value("Data");
    auto* data = tapFor<DocumentiDataDialog>(cell("Data"));
    ASSERT_NE(data, nullptr);
    const QDate shown = data->calendar()->selectedDate();
    // These eight digits could be read as a day, month and year, so a calendar that took them as
    // typing would move its selection.
    UserDriver::scan(QStringLiteral("20122026"), 5ms);
    // Slower keys, and an end made of Return and line feed: Return is also the key that presses OK
    // in this dialog. With 60 ms between keys, speed alone is a weaker sign of a scanner than in
    // the scan before.
    UserDriver::scan(QStringLiteral("8001234567.89"), 60ms, UserDriver::Terminator::ReturnLineFeed);
    // Keys may be held back while it is undecided whether a person or a scanner sends them.
    // Waiting longer than the longest hold makes sure that a late release would be seen by the
    // checks below.
    processEventsFor(WedgeScanWatch::longestHold + 50ms);
    EXPECT_EQ(DialogDriver::visible<DocumentiDataDialog>(), data) << "a scan's end key confirmed the date";
    EXPECT_EQ(data->calendar()->selectedDate(), shown);
    // One error sound for each of the two scans: they are refused audibly, not dropped in silence.
    EXPECT_EQ(sounds.errors(), 2);
    DialogDriver::clickButton(data, "OK");
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<DocumentiDataDialog>() == nullptr; }));
    // Just the first ten characters, the dd/MM/yyyy part, are compared, since OK was pressed at
    // 16:45 and the time may rightly differ from the one before.
    processEventsFor(100ms);
    // Confirming a day takes the time of the confirmation.
    EXPECT_EQ(value("Data").left(10), before.left(10));

    QTest::mouseClick(page()->findChild<InkWell*>("infoNote"), Qt::LeftButton);
    NoteDialog* note = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (note = DialogDriver::visible<NoteDialog>()) != nullptr; }));
    // Keys go to whichever widget has the focus, so typing before the field has it would lose the
    // text and prove nothing.
    ASSERT_TRUE(processEventsUntil([&] { return note->field()->hasFocus(); }));
    processEventsFor(350ms);
    // At 100 ms a key this passes for a person's typing and must stay, while the two scans at 5 ms
    // must leave no trace, neither their text nor a line break from the end key.
    UserDriver::type(QStringLiteral("Fragile"), 100ms);
    UserDriver::scan(QStringLiteral("ART 00123"), 5ms);
    UserDriver::scan(QStringLiteral("LOT.2024"), 5ms, UserDriver::Terminator::LineFeed);
    processEventsFor(100ms);
    EXPECT_EQ(note->field()->toPlainText(), QStringLiteral("Fragile"));
    EXPECT_EQ(DialogDriver::visible<NoteDialog>(), note);
    DialogDriver::click(note->actionButton());
    ASSERT_TRUE(processEventsUntil([] { return details()->doc()->note == QStringLiteral("Fragile"); }));
}

TEST_F(DocumentiRiepilogoPageTest, ALockedDateCannotBeChangedAndBecomesTheMomentOfConfirmation) {
    Clock::setNowForTests(QDateTime(QDate(2024, 3, 20), QTime(16, 45)));
    loadDocParams({{"documenti_lockdateedit", true}});
    const DocT doc = docWithRow();
    riepilogo(doc);
    // With the lock the cell opens no calendar. The stored date, 15/03/2024 10:30, is replaced on
    // sending by the present of the test, which is why the database is read again at the end.
    EXPECT_EQ(tapFor<DocumentiDataDialog>(cell("Data")), nullptr);
    AlertDialog* question = sendUpToQuestion();
    ASSERT_NE(question, nullptr);
    DialogDriver::clickButton(question, "INVIA");
    ASSERT_TRUE(processEventsUntil([this] { return result && result->done; }));
    EXPECT_EQ(DecimalsManager::fmtDateTime(reread(doc.id).dataDoc), QStringLiteral("20/03/2024 16:45"));
}

TEST_F(DocumentiRiepilogoPageTest, SendingWithoutRowsIsRefused) {
    // A stored document that never had storeRow called on it.
    riepilogo(storedDoc());
    QTest::mouseClick(detailAction("sendAction"), Qt::LeftButton);
    AlertDialog* error = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (error = DialogDriver::visible<AlertDialog>()) != nullptr; }));
    EXPECT_TRUE(DialogDriver::shownTexts(error).contains("Ci deve essere almeno una riga"));
    // Both the refusal and the question are AlertDialogs; the absence of the confirmation content
    // shows that this one is the refusal. The document must also remain unconfirmed.
    EXPECT_EQ(error->findChild<DocumentiConfirmDialog*>(), nullptr);
    EXPECT_FALSE(details()->doc()->flagConfermato);
}

TEST_F(DocumentiRiepilogoPageTest, TheDeliveriesOfferedAndStoredWithTheConfirmation) {
    const struct {
        const char* name;
        QVariantMap rights;
        QString eMail;
        QString cellulare;
        bool emailBox, whatsAppBox;
        bool emailTicked, whatsAppTicked;
    } cases[] = {
        {"both",
         {{"documenti_email", true}, {"documenti_whatsapp", true}},
         "a@b.it",
         "333",
         true,
         true,
         false,
         true},
        {"e-mail only",
         {{"documenti_email", true}, {"documenti_whatsapp", true}},
         "a@b.it",
         " ",
         true,
         false,
         true,
         false},
        {"no rights", {}, "a@b.it", "333", false, false, false, false},
    };
    // Where both deliveries are possible, both boxes are offered but only WhatsApp starts ticked.
    // A mobile number of one space counts as none, which leaves the e-mail alone and ticked.
    // Without the rights no box exists, whatever contacts the customer has.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadDocParams(c.rights);
        company.db().execute("UPDATE ClientiFornitori SET eMail = ?, cellulare = ? WHERE fullKey = 'C00001'",
                             {c.eMail, c.cellulare});
        const DocT doc = docWithRow();
        riepilogo(doc);
        processEventsFor(100ms);
        // Cleared only now, after the document has been stored and opened, so that the single
        // event expected below can come from nothing but the send.
        docEvents.clear();
        AlertDialog* question = sendUpToQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->title(), QStringLiteral("Attenzione"));
        EXPECT_EQ(DialogDriver::captions(question), (QStringList{"ANNULLA", "INVIA"}));
        auto* content = question->findChild<DocumentiConfirmDialog*>();
        ASSERT_NE(content, nullptr);
        EXPECT_TRUE(DialogDriver::shownTexts(question).contains(DocumentiConfirmDialog::question));
        // A delivery that is not offered has no box at all, hence a null pointer instead of a
        // hidden or disabled one. The ticks are read behind that null check, so a missing box
        // counts as not ticked.
        EXPECT_EQ(content->emailBox() != nullptr, c.emailBox);
        EXPECT_EQ(content->whatsAppBox() != nullptr, c.whatsAppBox);
        EXPECT_EQ(content->emailBox() && content->emailBox()->isChecked(), c.emailTicked);
        EXPECT_EQ(content->whatsAppBox() && content->whatsAppBox()->isChecked(), c.whatsAppTicked);
        DialogDriver::clickButton(question, "INVIA");
        ASSERT_TRUE(processEventsUntil([this] { return result && result->done; }));
        processEventsFor(100ms);
        const QVariantMap stored =
            company.db().selectFirst("SELECT * FROM DocT WHERE id = ?", {doc.id}).value_or(QVariantMap());
        // The confirmation and the ticks are read from the stored row, not from the open document:
        // they must have been saved by the time the detail reports that it is done.
        EXPECT_EQ(stored["flagConfermato"].toInt(), -1);
        EXPECT_EQ(stored["flagInviato"].toInt(), -3);
        EXPECT_EQ(stored["flagSendMail"].toBool(), c.emailTicked);
        EXPECT_EQ(stored["flagSendWhatsApp"].toBool(), c.whatsAppTicked);
        // An assertion that stops the test, because the lines after it index the first event.
        ASSERT_EQ(docEvents.size(), 1);
        EXPECT_EQ(docEvents[0].id, doc.id);
        EXPECT_FALSE(docEvents[0].noSync);
        closeDetail();
    }
}

TEST_F(DocumentiRiepilogoPageTest, AnUntickedBoxAndACancelledQuestion) {
    loadDocParams({{"documenti_email", true}, {"documenti_whatsapp", true}});
    company.db().execute(
        "UPDATE ClientiFornitori SET eMail = 'a@b.it', cellulare = '333' WHERE fullKey = 'C00001'");
    const DocT doc = docWithRow();
    riepilogo(doc);
    AlertDialog* question = sendUpToQuestion();
    ASSERT_NE(question, nullptr);
    DialogDriver::clickButton(question, "ANNULLA");
    processEventsFor(350ms);
    // Checked in memory and in the database, since a cancelled question must leave no confirmation
    // in either. The send action must still be there for the second attempt.
    EXPECT_FALSE(details()->doc()->flagConfermato);
    EXPECT_EQ(reread(doc.id).flagConfermato, false);
    ASSERT_NE(detailAction("sendAction"), nullptr);

    question = sendUpToQuestion();
    ASSERT_NE(question, nullptr);
    auto* content = question->findChild<DocumentiConfirmDialog*>();
    // WhatsApp starts ticked and the e-mail does not, as in the case with both contacts above, so
    // one click on each swaps them. The click lands near the left edge because a check box reacts
    // on its mark and caption, not across any empty width beyond them.
    for (QCheckBox* box : {content->whatsAppBox(), content->emailBox()})
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_TRUE(content->emailBox()->isChecked());
    EXPECT_FALSE(content->whatsAppBox()->isChecked());
    DialogDriver::clickButton(question, "INVIA");
    ASSERT_TRUE(processEventsUntil([this] { return result && result->done; }));
    const DocT sent = reread(doc.id);
    EXPECT_TRUE(sent.flagSendMail);
    EXPECT_FALSE(sent.flagSendWhatsApp);
}

namespace {
// The text a person reads on the label: its markup rendered when it renders markup.
QString readOn(const QLabel* label) {
    // Follows QLabel's own rule: rich text when set so, or when the format is automatic and the
    // text looks like markup. Reading text() alone would return the tags even where the person
    // sees none.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}
} // namespace

// Digits typed on the calendar show the date being typed in its pop-up, the part being typed emphasised,
// never its markup as text.
TEST_F(DocumentiRiepilogoPageTest, TheCalendarsPopUpShowsTheTypedDateWithoutMarkup) {
    Clock::setNowForTests(QDateTime(QDate(2024, 3, 20), QTime(16, 45)));
    riepilogo(docWithRow());
    auto* data = tapFor<DocumentiDataDialog>(cell("Data"));
    ASSERT_NE(data, nullptr);
    // The digits go to the widget with the focus, so typing starts only once something inside the
    // calendar has it.
    ASSERT_TRUE(
        processEventsUntil([&] { return data->calendar()->isAncestorOf(QApplication::focusWidget()); }));
    UserDriver::type(QStringLiteral("18"));
    // Keys for a calendar act once they are told from a scanner's.
    QLabel* popUp = nullptr;
    // The raw text is searched here, markup included. It begins with a plain 18, as the day is
    // complete; the bold part expected below therefore comes later in the date.
    processEventsUntil([&] {
        for (QLabel* label : data->calendar()->findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith(QStringLiteral("18")))
                popUp = label;
        return popUp != nullptr;
    });
    ASSERT_NE(popUp, nullptr) << "no pop-up of the typed date";
    const QString shown = readOn(popUp);
    EXPECT_FALSE(shown.contains(QLatin1Char('<'))) << shown.toStdString();
    // Day, month and year with two digits each, as rendered.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^18/\\d\\d/\\d\\d$")).match(shown).hasMatch())
        << shown.toStdString();
    EXPECT_TRUE(popUp->text().contains(QStringLiteral("<b>"))) << "the part being typed is emphasised";
}

// The pop-up of a typed date covers the calendar's top or bottom, never the chosen day, whichever half of
// the month it lies in.
TEST_F(DocumentiRiepilogoPageTest, TheTypedDatesPopUpLeavesTheChosenDayInView) {
    Clock::setNowForTests(QDateTime(QDate(2024, 3, 20), QTime(16, 45)));
    // A day in the middle of the month, an early one and a late one put the chosen cell in
    // different rows of the grid, so a pop-up with one fixed place could cover at least one of
    // them.
    for (const QDate today : {QDate(2024, 3, 15), QDate(2024, 3, 5), QDate(2024, 3, 29)}) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        const DocT doc = docWithRow();
        company.db().execute("UPDATE DocT SET dataDoc = ? WHERE id = ?",
                             {today.toString(Qt::ISODate) + " 10:30:00", doc.id});
        riepilogo(reread(doc.id));
        auto* data = tapFor<DocumentiDataDialog>(cell("Data"));
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(
            processEventsUntil([&] { return data->calendar()->isAncestorOf(QApplication::focusWidget()); }));
        ASSERT_EQ(data->calendar()->selectedDate(), today);
        // A single digit is enough to bring up the pop-up. The day is still being typed, so the
        // label is recognised by its rendered text, not by how its markup begins.
        UserDriver::type(QStringLiteral("1"));
        static const QRegularExpression typedDate(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d$"));
        QWidget* popUp = nullptr;
        processEventsUntil([&] {
            // The label sits inside the frame that is drawn over the calendar, and the area
            // covered is that of the frame, hence the parent.
            for (QLabel* label : data->calendar()->findChildren<QLabel*>())
                if (label->isVisible() && typedDate.match(readOn(label)).hasMatch())
                    popUp = label->parentWidget();
            return popUp != nullptr;
        });
        ASSERT_NE(popUp, nullptr) << "no pop-up of the typed date";
        processEventsFor(50ms);
        // The name Qt gives to the table of days inside QCalendarWidget, which offers no public
        // access to that view.
        auto* days = data->calendar()->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(days, nullptr);
        const QModelIndexList chosen = days->selectionModel()->selectedIndexes();
        ASSERT_EQ(chosen.size(), 1);
        const QRect day = days->visualRect(chosen.constFirst());
        // visualRect answers in the coordinates of the table's viewport, so the cell is moved into
        // those of the calendar before the two areas are compared.
        const QRect shown(days->viewport()->mapTo(data->calendar(), day.topLeft()), day.size());
        EXPECT_FALSE(popUp->geometry().intersects(shown))
            << "pop-up " << popUp->geometry().y() << "-" << popUp->geometry().bottom() << ", day "
            << shown.y() << "-" << shown.bottom();
        saveScreenshot(&window, QStringLiteral("data-typed-") + today.toString(Qt::ISODate));
        DialogDriver::clickButton(data, QStringLiteral("ANNULLA"));
        processEventsUntil([] { return DialogDriver::visible<DocumentiDataDialog>() == nullptr; });
        closeDetail();
    }
}

namespace {
// How long a person looks at the typed date before deciding: longer than the calendar waits before it
// takes the date itself.
constexpr auto readingPause = 2500ms;

// The calendar's pop-up of a date being typed, when it shows.
QWidget* typedDatePopUp(const QCalendarWidget* calendar) {
    // A visible label whose parent is the calendar itself is no pop-up: the typed date is
    // recognised by the frame between the two.
    for (QLabel* label : calendar->findChildren<QLabel*>())
        if (label->isVisible() && label->parentWidget() != calendar)
            return label->parentWidget();
    return nullptr;
}

// The accent ring marking the keyboard focus, when one shows inside the widget.
QWidget* focusRingIn(const QWidget* widget) {
    // A ring may exist and be hidden, so being found by name is not enough; it has to be visible.
    for (QWidget* ring : widget->findChildren<QWidget*>(QStringLiteral("focusRing")))
        if (ring->isVisible())
            return ring;
    return nullptr;
}

// A person Tabs to the cell and opens its dialog with Return: the calendar of "Data", once it has the
// keyboard.
DocumentiDataDialog* openDataWithTheKeyboard(QWidget* dataCell) {
    // Qt gives keyboard focus only within the active window, so the cell's window is made active
    // before tabbing. Null comes back when Tab never reaches the cell or Return opens no calendar.
    QApplication::setActiveWindow(dataCell->window());
    if (!UserDriver::tabTo([dataCell](const QWidget* focused) { return focused == dataCell; }))
        return nullptr;
    UserDriver::press(Qt::Key_Return);
    DocumentiDataDialog* dialog = nullptr;
    processEventsUntil([&] { return (dialog = DialogDriver::visible<DocumentiDataDialog>()) != nullptr; });
    // The dialog is returned even if this wait runs out; callers that type straight away depend on
    // the calendar having the focus by then.
    if (dialog)
        processEventsUntil([&] { return dialog->calendar()->isAncestorOf(QApplication::focusWidget()); });
    return dialog;
}
} // namespace

// Return (or the keypad's Enter) on the calendar first commits a date being typed; once none is pending
// (committed, or taken by the calendar itself after a pause), it presses OK and the calendar's day becomes
// the document's.
TEST_F(DocumentiRiepilogoPageTest, ReturnCommitsTheTypedDateThenPressesOk) {
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        std::chrono::milliseconds pause;
        bool firstCommits;
    } cases[] = {
        {"Return at once", Qt::NoModifier, UserDriver::personPace, true},
        {"keypad Enter at once", Qt::KeypadModifier, UserDriver::personPace, true},
        {"Return after reading the date", Qt::NoModifier, readingPause, false},
    };
    // A typed day falls in the month of today, so the document is of today.
    const QDate today = QDate::currentDate();
    const QDate typed(today.year(), today.month(), 18);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DocT doc = docWithRow();
        company.db().execute("UPDATE DocT SET dataDoc = ? WHERE id = ?",
                             {today.toString(Qt::ISODate) + " 10:30:00", doc.id});
        riepilogo(reread(doc.id));
        DocumentiDataDialog* data = openDataWithTheKeyboard(cell("Data"));
        ASSERT_NE(data, nullptr);

        UserDriver::type(QStringLiteral("18"));
        // The keypad sends Key_Enter with the keypad modifier and the main keyboard Key_Return;
        // both must behave alike.
        const Qt::Key key = c.modifiers == Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
        // Pressed at once, the key finds a date still pending: it takes it, the pop-up goes and
        // the dialog stays. After the pause the calendar has already taken the date, so there is
        // no commit left and the press after this block is the first one.
        if (c.firstCommits) {
            UserDriver::press(key, c.modifiers);
            EXPECT_EQ(DialogDriver::visible<DocumentiDataDialog>(), data)
                << "the first only commits the date";
            EXPECT_EQ(data->calendar()->selectedDate(), typed);
            EXPECT_EQ(typedDatePopUp(data->calendar()), nullptr);
        } else {
            processEventsFor(c.pause);
            ASSERT_EQ(typedDatePopUp(data->calendar()), nullptr) << "the calendar took the date itself";
            EXPECT_EQ(data->calendar()->selectedDate(), typed);
        }
        UserDriver::press(key, c.modifiers);
        ASSERT_TRUE(
            processEventsUntil([] { return DialogDriver::visible<DocumentiDataDialog>() == nullptr; }));
        const QString shown = typed.toString(QStringLiteral("dd/MM/yyyy"));
        // Only the start of the cell is compared, as the time follows the day.
        ASSERT_TRUE(processEventsUntil([&] { return value("Data").startsWith(shown); }))
            << value("Data").toStdString();
        closeDetail();
    }
}

// The first Escape while a date is being typed takes back only that date; the second closes the dialog,
// the document's date unchanged.
TEST_F(DocumentiRiepilogoPageTest, EscapeCancelsTheTypedDateBeforeTheDialog) {
    Clock::setNowForTests(QDateTime(QDate(2024, 3, 20), QTime(16, 45)));
    const DocT doc = docWithRow();
    riepilogo(reread(doc.id));
    DocumentiDataDialog* data = openDataWithTheKeyboard(cell("Data"));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->calendar()->selectedDate(), QDate(2024, 3, 15));

    UserDriver::type(QStringLiteral("1"));
    // The pop-up must be up before Escape is pressed; otherwise that Escape would find no typed
    // date to cancel and would close the dialog.
    ASSERT_TRUE(processEventsUntil([&] { return typedDatePopUp(data->calendar()) != nullptr; }));
    UserDriver::press(Qt::Key_Escape);
    // Gives a wrongly closed dialog time to disappear before it is checked that it is still there.
    processEventsFor(100ms);
    ASSERT_EQ(DialogDriver::visible<DocumentiDataDialog>(), data) << "one Escape closed the dialog";
    EXPECT_EQ(typedDatePopUp(data->calendar()), nullptr);
    EXPECT_EQ(data->calendar()->selectedDate(), QDate(2024, 3, 15));

    UserDriver::press(Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<DocumentiDataDialog>() == nullptr; }));
    processEventsFor(200ms);
    // The time is compared too: confirming would have put 16:45 in place of 10:30, so this shows
    // that leaving with Escape is not a confirmation of the same day.
    EXPECT_EQ(value("Data"), QStringLiteral("15/03/2024 10:30"));
}

// Once a dialog opened from a cell closes, however it closed, the keyboard is back on that cell of the
// page drawn again, so the person goes on from where they were.
TEST_F(DocumentiRiepilogoPageTest, TheKeyboardGoesBackToTheCellThatOpenedTheDialog) {
    const struct {
        const char* name;
        const char* cell;
        QString typed;
        QList<Qt::Key> closing;
    } cases[] = {
        // The first Return commits the typed day, the second presses OK.
        {"a day confirmed in the calendar", "Data", "18", {Qt::Key_Return, Qt::Key_Return}},
        {"the calendar left with Escape", "Data", "", {Qt::Key_Escape}},
        {"a series typed and confirmed", "Serie", "B", {Qt::Key_Return}},
    };
    Clock::setNowForTests(QDateTime(QDate(2024, 3, 20), QTime(16, 45)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocT doc = docWithRow();
        // A blank keyProg makes the series editable, as in the first test; without it the "Serie"
        // case would have no dialog to open.
        doc.keyProg = QStringLiteral("  ");
        riepilogo(doc);
        QApplication::setActiveWindow(&window);
        QWidget* opener = cell(c.cell);
        ASSERT_TRUE(UserDriver::tabTo([opener](const QWidget* focused) { return focused == opener; }));
        UserDriver::press(Qt::Key_Return);
        // The calendar and the series field are both found as AlertDialog, so one wait serves all
        // the cases.
        ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<AlertDialog>() != nullptr; }));
        processEventsFor(200ms);
        UserDriver::type(c.typed);
        for (const Qt::Key key : c.closing)
            UserDriver::press(key);
        ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<AlertDialog>() == nullptr; }));
        // The cell is looked up again by title and not through opener, which belongs to the page
        // as it was before the dialog. It is polled because the focus returns some time after the
        // dialog has gone.
        EXPECT_TRUE(processEventsUntil([&] {
            const QWidget* now = cell(c.cell);
            return now && QApplication::focusWidget() == now;
        })) << "the keyboard is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : "nothing");
        closeDetail();
    }
}

// The calendar marks that it holds the keyboard as every control does, from the moment its dialog opens.
TEST_F(DocumentiRiepilogoPageTest, TheCalendarShowsThatItHasTheKeyboard) {
    // The ring is drawn by FocusRing, which has to be installed on the application before a widget
    // gains the focus that it should mark.
    FocusRing::install(*qApp);
    riepilogo(docWithRow());
    DocumentiDataDialog* data = openDataWithTheKeyboard(cell("Data"));
    ASSERT_NE(data, nullptr);
    EXPECT_NE(focusRingIn(data->calendar()), nullptr) << "no mark on the calendar as the dialog opens";

    // Tab takes the focus out of the calendar and Shift+Tab brings it back, so the ring is seen to
    // leave and return with the keyboard instead of being painted once at opening.
    UserDriver::press(Qt::Key_Tab);
    EXPECT_EQ(focusRingIn(data->calendar()), nullptr) << "the mark stays once the keyboard left";
    UserDriver::press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(data->calendar()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_NE(focusRingIn(data->calendar()), nullptr);
}
