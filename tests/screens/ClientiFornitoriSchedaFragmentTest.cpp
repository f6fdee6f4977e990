/*
 * Drives the customer and supplier card with mouse and keyboard events and checks what its cells
 * show, what the edited party object holds and, in the last test, what the database row holds. A
 * typical test inserts rows with party(), calls openParams(), opens the card with openStored(),
 * taps a cell to get its dialog, answers it and reads the result back. New customers go through
 * open() directly, with an object the test keeps a pointer to. Links never leave the process: a
 * recording opener stands in for the system one and decides which schemes succeed.
 */
#include "screens/clienti/ClientiFornitoriSchedaFragment.h"
#include "ClientiFixture.h"
#include "DialogDriver.h"
#include "InfoCells.h"
#include "api/CloudApi.h"
#include "core/Globals.h"
#include "screens/clienti/ClientiFornitoriDetails.h"
#include "screens/clienti/DialogEditIndirizzo.h"
#include "screens/clienti/DialogEditPartitaIVA.h"
#include "screens/clienti/UrlLauncher.h"
#include "shell/DetailPage.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "support/FakeCloud.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/UserDriver.h"
#include "widgets/ChoiceDialog.h"
#include "widgets/DialogTextField.h"
#include "widgets/FieldDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace std::chrono_literals;

namespace {
// Holds the state that the link opener and the page result write to, so it must outlive both the
// opener and the open card's use of them within a test.
class ClientiFornitoriSchedaFragmentTest : public ClientiFixture {
protected:
    ClientiFornitoriSchedaFragmentTest() {
        // Records a URL before deciding whether it succeeds, so refused attempts are listed too.
        // With openable left empty every launch fails, which is how the map test reaches the
        // fallback service and the toast.
        UrlLauncher::setOpener([this](const QUrl& url) {
            opened << url.toString(QUrl::FullyEncoded);
            return openable.contains(url.scheme());
        });
    }
    ~ClientiFornitoriSchedaFragmentTest() override {
        // The opener captured this fixture's pointer, so it has to be removed before the object
        // goes away. CloudApi::finalize() runs after every test, including those that never called
        // initialize().
        UrlLauncher::setOpener({});
        CloudApi::finalize();
    }

    // Shows the card for the object passed in, without copying it here, so a caller that keeps its
    // own shared pointer can watch the edits arrive. Waits until the card exists, then a further
    // 400 ms so that later clicks meet a settled page. The outcome is kept for back().
    ClientiFornitoriDetails* open(std::shared_ptr<ClientiFornitori> shown) {
        window.resize(400, 900);
        window.show();
        result = launch(DetailPage::push(&window, 2, std::move(shown)));
        processEventsUntil([] { return details() != nullptr; });
        processEventsFor(400ms);
        return details();
    }

    // The row must already be in the database, because the lookup result is dereferenced directly.
    // The card gets its own copy of the party, so tests read edits through
    // screen->clienteFornitore(). With editing set, it returns only after the edit action has been
    // clicked and the waiting for edit mode is over.
    ClientiFornitoriDetails* openStored(const QString& fullKey, bool editing) {
        auto found = waitForTask(ClientiFornitori::findByFullKey(fullKey));
        ClientiFornitoriDetails* screen = open(std::make_shared<ClientiFornitori>(*found));
        if (editing)
            clickUntil(detailAction("modificaAction"), [&] { return screen->editing(); });
        return screen;
    }

    // Needs an earlier open(), whose outcome it waits on. A test that shows several cards calls
    // this between them, so that the next open() does not take the card being left for the new
    // one.
    void back() {
        QTest::mouseClick(detailLeftIcon(), Qt::LeftButton);
        processEventsUntil([this] { return result->done; });
        processEventsFor(400ms);
    }

    // Both lookups search the card shown at the moment of the call, so they follow whichever party
    // was opened last. A title the card does not have gives a null cell, which the supplier test
    // relies on.
    static QWidget* cell(const QString& title) { return InfoCells::cell(details(), title); }
    static QString value(const QString& title) { return InfoCells::value(details(), title); }

    // Clicks the target and returns the dialog of type D that is visible afterwards, or null if
    // none is. A null target also gives null, so a missing cell turns up as a failed assertion on
    // the dialog instead of a click on nothing.
    template <typename D> static D* tapFor(QWidget* target) {
        if (!target)
            return nullptr;
        QTest::mouseClick(target, Qt::LeftButton);
        processEventsUntil([] { return DialogDriver::visible<D>() != nullptr; });
        processEventsFor(200ms);
        return DialogDriver::visible<D>();
    }

    // Types the text over the field's whole content and presses "OK".
    static void answer(FieldDialog* dialog, const QString& text) {
        // Clearing is a step of its own because typing an empty text sends no keys: without the
        // Delete, answer(dialog, "") would confirm the old content instead of an empty field.
        dialog->field()->lineEdit()->selectAll();
        QTest::keyClick(dialog->field()->lineEdit(), Qt::Key_Delete);
        DialogDriver::type(dialog, text);
        DialogDriver::clickButton(dialog, QStringLiteral("OK"));
        // Gives an accepted dialog time to close, since callers go on to check whether it is still
        // visible.
        processEventsFor(300ms);
    }

    // Polls, because a toast may appear only after an asynchronous answer. Text and background
    // must match on the same toast, so the right words in the wrong severity colour do not count.
    bool toastShown(const QString& text, ViewContext::ToastKind kind) const {
        return processEventsUntil([&] {
            for (Toast* toast : toastHost->toasts())
                if (toast->text() == text && toast->background() == ToastHost::background(kind))
                    return true;
            return false;
        });
    }

    // Set by open() and read by back(); it reports done once the page has closed.
    std::shared_ptr<Outcome<std::any>> result;
    // URLs in the order they were tried, fully encoded, whether or not the opener accepted them.
    // It accumulates within a test until cleared.
    QStringList opened;
    // Schemes the opener reports as opened. Empty by default, which makes every launch fail.
    QStringList openable;
};
} // namespace

TEST_F(ClientiFornitoriSchedaFragmentTest, ANewCustomerWithElevenDigitsIsFilledFromTheRegistry) {
    FakeCloud cloud;
    cloud.configureClient();
    // The closed status does not stop the import: the fields below are still filled, and only the
    // toast changes to a warning.
    cloud.registry.insert("01234567890", QJsonObject{{"denominazione", "Ferramenta Bolognese Srl"},
                                                     {"indirizzo", "Via Emilia 10"},
                                                     {"cap", "40100"},
                                                     {"comune", "Bologna"},
                                                     {"provincia", "BO"},
                                                     {"piva", "01234567890"},
                                                     {"cf", "01234567890"},
                                                     {"sdi", "abc1234"},
                                                     {"statoattivita", "CESSATA"}});
    CloudApi::initialize();
    openParams();
    // The same object is handed to the card, so the expectations below read the imported fields
    // straight from it.
    auto created = std::make_shared<ClientiFornitori>(waitForTask(ClientiFornitori::createNew("C")));
    open(created);
    auto* dialog = tapFor<FieldDialog>(cell("Ragione Sociale"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Ragione sociale o P. IVA"));
    answer(dialog, "01234567890");

    EXPECT_TRUE(
        toastShown("Attenzione: dati caricati ma la partita IVA è cessata", ViewContext::ToastKind::Warn));
    EXPECT_EQ(created->ragSociale, QStringLiteral("Ferramenta Bolognese Srl"));
    EXPECT_EQ(created->indirizzo, QStringLiteral("Via Emilia 10"));
    EXPECT_EQ(created->comune, QStringLiteral("Bologna"));
    EXPECT_EQ(created->provincia, QStringLiteral("BO"));
    EXPECT_EQ(created->cap, QStringLiteral("40100"));
    EXPECT_EQ(created->partitaIVA, QStringLiteral("01234567890"));
    EXPECT_EQ(created->fe_Tipo, QStringLiteral("C"));
    // The code from the registry keeps its lower case, unlike one typed into the cell, where
    // "abc123" is stored as "ABC123".
    EXPECT_EQ(created->fe_CodiceSDI, QStringLiteral("abc1234"));
    EXPECT_EQ(value("Ragione Sociale"), QStringLiteral("Ferramenta Bolognese Srl"));
    // The cell shows the label for the stored code: fe_Tipo "C" reads as "Codice SdI".
    EXPECT_EQ(value("Tipo invio"), QStringLiteral("Codice SdI"));
}

// The first number has a registry entry marked invalid, the second has no entry at all, and each
// gets its own message. In both cases the digits must not end up as the name. Because the name
// stays empty, the same new customer can serve for the second lookup.
TEST_F(ClientiFornitoriSchedaFragmentTest, RegistryAnswersThatFillNothingAreToldInRed) {
    FakeCloud cloud;
    cloud.configureClient();
    cloud.registry.insert("11111111111", QJsonObject{{"invalid", true}});
    CloudApi::initialize();
    openParams();
    auto created = std::make_shared<ClientiFornitori>(waitForTask(ClientiFornitori::createNew("C")));
    open(created);
    struct Case {
        const char* typed;
        const char* toast;
    };
    for (const Case& c : {Case{"11111111111", "Partita IVA non valida"},
                          Case{"22222222222", "Nessuna risposta dal server"}}) {
        SCOPED_TRACE(c.typed);
        answer(tapFor<FieldDialog>(cell("Ragione Sociale")), c.typed);
        EXPECT_TRUE(toastShown(c.toast, ViewContext::ToastKind::Error));
        EXPECT_EQ(created->ragSociale, QStringLiteral(""));
    }
}

TEST_F(ClientiFornitoriSchedaFragmentTest, NamesThatAreNotAnElevenDigitNumberSplitIntoTwoLinesOfForty) {
    party("C00001", "Rossi Mario");
    openParams();
    ClientiFornitoriDetails* screen = openStored("C00001", true);
    struct Case {
        QString typed;
        QString ragSociale;
        QString ragSociale2;
    };
    // Fifty characters with a visible boundary: the 40 A's must fill the first line exactly and
    // the 10 B's must start the second.
    const QString fifty = QString("A").repeated(40) + QString("B").repeated(10);
    // Both lines are stored padded to 40 characters, so 10 B's are followed by 30 spaces. The
    // cases run on one card in this order: the second also proves that a short name overwrites the
    // earlier B's with 40 spaces, and the third that 90 characters lose their last 10.
    const QList<Case> cases{
        {fifty, QString("A").repeated(40), QString("B").repeated(10) + QString(30, ' ')},
        // An existing customer never looks the number up: the digits are the name.
        {"01234567890", "01234567890" + QString(29, ' '), QString(40, ' ')},
        {QString("C").repeated(90), QString("C").repeated(40), QString("C").repeated(40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        answer(tapFor<FieldDialog>(cell("Ragione Sociale")), c.typed);
        EXPECT_EQ(screen->clienteFornitore()->ragSociale, c.ragSociale);
        EXPECT_EQ(screen->clienteFornitore()->ragSociale2, c.ragSociale2);
    }
}

TEST_F(ClientiFornitoriSchedaFragmentTest, TextCellsApplyTheirChecksLimitsAndCase) {
    party("C00001", "Rossi Mario");
    openParams();
    ClientiFornitoriDetails* screen = openStored("C00001", true);
    struct Case {
        const char* cell;
        QString typed;
        const char* refusal; // empty when accepted
        // A pointer to member lets one loop check a different field of the party in each case.
        QString ClientiFornitori::*field;
        QString stored;
    };
    // The order matters because the cases share one card. A refused entry must leave the field as
    // it was, here still empty, so each refusal comes before the first accepted value for its
    // cell. The phone number is cut to 18 characters, "+39 051-" plus ten digits. The e-mail is
    // lower-cased and loses its trailing spaces but keeps the leading one.
    const QList<Case> cases{
        {"Codice SdI", "abc12", "Codice SdI non valido", &ClientiFornitori::fe_CodiceSDI, ""},
        {"Codice SdI", "abc123", "", &ClientiFornitori::fe_CodiceSDI, "ABC123"},
        {"Codice SdI", "", "", &ClientiFornitori::fe_CodiceSDI, ""},
        {"Codice Fiscale", "ABC", "Cod. Fiscale non valido", &ClientiFornitori::codiceFisc, ""},
        {"Codice Fiscale", "01234567890", "", &ClientiFornitori::codiceFisc, "01234567890"},
        {"Codice Fiscale", "rssmra80a01a944i", "", &ClientiFornitori::codiceFisc, "RSSMRA80A01A944I"},
        {"Telefono", "+39 051-123456789012345", "", &ClientiFornitori::telefono, "+39 051-1234567890"},
        {"E-Mail", " Mario@Rossi.IT  ", "", &ClientiFornitori::eMail, " mario@rossi.it"},
        {"Indirizzo PEC", "Rossi@PEC.it", "", &ClientiFornitori::fe_PEC, "rossi@pec.it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " " + c.typed.toStdString());
        auto* dialog = tapFor<FieldDialog>(cell(c.cell));
        ASSERT_NE(dialog, nullptr);
        answer(dialog, c.typed);
        if (QString(c.refusal).isEmpty()) {
            EXPECT_EQ(DialogDriver::visible<FieldDialog>(), nullptr);
            EXPECT_EQ((*screen->clienteFornitore()).*c.field, c.stored);
            continue;
        }
        // A refusal must leave the very same dialog open with its error. It is then cancelled so
        // that the next case can tap a cell again, and the stored value is compared afterwards to
        // show that nothing slipped through.
        ASSERT_EQ(DialogDriver::visible<FieldDialog>(), dialog);
        EXPECT_EQ(dialog->field()->errorText(), QString(c.refusal));
        DialogDriver::clickButton(dialog, QStringLiteral("ANNULLA"));
        processEventsFor(300ms);
        EXPECT_EQ((*screen->clienteFornitore()).*c.field, c.stored);
    }
}

TEST_F(ClientiFornitoriSchedaFragmentTest, GiorniInvendutoTakesDigitsOnlyAndEmptyMeansZero) {
    // Starting from 30 makes the final 0 a real change and not just the default.
    party("C00001", "Rossi Mario", {{"giorniInvenduto", 30}});
    openParams();
    ClientiFornitoriDetails* screen = openStored("C00001", true);
    auto* dialog = tapFor<FieldDialog>(cell("Invenduto"));
    // The refused "1a2" leaves the dialog open, so the second answer goes to the same dialog
    // without another tap. The empty text is then stored as 0, and the cell shows 0 as blank.
    answer(dialog, "1a2");
    EXPECT_EQ(dialog->field()->errorText(), QStringLiteral("Valore non valido"));
    answer(dialog, "");
    EXPECT_EQ(screen->clienteFornitore()->giorniInvenduto, 0);
    EXPECT_EQ(value("Invenduto"), QStringLiteral(""));
}

TEST_F(ClientiFornitoriSchedaFragmentTest, TheForeignFlagDecidesTheVatCountry) {
    party("C00001", "Rossi Mario", {{"nazioneIVA", "it"}, {"partitaIVA", "01234567890"}});
    openParams();
    ClientiFornitoriDetails* screen = openStored("C00001", true);
    // The flags are found by object name, the fixed prefix followed by the code, in the card
    // currently shown.
    auto tapFlag = [](const char* code) {
        QTest::mouseClick(details()->findChild<QWidget*>(QStringLiteral("flagEstero_") + code),
                          Qt::LeftButton);
        processEventsFor(100ms);
    };
    // Going through "C" first empties the country, so the "IT" that follows must have been set by
    // the "I" flag and cannot be the original lower-case "it" left in place. The cell prefixes the
    // number with the country only when there is one.
    tapFlag("C");
    EXPECT_EQ(screen->clienteFornitore()->nazioneIVA, QStringLiteral(""));
    EXPECT_EQ(value("Partita IVA"), QStringLiteral("01234567890"));
    tapFlag("I");
    EXPECT_EQ(screen->clienteFornitore()->nazioneIVA, QStringLiteral("IT"));
    EXPECT_EQ(value("Partita IVA"), QStringLiteral("IT01234567890"));
}

TEST_F(ClientiFornitoriSchedaFragmentTest, TheVatDialogShowsItalyForAnItalianPartyAndGivesTheNumberAsTyped) {
    // The stored country DE disagrees with what the dialog should offer, so the IT seen below
    // cannot have come from the row.
    party("C00001", "Rossi Mario", {{"nazioneIVA", "DE"}, {"partitaIVA", "123"}});
    openParams();
    ClientiFornitoriDetails* screen = openStored("C00001", true);
    auto* dialog = tapFor<DialogEditPartitaIVA>(cell("Partita IVA"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nazioneIVAField()->text(), QStringLiteral("IT"));
    EXPECT_TRUE(dialog->partitaIVAField()->hasFocus());
    dialog->partitaIVAField()->selectAll();
    // Thirteen characters are typed and twelve are kept: "abc9876543210" becomes "abc987654321".
    // Letters stay, in lower case, since the number is not reduced to digits.
    QTest::keyClicks(dialog->partitaIVAField(), "abc9876543210");
    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    processEventsFor(300ms);
    EXPECT_EQ(screen->clienteFornitore()->partitaIVA, QStringLiteral("abc987654321"));
    EXPECT_EQ(screen->clienteFornitore()->nazioneIVA, QStringLiteral("IT"));

    // Opens the dialog a second time to show that cancelling leaves the values of the earlier OK
    // untouched.
    dialog = tapFor<DialogEditPartitaIVA>(cell("Partita IVA"));
    DialogDriver::clickButton(dialog, QStringLiteral("ANNULLA"));
    processEventsFor(300ms);
    EXPECT_EQ(screen->clienteFornitore()->partitaIVA, QStringLiteral("abc987654321"));
}

TEST_F(ClientiFornitoriSchedaFragmentTest, TheAddressAndVatDialogsFitTheirFieldsInANarrowWindow) {
    party("C00001", "Rossi Mario", {{"indirizzo", "Via Vecchia 1"}});
    openParams();
    openStored("C00001", true);
    // Nothing of a field is cut off by its card.
    const auto whole = [](QWidget* field) {
        return field->visibleRegion().boundingRect() == field->rect();
    };

    auto* indirizzo = tapFor<DialogEditIndirizzo>(cell("Indirizzo"));
    ASSERT_NE(indirizzo, nullptr);
    EXPECT_TRUE(whole(indirizzo->indirizzoField()));
    DialogDriver::clickButton(indirizzo, QStringLiteral("ANNULLA"));
    processEventsFor(300ms);

    auto* partitaIVA = tapFor<DialogEditPartitaIVA>(cell("Partita IVA"));
    ASSERT_NE(partitaIVA, nullptr);
    EXPECT_TRUE(whole(partitaIVA->partitaIVAField()));
}

TEST_F(ClientiFornitoriSchedaFragmentTest, ATownPickFillsTownProvinceAndPostalCode) {
    // The row has no province column of its own here: the province is only in the key, after the
    // town name padded to 30 characters. Both the "(BZ)" in the suggestion and the province field
    // therefore depend on that padding.
    auto comune = [this](const QString& name, const QString& provincia, const QString& cap) {
        company.insert("Comuni",
                       {{"fullKey", name.leftJustified(30) + provincia}, {"comune", name}, {"cap", cap}});
    };
    // The trailing space in this postal code is deliberate input: the field and the stored party
    // must both show "40100".
    comune("BOLOGNA", "BO", "40100 ");
    comune("BOLZANO", "BZ", "39100");
    comune("ROMA", "RM", "00100");
    party("C00001", "Rossi Mario", {{"indirizzo", "Via Vecchia 1"}});
    openParams();
    ClientiFornitoriDetails* screen = openStored("C00001", true);
    auto* dialog = tapFor<DialogEditIndirizzo>(cell("Indirizzo"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nextButton()->text(), QStringLiteral("COMUNE"));
    // Nothing is cleared first, yet the result is exactly "Via Nuova 2", so the old street has to
    // be selected when the dialog opens for typing to replace it.
    QTest::keyClicks(dialog->indirizzoField(), "Via Nuova 2");
    DialogDriver::click(dialog->nextButton());
    EXPECT_EQ(dialog->currentPage(), 1);
    EXPECT_EQ(dialog->nextButton()->text(), QStringLiteral("OK"));
    ASSERT_TRUE(processEventsUntil([&] { return dialog->comuneField()->hasFocus(); }));
    QTest::keyClicks(dialog->comuneField(), "BOL");
    // "BOL" matches BOLOGNA and BOLZANO but not ROMA. The list fills asynchronously, hence the
    // wait before its items are read.
    ASSERT_TRUE(processEventsUntil([&] { return dialog->suggestions()->count() == 2; }));
    EXPECT_EQ(dialog->suggestions()->item(1)->text(), QStringLiteral("BOLZANO (BZ)"));
    QListWidget* list = dialog->suggestions();
    // As tall as its rows: no empty box hangs below the last town over the fields and buttons.
    const QRect first = list->visualItemRect(list->item(0));
    // Allows less than one row of blank space under the last town. With rows 20 high, a viewport
    // of 40 passes because the second row ends at 39, above the limit of 20; a viewport of 60
    // fails because 39 is not greater than 40.
    EXPECT_GT(list->visualItemRect(list->item(1)).bottom(), list->viewport()->height() - first.height());
    // Item views take mouse events on their viewport, and visualItemRect() is in viewport
    // coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(dialog->comuneField()->text(), QStringLiteral("BOLOGNA"));
    EXPECT_EQ(dialog->provinciaField()->text(), QStringLiteral("BO"));
    EXPECT_EQ(dialog->capField()->text(), QStringLiteral("40100"));
    DialogDriver::click(dialog->nextButton());
    processEventsFor(300ms);
    const ClientiFornitori& edited = *screen->clienteFornitore();
    EXPECT_EQ(edited.indirizzo, QStringLiteral("Via Nuova 2"));
    EXPECT_EQ(edited.comune, QStringLiteral("BOLOGNA"));
    EXPECT_EQ(edited.provincia, QStringLiteral("BO"));
    EXPECT_EQ(edited.cap, QStringLiteral("40100"));
}

TEST_F(ClientiFornitoriSchedaFragmentTest, ChoosersStoreTheChosenCode) {
    party("C00001", "Rossi Mario");
    openParams();
    ClientiFornitoriDetails* screen = openStored("C00001", true);
    auto* chooser = tapFor<ChoiceDialog>(cell("Tipo invio"));
    ASSERT_NE(chooser, nullptr);
    // The row count is asserted before indexing, so a shorter list stops the test instead of
    // reading past its end.
    ASSERT_EQ(chooser->rows().size(), 5);
    // Rows count from zero: the fourth choice stores "T" and the cell then shows its label. The
    // second choice of the next chooser stores "L" in the same way.
    DialogDriver::click(chooser->rows().at(3));
    processEventsFor(300ms);
    EXPECT_EQ(screen->clienteFornitore()->fe_Tipo, QStringLiteral("T"));
    EXPECT_EQ(value("Tipo invio"), QStringLiteral("Privato"));
    chooser = tapFor<ChoiceDialog>(cell("Tipo anagrafica"));
    ASSERT_EQ(chooser->rows().size(), 2);
    DialogDriver::click(chooser->rows().at(1));
    processEventsFor(300ms);
    EXPECT_EQ(screen->clienteFornitore()->tipoAnagrafica, QStringLiteral("L"));
}

TEST_F(ClientiFornitoriSchedaFragmentTest, ASupplierShowsNoElectronicInvoiceCellsAndReadsItsKind) {
    party("F00001", "Fornitore Uno", {{"tipoAnagrafica", "P"}});
    openParams();
    openStored("F00001", false);
    EXPECT_EQ(value("Tipo anagrafica"), QStringLiteral("Patrimoniale"));
    EXPECT_EQ(cell("Tipo invio"), nullptr);
    EXPECT_EQ(cell("Codice SdI"), nullptr);
    EXPECT_EQ(cell("Indirizzo PEC"), nullptr);
    // Nothing is editable: a tap opens no dialog.
    QTest::mouseClick(cell("Ragione Sociale"), Qt::LeftButton);
    processEventsFor(200ms);
    EXPECT_EQ(DialogDriver::visible<FieldDialog>(), nullptr);
}

TEST_F(ClientiFornitoriSchedaFragmentTest, LinksCarryDigitsOnlyAndTheEncodedAddress) {
    // The phone number loses its plus, spaces and hyphen. The mail address loses its outer spaces,
    // and "?" and "=" are percent-encoded, so "?bcc=" remains part of the address instead of
    // starting a header field in the mailto link.
    party("C00001", "Rossi Mario",
          {{"telefono", "+39 051-123 456"}, {"eMail", " mario rossi@x.it?bcc=a@b.it "}});
    openParams();
    // Both schemes are accepted, so each button produces a single entry in the list.
    openable = {"tel", "mailto"};
    openStored("C00001", false);
    // The button is not inside the cell but beside it, under the same parent, so it is looked up
    // from there.
    QTest::mouseClick(cell("Telefono")->parentWidget()->findChild<QToolButton*>("infoButton"),
                      Qt::LeftButton);
    QTest::mouseClick(cell("E-Mail")->parentWidget()->findChild<QToolButton*>("infoButton"), Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{"tel:39051123456", "mailto:mario%20rossi@x.it%3Fbcc%3Da@b.it"}));
}

TEST_F(ClientiFornitoriSchedaFragmentTest, TheMapFallsBackToTheSecondServiceThenSaysItIsNotAvailable) {
    party("C00001", "Rossi Mario",
          {{"indirizzo", "Via Emilia 10"}, {"cap", "40100"}, {"comune", "Bologna"}, {"provincia", "BO"}});
    party("C00002", "Bianchi", {{"indirizzo", "Via Po 1"}, {"geoLatitude", 44.5}, {"geoLongitude", 11.25}});
    party("C00003", "Verdi");
    openParams();
    auto tapMap = [] {
        QTest::mouseClick(cell("Indirizzo")->parentWidget()->findChild<QToolButton*>("infoButton"),
                          Qt::LeftButton);
        processEventsFor(100ms);
    };
    // No scheme is openable in this test, so both services are tried in order and the message
    // appears once, after the second refusal. The query joins street, postal code, town and
    // province with spaces and ends with one, seen as the final %20.
    openStored("C00001", false);
    tapMap();
    EXPECT_EQ(
        opened,
        (QStringList{
            "https://www.google.com/maps/search/?api=1&query=Via%20Emilia%2010%2040100%20Bologna%20BO%20",
            "https://maps.apple.com/?q=Via%20Emilia%2010%2040100%20Bologna%20BO%20"}));
    EXPECT_EQ(toasts().count(UrlLauncher::notAvailable), 1);
    back();

    opened.clear();
    // This party has coordinates as well as a street, and the coordinates win: both links ask for
    // a route to 44.5,11.25 and leave the street out.
    openStored("C00002", false);
    tapMap();
    EXPECT_EQ(opened, (QStringList{"https://www.google.com/maps/dir/?api=1&destination=44.5,11.25",
                                   "https://maps.apple.com/?daddr=44.5,11.25&z=10"}));
    back();

    opened.clear();
    // With neither address nor coordinates there is nothing to look for, so no service is tried at
    // all.
    openStored("C00003", false);
    tapMap();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ClientiFornitoriSchedaFragmentTest, SidewaysDragsTurnTheAddressPagesButNotOverTheStreetField) {
    party("C00001", "Rossi Mario", {{"indirizzo", "Via Vecchia 1"}});
    openParams();
    ClientiFornitoriDetails* screen = openStored("C00001", true);
    auto* dialog = tapFor<DialogEditIndirizzo>(cell("Indirizzo"));
    ASSERT_NE(dialog, nullptr);
    QLineEdit* street = dialog->indirizzoField();
    QLineEdit* town = dialog->comuneField();
    // Events go to the window handle, not to the widget, so Qt itself finds the target and
    // delivers the moves as it would for a mouse. The start point is mapped to window coordinates
    // for that reason. The distance is split into eight moves, about 18 pixels apart for 150, so
    // the drag is seen in progress and not as one jump.
    auto drag = [&](QWidget* from, QPoint point, int dx) {
        QWindow* handle = window.windowHandle();
        const QPoint start = from->mapTo(&window, point);
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(handle, start + QPoint(dx * step / 8, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(dx, 0));
    };
    // The empty part of a page, below its fields.
    auto belowTheFields = [](QWidget* page) {
        return QPoint(page->width() / 2, page->height() - 20);
    };

    // Over the street field a drag selects text.
    drag(street, street->rect().center(), -150);
    // The expected outcome is that nothing happens, so there is no condition to wait for; the
    // pause gives an unwanted page turn time to show itself.
    processEventsFor(300ms);
    EXPECT_EQ(dialog->currentPage(), 0);
    EXPECT_EQ(dialog->nextButton()->text(), QStringLiteral("COMUNE"));

    // The page is the direct parent of its field. Dragging left from its empty part moves on to
    // the town, and dragging right below moves back to the street.
    QWidget* streetPage = street->parentWidget();
    drag(streetPage, belowTheFields(streetPage), -150);
    EXPECT_EQ(dialog->currentPage(), 1);
    EXPECT_EQ(dialog->nextButton()->text(), QStringLiteral("OK"));
    // Turning the page must also move the keyboard focus, otherwise typing would still change the
    // hidden street.
    ASSERT_TRUE(processEventsUntil([town] { return town->hasFocus(); }));
    EXPECT_FALSE(street->hasFocus());
    QWidget* townPage = town->parentWidget();
    // The dialog grows or shrinks to the page's height as it turns; a loaded machine may take longer.
    processEventsUntil([townPage] { return townPage->height() == DialogEditIndirizzo::townPageHeight; });
    EXPECT_EQ(townPage->height(), DialogEditIndirizzo::townPageHeight);

    drag(townPage, belowTheFields(townPage), 150);
    processEventsUntil(
        [streetPage] { return streetPage->height() == DialogEditIndirizzo::streetPageHeight; });
    EXPECT_EQ(dialog->currentPage(), 0);
    EXPECT_EQ(dialog->nextButton()->text(), QStringLiteral("COMUNE"));
    EXPECT_EQ(streetPage->height(), DialogEditIndirizzo::streetPageHeight);

    // Turning pages stores nothing by itself, so after cancelling the party still has its first
    // street.
    DialogDriver::clickButton(dialog, QStringLiteral("ANNULLA"));
    processEventsFor(300ms);
    EXPECT_EQ(screen->clienteFornitore()->indirizzo, QStringLiteral("Via Vecchia 1"));
}

// A person edits the address with the keyboard alone, from the card's cell to the stored party: Return or
// the keypad's Enter moves on from the street and presses OK on the town; Down and Up go through the town
// suggestions, Up from the first back to the text as typed, and Return picks the town marked.
TEST_F(ClientiFornitoriSchedaFragmentTest, TheAddressIsTypedAndStoredWithTheKeyboardAlone) {
    // One entry is a full run: the modifier sent with Enter on the street, the keys pressed once
    // the suggestions are shown, and the address expected in the database. The last entry goes
    // down and back up without picking, so the town stays "Mila" as typed and the province and
    // postal code keep their old values, BO and 40100.
    const struct {
        const char* name;
        Qt::KeyboardModifiers streetDone;
        QList<Qt::Key> inSuggestions;
        QString comune, provincia, cap;
    } cases[] = {
        {"Down to the first town, Return picks it",
         Qt::NoModifier,
         {Qt::Key_Down, Qt::Key_Return},
         "MILANO",
         "MI",
         "20100"},
        {"the second town",
         Qt::KeypadModifier,
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         "MILAZZO",
         "ME",
         "98057"},
        {"back up to the text typed", Qt::KeypadModifier, {Qt::Key_Down, Qt::Key_Up}, "Mila", "BO", "40100"},
    };
    company.insert("Comuni", {{"fullKey", QStringLiteral("MILANO").leftJustified(30) + "MI"},
                              {"comune", "MILANO"},
                              {"cap", "20100"}});
    company.insert("Comuni", {{"fullKey", QStringLiteral("MILAZZO").leftJustified(30) + "ME"},
                              {"comune", "MILAZZO"},
                              {"cap", "98057"}});
    openParams();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run saves its changes, so the row is deleted and inserted again to give the next
        // one the same starting address.
        company.db().execute("DELETE FROM ClientiFornitori");
        party("C00001", "Rossi Mario",
              {{"listino", "1"},
               {"pagamento", "RB"},
               {"indirizzo", "Via Vecchia 1"},
               {"comune", "Bologna"},
               {"provincia", "BO"},
               {"cap", "40100"}});
        ClientiFornitoriDetails* screen = openStored("C00001", true);
        ASSERT_NE(screen, nullptr);
        // Keyboard focus exists only in the active window, so the window is activated before
        // moving through it with Tab.
        QApplication::setActiveWindow(&window);
        QWidget* addressCell = cell("Indirizzo");
        ASSERT_TRUE(
            UserDriver::tabTo([addressCell](const QWidget* focused) { return focused == addressCell; }));
        UserDriver::press(Qt::Key_Return);
        DialogEditIndirizzo* dialog = nullptr;
        ASSERT_TRUE(processEventsUntil(
            [&] { return (dialog = DialogDriver::visible<DialogEditIndirizzo>()) != nullptr; }));
        ASSERT_TRUE(processEventsUntil([&] { return dialog->indirizzoField()->hasFocus(); }));

        UserDriver::type(QStringLiteral("Via Nuova 2"));
        UserDriver::press(Qt::Key_Enter, c.streetDone);
        UserDriver::type(QStringLiteral("Mila"));
        // Waits for the list to hold exactly the two expected towns, because a Down sent before
        // they arrive would not reach the first of them.
        ASSERT_TRUE(processEventsUntil([&] {
            return dialog->suggestions()->isVisible() && dialog->suggestions()->count() == 2 &&
                   dialog->suggestions()->item(0)->text() == QStringLiteral("MILANO (MI)");
        }));
        for (const Qt::Key key : c.inSuggestions)
            UserDriver::press(key);
        // Only a Return picks a town and closes the list. That same Return must not also confirm
        // the dialog, which the next check covers; a separate Return does that.
        if (c.inSuggestions.last() == Qt::Key_Return) {
            EXPECT_FALSE(dialog->suggestions()->isVisible());
        }
        EXPECT_EQ(DialogDriver::visible<DialogEditIndirizzo>(), dialog) << "still open until OK";
        UserDriver::press(Qt::Key_Return);
        ASSERT_TRUE(
            processEventsUntil([] { return DialogDriver::visible<DialogEditIndirizzo>() == nullptr; }));

        // Closing the dialog changes only the card's party. Saving takes the confirm action,
        // reached with Tab and pressed with Space, and leaving edit mode is the sign to read the
        // database.
        ASSERT_TRUE(UserDriver::tabTo(
            [](const QWidget* focused) { return focused->objectName() == "confermaAction"; }));
        UserDriver::press(Qt::Key_Space);
        ASSERT_TRUE(processEventsUntil([&] { return !screen->editing(); }));
        // The first row is the right one because the table was emptied and refilled with a single
        // party in this run.
        const QVariantMap stored = company.rows("ClientiFornitori").constFirst();
        EXPECT_EQ(stored.value("indirizzo").toString(), QStringLiteral("Via Nuova 2"));
        EXPECT_EQ(stored.value("comune").toString(), c.comune);
        EXPECT_EQ(stored.value("provincia").toString(), c.provincia);
        EXPECT_EQ(stored.value("cap").toString(), c.cap);
        // Leaves the card before the next run deletes the row it was showing.
        back();
    }
}
