/*
 * Drives the pre-order of an article from its launch to the request the server receives. start()
 * launches the server action and waits for either the dialog or an early end; the test then types,
 * confirms or closes, and finish() waits for the outcome. Results are read from the outcome's
 * value, the toasts and the requests recorded by the fake server. The shared outcome is replaced
 * at each start(), so every launch has to be finished before the next one.
 */
#include "screens/articoli/ArticoliPreOrdineDialog.h"

#include "ScanScreensFixture.h"
#include "models/ArticoliServerActions.h"
#include "screens/articoli/ArticoliScreens.h"
#include "screens/articoli/ArticoloQuantita.h"
#include "screens/articoli/WidgetArticoloDialogs.h"
#include "shell/ItemInfoNote.h"
#include "shell/NoteDialog.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/Screenshot.h"
#include "support/ui/UserDriver.h"
#include "widgets/NumericPad.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
class ArticoliPreOrdineDialogTest : public ScanScreensFixture {
protected:
    void SetUp() override {
        ArticoliScreens::registerAll();
        addIva("22", 22);
        loadParamsWithRights({{"articoli_preordini", true}}, {{"decQuantita", 2}});
        // The party key is the flag F followed by the code, while the article and the PreOrdini
        // row hold just "00042". The request's clifor is expected without the flag too.
        addParty("F00042", {{"ragSociale", "Bulloneria Nord"}});
        addArticolo("00123", {{"descrizione", "Tasselli"}, {"fornitore", "00042"}});
        window.showBody(new QWidget, 400);
    }

    // The hook is static and would outlast this fixture, so it is emptied here; SetUp registers
    // the screens again before each test.
    void TearDown() override { WidgetArticoloDialogs::setPreOrdineDialog({}); }

    void preOrdine(double quantita, const QString& note) {
        company.insert("PreOrdini", {{"id", 9},
                                     {"flagCF", "F"},
                                     {"clienteFornitore", "00042"},
                                     {"codiceArticolo", "00123"},
                                     {"quantita", quantita},
                                     {"note", note}});
    }

    // An unknown code gives a bare article carrying only that code, so callers need not handle an
    // empty result.
    static Articoli articolo(const QString& codice = "00123") {
        const auto found = waitForTask(Articoli::findByCodice(codice));
        return found.value_or(Articoli(codice));
    }

    // Starts the pre-order of the article from its card and waits for the page.
    ArticoliPreOrdineDialog* start(const Articoli& target) {
        outcome = launch(ArticoliServerActions::showPreOrdine(context, target));
        ArticoliPreOrdineDialog* dialog = nullptr;
        // The action may end without opening a page, for instance when the supplier is missing.
        // Watching outcome->done as well stops the wait at once, and the dialog stays null, which
        // is how callers recognise a refusal.
        processEventsUntil(
            [&] { return (dialog = editor<ArticoliPreOrdineDialog>()) != nullptr || outcome->done; });
        // Input must wait for the opening transition to end, as the page is still moving until
        // then.
        processEventsFor(OverlayRoute::transitionMs * 1ms + 50ms);
        return dialog;
    }

    // Must run before outcome->value is read, since the action completes only after the page
    // closes and any request is answered.
    void finish() {
        ASSERT_TRUE(processEventsUntil([this] { return outcome->done; }));
        processEventsFor(50ms);
    }

    // The pre-order requests as "qta|clifor|note".
    QStringList sent() const {
        QStringList requests;
        // Quantities pass through a double so that "3" and "3.00" compare alike. The note is fully
        // decoded, so spaces and accented letters are compared as plain text.
        for (const auto& request : server.requestsAt("/articolo/magazzino/preordine"))
            requests << QString::number(request.query.queryItemValue("qta").toDouble()) + "|" +
                            request.query.queryItemValue("clifor") + "|" +
                            request.query.queryItemValue("note", QUrl::FullyDecoded);
        return requests;
    }

    // Joins the texts of all labels in the note cell, so an extra label would show up as a "|" in
    // the comparison.
    static QString noteShown(ArticoliPreOrdineDialog* dialog) {
        QStringList texts;
        for (QLabel* label : dialog->findChild<ItemInfoNote*>("noteCell")->findChildren<QLabel*>())
            texts << label->text();
        return texts.join('|');
    }

    WidgetViewContext context{&window};
    std::shared_ptr<Outcome<bool>> outcome;
};
} // namespace

TEST_F(ArticoliPreOrdineDialogTest, TheCurrentPreOrderIsTheHintAndTheTypedQuantityIsSentWithTheNote) {
    preOrdine(5, "Urgente");
    ArticoliPreOrdineDialog* dialog = start(articolo());
    ASSERT_NE(dialog, nullptr);
    // The stored quantity 5 appears in grey as a hint, not as typed input: typing 3 gives 3, not
    // 53.
    EXPECT_EQ(dialog->block()->valueLabel()->text(), "5");
    EXPECT_TRUE(dialog->block()->valueLabel()->styleSheet().contains("grey"));
    EXPECT_EQ(noteShown(dialog), "Urgente");
    QStringList labels;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("Preordine Articolo")) << labels.join('|').toStdString();

    confirmEditor(dialog, "3");
    finish();
    EXPECT_TRUE(outcome->value);
    EXPECT_EQ(sent(), QStringList{"3|00042|Urgente"});
    EXPECT_EQ(toasts(), QStringList{"Articolo preordinato con successo"});
}

// The hint is never sent: with 5 on display and nothing typed the request carries 0, which removes
// the pre-order. The typed "2,5" must reach the server as 2.5.
TEST_F(ArticoliPreOrdineDialogTest, ConfirmingWithoutTypingSendsZeroAndADecimalCommaIsRead) {
    preOrdine(5, "");
    for (const auto& [typed, qta] :
         {std::pair{QString(), QString("0")}, std::pair{QString("2,5"), QString("2.5")}}) {
        SCOPED_TRACE(typed.toStdString());
        ArticoliPreOrdineDialog* dialog = start(articolo());
        ASSERT_NE(dialog, nullptr);
        confirmEditor(dialog, typed);
        finish();
        ASSERT_FALSE(sent().isEmpty());
        // Requests and toasts pile up over both rounds, so the last request is this round's, while
        // the first toast belongs to the round that sent zero.
        EXPECT_EQ(sent().constLast(), qta + "|00042|");
    }
    EXPECT_EQ(toasts().constFirst(), "Articolo rimosso dal preordine");
}

TEST_F(ArticoliPreOrdineDialogTest, TheNoteEditedOnThePageGoesWithThePreOrder) {
    ArticoliPreOrdineDialog* dialog = start(articolo());
    ASSERT_NE(dialog, nullptr);
    // With no PreOrdini row for the article, the quantity shown falls back to 1 and the note cell
    // invites the user to add one.
    EXPECT_EQ(dialog->block()->valueLabel()->text(), "1");
    EXPECT_EQ(noteShown(dialog), "AGGIUNGI NOTA");

    QTest::mouseClick(dialog->findChild<ItemInfoNote*>("noteCell"), Qt::LeftButton);
    NoteDialog* note = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (note = editor<NoteDialog>()) != nullptr; }));
    processEventsFor(OverlayRoute::transitionMs * 1ms + 50ms);
    note->field()->setPlainText("Consegna lunedì");
    DialogDriver::click(note->actionButton());
    ASSERT_TRUE(processEventsUntil([&] { return noteShown(dialog) == "Consegna lunedì"; }));
    // The note page has to finish closing before the quantity is typed, or it would still lie over
    // the pre-order page.
    processEventsFor(OverlayRoute::transitionMs * 1ms + 50ms);

    confirmEditor(dialog, "4");
    finish();
    EXPECT_EQ(sent(), QStringList{"4|00042|Consegna lunedì"});
}

TEST_F(ArticoliPreOrdineDialogTest, WithoutAUsableSupplierOnlyAToastShows) {
    // The two articles fail at different steps: a supplier of just a space counts as none given,
    // while 00099 is given but has no party record. Each has its own message.
    addArticolo("00200", {{"descrizione", "Senza fornitore"}, {"fornitore", " "}});
    addArticolo("00300", {{"descrizione", "Fornitore sparito"}, {"fornitore", "00099"}});
    for (const auto& [codice, message] :
         {std::pair{QString("00200"), QString("Nessun fornitore abituale specificato nell'articolo")},
          std::pair{QString("00300"), QString("Fornitore abituale articolo non valido o non trovato")}}) {
        EXPECT_EQ(start(articolo(codice)), nullptr);
        finish();
        EXPECT_FALSE(outcome->value);
        EXPECT_EQ(toasts().constLast(), message);
    }
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ArticoliPreOrdineDialogTest, LeavingThePageSendsNothing) {
    preOrdine(5, "Urgente");
    ArticoliPreOrdineDialog* dialog = start(articolo());
    ASSERT_NE(dialog, nullptr);
    // Closing differs from confirming without typing: it sends no request at all, whereas an empty
    // confirmation sends zero.
    DialogDriver::click(dialog->closeButton());
    finish();
    EXPECT_FALSE(outcome->value);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(ArticoliPreOrdineDialogTest, AScanIsRefusedWithTheMessageOfEveryRowEditor) {
    preOrdine(5, "");
    ArticoliPreOrdineDialog* dialog = start(articolo());
    ASSERT_NE(dialog, nullptr);
    // Simulated keys need an active window to arrive at, as real typing and scanner input do.
    QApplication::setActiveWindow(&window);
    UserDriver::type(QStringLiteral("3"));
    // The recorder starts after the typing, so the one error counted can come only from the scan.
    RecordedSounds sounds;
    // The code arrives as a quick burst of digits, the same characters the quantity pad accepts.
    // They must be taken as a scan and refused, leaving the typed 3 as it was.
    UserDriver::scan(QStringLiteral("8001234567890"), 5ms);
    ASSERT_TRUE(processEventsUntil([this] {
        return toasts().contains(
            QStringLiteral("Conferma o chiudi la riga aperta prima di leggere un altro codice"));
    }));
    EXPECT_EQ(sounds.errors(), 1);
    EXPECT_EQ(dialog->block()->valueLabel()->text(), "3") << "the scan changed the quantity";
    // The refused scan must leave the editor usable: confirming still sends the 3 typed before it.
    DialogDriver::click(dialog->actionButton());
    finish();
    EXPECT_EQ(sent(), QStringList{"3|00042|"});
}

// In a window 400 × 720 every key of the pad shows whole, the last row too.
TEST_F(ArticoliPreOrdineDialogTest, InAWindow720HighEveryKeyOfThePadShowsWhole) {
    // Resized before the page opens, so the pad is laid out for this height from the start.
    window.resize(400, 720);
    ArticoliPreOrdineDialog* dialog = start(articolo());
    ASSERT_NE(dialog, nullptr);
    auto* pad = dialog->findChild<NumericPad*>();
    ASSERT_NE(pad, nullptr);
    // The grid of four rows, the comma, 0 and the eraser the last.
    for (const QString& row :
         {QStringLiteral("789"), QStringLiteral("456"), QStringLiteral("123"), QStringLiteral(",0<")}) {
        for (const QChar key : row) {
            // The pad is asked for each key by its character, "<" standing for the eraser; an
            // empty rectangle would mean the pad has no such key.
            const QRect shown = pad->keyRect(QString(key));
            ASSERT_FALSE(shown.isEmpty()) << QString(key).toStdString();
            EXPECT_TRUE(pad->visibleRegion().contains(shown)) << QString(key).toStdString();
            // The key's rectangle is in pad coordinates and is moved into the window's before the
            // check. QRect::contains holds only if the whole rectangle fits, so a last row cut off
            // at the bottom edge fails.
            EXPECT_TRUE(window.rect().contains(QRect(pad->mapTo(&window, shown.topLeft()), shown.size())))
                << QString(key).toStdString();
        }
    }
    saveScreenshot(&window, QStringLiteral("preordine-400x720"));
}
