/*
 * Runs the common dialogs by pumping events: a test launches a dialog over the host window, finds
 * it with shown(), acts on it, and waits in finished() before it compares the outcome. Scans reach
 * a dialog in two ways, as a BarcodeScannedEvent on the event bus or as a run of keystrokes, which
 * the dialog has to tell from a person's typing. Tests that send keys through UserDriver make the
 * host the active window first. Those that do so in a loop also wait for one dialog to disappear
 * before they open the next.
 */
#include "DialogDriver.h"

#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/Sounds.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/ui/HeldUpAfterKey.h"
#include "support/ui/ScannerCodes.h"
#include "support/ui/UserDriver.h"
#include "widgets/AlertDialog.h"
#include "widgets/DialogsCommon.h"
#include "widgets/DialogsTitle.h"
#include "widgets/FieldDialog.h"
#include "widgets/WedgeScanWatch.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Gives each test a host window of its own, already shown, which the dialogs are launched over.
// The helpers pump events because a launched dialog appears and ends through the event loop, not
// inside the call that launches it.
class CommonDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(400, 700);
        host->show();
    }

    // The outcome is shared with the launched dialog, which sets done when it ends. Tests assert
    // this result before they read the value, because until then there is no answer to compare.
    template <typename T> bool finished(const std::shared_ptr<Outcome<T>>& outcome) {
        return processEventsUntil([&] { return outcome->done; });
    }

    // The condition assigns as it tests, so the pointer returned is the one found by the last
    // look. It is null when no dialog turned up, which is why several tests check it before going
    // on.
    AlertDialog* shown() {
        AlertDialog* dialog = nullptr;
        processEventsUntil([&] { return (dialog = DialogDriver::visible<AlertDialog>()) != nullptr; });
        QCoreApplication::processEvents(); // what the dialog queued on show
        return dialog;
    }

    std::unique_ptr<QWidget> host;
};

enum class Dismissal { Escape, BackKey, ClickOutside, Cancel };

// Only Cancel uses the caption, which the caller passes because it differs by dialog: the data
// update choice has CHIUDI where the others have ANNULLA.
void dismiss(BarrierDialog* dialog, Dismissal how, const QString& cancelCaption) {
    switch (how) {
    case Dismissal::Escape:
        DialogDriver::pressKey(dialog, Qt::Key_Escape);
        break;
    case Dismissal::BackKey:
        DialogDriver::pressKey(dialog, Qt::Key_Back);
        break;
    case Dismissal::ClickOutside:
        DialogDriver::clickOutside(dialog);
        break;
    case Dismissal::Cancel:
        DialogDriver::clickButton(dialog, cancelCaption);
        break;
    }
}

// Joins the host and helpers of CommonDialogs with a Dismissal parameter, so each test below is
// written once and run for every way of backing out.
class DialogDismissal : public CommonDialogs, public ::testing::WithParamInterface<Dismissal> {};
} // namespace

// A question knows only yes and no, so backing out counts as no. The dialogs that produce a value
// give nullopt instead, as the next tests check.
TEST_P(DialogDismissal, ConfirmationGivesFalse) {
    auto answer = launch(confirmDialog(host.get(), QStringLiteral("Confermi?")));
    dismiss(shown(), GetParam(), QStringLiteral("ANNULLA"));
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, false);
}

// The text, number and date dialogs are opened with a starting value. If backing out were taken
// for a confirmation, that value would come back instead of nullopt.
TEST_P(DialogDismissal, TextDialogGivesNoValue) {
    auto answer = launch(editDialog(host.get(), QStringLiteral("Nota"), QStringLiteral("testo")));
    dismiss(shown(), GetParam(), QStringLiteral("ANNULLA"));
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, std::nullopt);
}

TEST_P(DialogDismissal, NumberDialogGivesNoValue) {
    auto answer = launch(numberDialog(host.get(), 2, 1.5));
    dismiss(shown(), GetParam(), QStringLiteral("ANNULLA"));
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, std::nullopt);
}

TEST_P(DialogDismissal, DateDialogGivesNoValue) {
    auto answer = launch(dateDialog(host.get(), QDate(2024, 5, 1)));
    dismiss(shown(), GetParam(), QStringLiteral("ANNULLA"));
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, std::nullopt);
}

TEST_P(DialogDismissal, DataUpdateChoiceGivesNoValue) {
    auto answer = launch(syncDataDialog(host.get()));
    dismiss(shown(), GetParam(), QStringLiteral("CHIUDI"));
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, std::nullopt);
}

// Five tests times four dismissals make 20 runs. A new Dismissal needs an entry here as well as a
// case in dismiss(), or it is never tried.
INSTANTIATE_TEST_SUITE_P(AllWays, DialogDismissal,
                         ::testing::Values(Dismissal::Escape, Dismissal::BackKey, Dismissal::ClickOutside,
                                           Dismissal::Cancel));

TEST_F(CommonDialogs, ConfirmationShowsUpperCaseCaptionsWithCancelFirstAndConfirmsWithTheOkButton) {
    auto answer = launch(
        confirmDialog(host.get(), QStringLiteral("Eliminare la riga?"), QStringLiteral("Sono sicuro")));
    auto* dialog = shown();
    EXPECT_EQ(dialog->title(), QStringLiteral("Conferma"));
    // The caller's "Sono sicuro" is shown as "SONO SICURO", so buttons are looked up by the
    // upper-case form from here on.
    EXPECT_EQ(DialogDriver::captions(dialog), (QStringList{"ANNULLA", "SONO SICURO"}));
    // A click inside the card is not a dismissal.
    QTest::mouseClick(dialog->card(), Qt::LeftButton, {}, QPoint(5, 5));
    // Nothing is expected to happen, so there is no condition to wait for. A fixed time gives an
    // unwanted closing the chance to show itself.
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(answer->done);
    DialogDriver::clickButton(dialog, QStringLiteral("SONO SICURO"));
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, true);
}

TEST_F(CommonDialogs, ConfirmationShowsTheCallersContent) {
    auto* content = new QLabel(QStringLiteral("Contenuto personale"));
    auto answer = launch(confirmDialog(host.get(), content));
    auto* dialog = shown();
    EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains(QStringLiteral("Contenuto personale")));
    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, true);
}

TEST_F(CommonDialogs, DataUpdateChoices) {
    // Pairs the caption to press with the code the dialog must return. CHIUDI is left out because
    // the dismissal tests cover it, where it gives no value.
    const std::vector<std::pair<QString, QString>> choices{{"TOTALE", "T"}, {"AGGIORNA", "N"}};
    for (const auto& [caption, result] : choices) {
        auto answer = launch(syncDataDialog(host.get()));
        auto* dialog = shown();
        EXPECT_EQ(dialog->title(), QStringLiteral("Aggiornamento dati"));
        EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains(
            QStringLiteral("Confermi la sincronizzazione dei dati?")));
        EXPECT_EQ(DialogDriver::captions(dialog), (QStringList{"CHIUDI", "TOTALE", "AGGIORNA"}));
        DialogDriver::clickButton(dialog, caption);
        ASSERT_TRUE(finished(answer));
        EXPECT_EQ(answer->value, result) << caption.toStdString();
    }
}

TEST_F(CommonDialogs, ErrorDialogPlaysTheErrorSoundAndShowsTheMessage) {
    QStringList played;
    // The player has to be in place before the dialog is launched, as the sound is checked as soon
    // as the dialog is up. It refers to a local list, so it must be replaced before this test
    // returns. The checks below are EXPECTs, which carry on after a failure and so let the last
    // line do that.
    Sounds::setPlayer([&played](const QString& asset) { played << asset; });
    auto closed = launch(
        errorDialog(host.get(), QStringLiteral("Si è verificato un errore durante l'invio del comando")));
    auto* dialog = shown();
    EXPECT_EQ(played, QStringList{QStringLiteral("mp3/Error.mp3")});
    EXPECT_EQ(dialog->title(), QStringLiteral("Errore"));
    EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains(QStringLiteral("durante l'invio del comando")));
    EXPECT_EQ(DialogDriver::captions(dialog), QStringList{QStringLiteral("CHIUDI")});
    DialogDriver::clickButton(dialog, QStringLiteral("CHIUDI"));
    EXPECT_TRUE(finished(closed));
    Sounds::setPlayer({});
}

TEST_F(CommonDialogs, InfoDialogTellsTheCommandWasSent) {
    auto closed = launch(infoDialog(host.get()));
    auto* dialog = shown();
    EXPECT_EQ(dialog->title(), QStringLiteral("Informazione"));
    EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains(QStringLiteral("Comando inviato con successo")));
    DialogDriver::pressKey(dialog, Qt::Key_Escape);
    EXPECT_TRUE(finished(closed));
}

namespace {
// A check returns nullopt to accept the text and a message to refuse it. Only a truly empty text
// is refused here: " A12 " passes with its blanks.
std::optional<QString> requireText(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Codice obbligatorio");
    return std::nullopt;
}

// Looks at the first character only, so "8001234567890" passes while "ABC" and an empty text are
// refused.
std::optional<QString> requireLeadingEight(const QString& text) {
    if (!text.startsWith(QLatin1Char('8')))
        return QStringLiteral("Codice non valido");
    return std::nullopt;
}
} // namespace

TEST_F(CommonDialogs, TextDialogChecksOnlyOnConfirmAndGivesTheTextAsTyped) {
    auto answer =
        launch(editDialog(host.get(), QStringLiteral("Codice"), std::nullopt, std::nullopt, requireText));
    auto* dialog = qobject_cast<FieldDialog*>(shown());
    ASSERT_NE(dialog, nullptr);
    // The empty field would already fail the check, yet no error may show before the first attempt
    // to confirm.
    EXPECT_EQ(dialog->field()->errorText(), QString());

    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    processEventsFor(std::chrono::milliseconds(50));
    // A refused confirmation leaves the dialog open with the message under its field, so the user
    // can correct the text and try again.
    EXPECT_FALSE(answer->done);
    EXPECT_EQ(dialog->field()->errorText(), QStringLiteral("Codice obbligatorio"));

    DialogDriver::type(dialog, QStringLiteral(" A12 "));
    EXPECT_EQ(dialog->field()->errorText(),
              QStringLiteral("Codice obbligatorio")); // not re-checked while typing

    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    ASSERT_TRUE(finished(answer));
    // The blanks on both sides survive: confirming does not trim what was typed.
    EXPECT_EQ(answer->value, QStringLiteral(" A12 "));
}

TEST_F(CommonDialogs, TextDialogStartsWithoutTrailingBlanksAndHonoursTheMaximumLength) {
    auto answer = launch(editDialog(host.get(), QStringLiteral("Nota"), QStringLiteral("  nota  "), 10));
    auto* dialog = qobject_cast<FieldDialog*>(shown());
    auto* edit = dialog->field()->lineEdit();
    // Only the end of the starting text is trimmed: "  nota  " has 8 characters and becomes "
    // nota" with 6, which is what the counter shows.
    EXPECT_EQ(edit->text(), QStringLiteral("  nota"));
    EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains(QStringLiteral("6/10")));

    DialogDriver::type(dialog, QStringLiteral("12345"));
    // Six characters leave room for four of the five typed, so "1234" is taken and the "5" is
    // dropped at 10/10.
    EXPECT_EQ(edit->text(), QStringLiteral("  nota1234"));
    EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains(QStringLiteral("10/10")));
    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, QStringLiteral("  nota1234"));
}

TEST_F(CommonDialogs, ScanReplacesTheTextAndConfirmsTheTextDialogWhenValid) {
    auto answer = launch(editDialog(host.get(), QStringLiteral("Codice"), QStringLiteral("vecchio"),
                                    std::nullopt, requireLeadingEight));
    auto* dialog = qobject_cast<FieldDialog*>(shown());

    // The line ending is not part of the code, so the field gets "ABC". It replaces "vecchio"
    // although the check refuses it, and the refusal keeps the dialog open.
    eventbus().fire(BarcodeScannedEvent(QStringLiteral("ABC\r\n")));
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(answer->done);
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("ABC"));
    EXPECT_EQ(dialog->field()->errorText(), QStringLiteral("Codice non valido"));

    // The second scan replaces the refused one and passes the check, which closes the dialog with
    // no button pressed.
    eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234567890")));
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, QStringLiteral("8001234567890"));
}

TEST_F(CommonDialogs, ScanConfirmsTheBarcodeDialog) {
    auto answer = launch(barcodeDialog(host.get()));
    auto* dialog = shown();
    EXPECT_EQ(dialog->title(), QStringLiteral("Barcode"));
    DialogDriver::type(dialog, QStringLiteral("typed"));
    // This dialog is opened without a check, so the first scan ends it. The typed text is
    // discarded, not joined to the code, and the trailing "\r" is stripped.
    eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234567890\r")));
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, QStringLiteral("8001234567890"));
}

TEST_F(CommonDialogs, BarcodeDialogGivesAnEmptyTextOnOkWithAnEmptyField) {
    auto answer = launch(barcodeDialog(host.get()));
    DialogDriver::clickButton(shown(), QStringLiteral("OK"));
    ASSERT_TRUE(finished(answer));
    // An empty text is an answer and differs from the nullopt of a cancelled dialog. The assertion
    // also has to come first because the next line dereferences the optional.
    ASSERT_TRUE(answer->value.has_value());
    EXPECT_TRUE(answer->value->isEmpty());
}

TEST_F(CommonDialogs, ClosedDialogNoLongerHearsScans) {
    auto answer = launch(barcodeDialog(host.get()));
    // QPointer turns null when the dialog is deleted. That may come after the outcome is done, so
    // the test waits for it separately before it fires the scan.
    QPointer<AlertDialog> dialog = shown();
    DialogDriver::clickButton(dialog, QStringLiteral("ANNULLA"));
    ASSERT_TRUE(finished(answer));
    processEventsUntil([&] { return dialog.isNull(); });
    EXPECT_TRUE(dialog.isNull()) << "the dialog and its scan subscription are gone once closed";
    // No expectation follows: a subscription that outlived the dialog would act on a deleted
    // object, and the events are pumped to give it time to do so.
    eventbus().fire(BarcodeScannedEvent(QStringLiteral("123")));
    processEventsFor(std::chrono::milliseconds(30));
}

TEST_F(CommonDialogs, TitleCloseIconClosesTheDialogUnlessItRefuses) {
    for (const bool closable : {true, false}) {
        AlertDialog dialog(host.get(), QString());
        auto* title = new DialogsTitle(QStringLiteral("Tipo documento"));
        dialog.setContent(title);
        dialog.setClosable(closable);
        auto closed = launch(dialog.run());
        // With closable true the click ends run() and hides the dialog; with false it must change
        // neither. The wait after it is a fixed one because the second case has nothing to wait
        // for.
        DialogDriver::click(title->closeButton());
        processEventsFor(std::chrono::milliseconds(30));
        EXPECT_EQ(closed->done, closable);
        EXPECT_EQ(dialog.isVisible(), !closable);
        // The dialog is a local, so run() has to end before it goes out of scope. In the refusing
        // round this call is what ends it, which shows that setClosable(false) holds back the icon
        // but not done().
        dialog.done(BarrierDialog::Rejected);
        EXPECT_TRUE(finished(closed));
    }
}

TEST_F(CommonDialogs, ReturnPressesTheConfirmingButtonOfEveryKind) {
    // The UserDriver key calls name no target widget, unlike those of DialogDriver, so the
    // application needs an active window before the dialog opens and takes the focus.
    QApplication::setActiveWindow(host.get());
    using Closed = std::function<bool()>;
    // The dialogs give results of different types. Each open() hides its own type behind a plain
    // yes or no, which lets all kinds share one list and one loop. The typed text stays empty for
    // dialogs without a field.
    struct Case {
        const char* kind;
        QString typed;
        std::function<Closed()> open; // launches the dialog; tells when it closed as it should
    };
    const QList<Case> cases{
        {"error",
         {},
         [this]() -> Closed {
             auto closed = launch(errorDialog(host.get(), QStringLiteral("Stampante non pronta")));
             // The returned function captures the shared outcome by value, which keeps it alive
             // after the launching lambda has returned.
             return [closed] {
                 return closed->done;
             };
         }},
        {"information",
         {},
         [this]() -> Closed {
             auto closed = launch(infoDialog(host.get()));
             return [closed] {
                 return closed->done;
             };
         }},
        {"confirmation",
         {},
         [this]() -> Closed {
             auto answer =
                 launch(confirmDialog(host.get(), QStringLiteral("Confermi?"), QStringLiteral("Elimina")));
             return [answer] {
                 return answer->done && answer->value;
             };
         }},
        {"text", QStringLiteral("Scaffale B"),
         [this]() -> Closed {
             auto answer = launch(editDialog(host.get(), QStringLiteral("Nota")));
             return [answer] {
                 return answer->done && answer->value == QStringLiteral("Scaffale B");
             };
         }},
        {"barcode", QStringLiteral("8001234"),
         [this]() -> Closed {
             auto answer = launch(barcodeDialog(host.get()));
             return [answer] {
                 return answer->done && answer->value == QStringLiteral("8001234");
             };
         }},
        {"number", QStringLiteral("2,5"),
         [this]() -> Closed {
             // Starts at 1.5 and must end at 2.5, so what is typed has to take the place of the
             // number shown. The decimal separator typed is a comma.
             auto answer = launch(numberDialog(host.get(), 2, 1.5));
             return [answer] {
                 return answer->done && answer->value == 2.5;
             };
         }},
        {"date", QStringLiteral("01022024"),
         [this]() -> Closed {
             // The eight digits are typed without separators and read as day, month and year: 01
             // 02 2024 is 1 February, not 2 January.
             auto answer = launch(dateDialog(host.get(), std::nullopt));
             return [answer] {
                 return answer->done && answer->value == QDate(2024, 2, 1);
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Closed closedAsExpected = c.open();
        ASSERT_NE(shown(), nullptr);
        UserDriver::type(c.typed);
        UserDriver::press(Qt::Key_Return);
        EXPECT_TRUE(processEventsUntil(closedAsExpected));
        // The outcome can be done while the dialog is still visible. Without this wait the next
        // shown() could return the old dialog.
        processEventsUntil([] { return DialogDriver::visible<AlertDialog>() == nullptr; });
    }
}

TEST_F(CommonDialogs, ReturnPressesTheButtonTheFocusWasMovedTo) {
    QApplication::setActiveWindow(host.get());
    auto answer = launch(confirmDialog(host.get(), QStringLiteral("Confermi?")));
    ASSERT_NE(shown(), nullptr);
    // The focus starts on OK, so one Tab moves it on to ANNULLA. Return then presses the focused
    // button, not a fixed default.
    UserDriver::press(Qt::Key_Tab);
    UserDriver::press(Qt::Key_Return);
    ASSERT_TRUE(finished(answer));
    EXPECT_FALSE(answer->value) << "Tab went from OK to ANNULLA";
}

TEST_F(CommonDialogs, ReturnInATextDialogConfirmsOnlyWhatPassesItsCheck) {
    QApplication::setActiveWindow(host.get());
    auto answer =
        launch(editDialog(host.get(), QStringLiteral("Codice"), std::nullopt, std::nullopt, requireText));
    auto* dialog = qobject_cast<FieldDialog*>(shown());
    ASSERT_NE(dialog, nullptr);
    // Return has to go through the same check as a click on OK: the empty text is refused and the
    // dialog stays open, then "A12" is accepted by the same key.
    UserDriver::press(Qt::Key_Return);
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(answer->done);
    EXPECT_EQ(dialog->field()->errorText(), QStringLiteral("Codice obbligatorio"));
    UserDriver::type(QStringLiteral("A12"));
    UserDriver::press(Qt::Key_Return);
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, QStringLiteral("A12"));
}

namespace {
// A quick person and two ordinary ones.
const std::chrono::milliseconds personPaces[] = {
    std::chrono::milliseconds(80), std::chrono::milliseconds(100), std::chrono::milliseconds(120)};

// The host is a parameter here because the functions capture nothing. The default answer is the
// one a bare Return gives: no for the deletion question, yes for the confirmation, the untouched
// 1.5 for the number dialog.
struct ScanCase {
    const char* kind;
    // Launches the dialog; tells whether it closed with its default answer.
    std::function<std::function<bool()>(QWidget* host)> open;
};
} // namespace

TEST_F(CommonDialogs, AScanPressesNoButtonOfADialogThatReadsNoCodesAndAPersonsReturnGivesTheDefault) {
    QApplication::setActiveWindow(host.get());
    const QList<ScanCase> cases{
        {"deletion question",
         [](QWidget* host) -> std::function<bool()> {
             auto answer =
                 launch(confirmDeletionDialog(host, QStringLiteral("Confermi la cancellazione?"),
                                              QStringLiteral("Elimina"), QStringLiteral("Elimina")));
             // The value must be false: Return on a deletion question keeps the data, the reverse
             // of the plain confirmation below.
             return [answer] {
                 return answer->done && !answer->value;
             };
         }},
        {"confirmation",
         [](QWidget* host) -> std::function<bool()> {
             auto answer = launch(confirmDialog(host, QStringLiteral("Procedere?")));
             return [answer] {
                 return answer->done && answer->value;
             };
         }},
        {"error message",
         [](QWidget* host) -> std::function<bool()> {
             auto closed = launch(errorDialog(host, QStringLiteral("Articolo non trovato")));
             return [closed] {
                 return closed->done;
             };
         }},
        {"information message",
         [](QWidget* host) -> std::function<bool()> {
             auto closed = launch(infoDialog(host));
             return [closed] {
                 return closed->done;
             };
         }},
        {"number dialog",
         [](QWidget* host) -> std::function<bool()> {
             auto answer = launch(numberDialog(host, 2, 1.5));
             return [answer] {
                 return answer->done && answer->value == 1.5;
             };
         }},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.kind);
        RecordedSounds sounds;
        const std::function<bool()> gaveTheDefault = c.open(host.get());
        AlertDialog* dialog = shown();
        ASSERT_NE(dialog, nullptr);
        // Null for the dialogs that only show a message or a question. The number dialog has a
        // field, whose text must come through every scan unchanged.
        const auto* field = dialog->findChild<QLineEdit*>();
        const QString text = field ? field->text() : QString();
        // Read after the dialog is up because an error dialog plays the error sound as it opens,
        // and that sound must not count as a refused scan.
        const int errorsBefore = sounds.errors();
        for (const QString& code : scannedCodes) {
            for (const auto pace : scannerPaces) {
                SCOPED_TRACE(testing::Message()
                             << code.toStdString() << " at " << pace.count() << " ms a key");
                UserDriver::scan(code, pace);
                processEventsFor(std::chrono::milliseconds(100));
                EXPECT_FALSE(gaveTheDefault()) << "the scan pressed a button";
                // Compares with the dialog opened at the start, so one that closed and was
                // replaced by another fails too.
                EXPECT_EQ(DialogDriver::visible<AlertDialog>(), dialog);
                if (field) {
                    EXPECT_EQ(field->text(), text) << "the scanner's keys typed into the field";
                }
            }
        }
        // Each refused scan sounds the error once, so the factor 2 has to agree with the number of
        // paces in scannerPaces.
        EXPECT_EQ(sounds.errors(), errorsBefore + 2 * scannedCodes.size());
        // The same dialog that ignored the Return at the end of each scan must still obey a single
        // Return from a person.
        UserDriver::press(Qt::Key_Return);
        EXPECT_TRUE(processEventsUntil(gaveTheDefault));
        processEventsUntil([] { return DialogDriver::visible<AlertDialog>() == nullptr; });
    }
}

TEST_F(CommonDialogs, TabTakesTheDeletionQuestionToItsRemovingButton) {
    QApplication::setActiveWindow(host.get());
    auto answer = launch(confirmDeletionDialog(host.get(), QStringLiteral("Confermi la cancellazione?"),
                                               QStringLiteral("Elimina"), QStringLiteral("Elimina")));
    auto* dialog = shown();
    EXPECT_EQ(DialogDriver::captions(dialog), (QStringList{"ANNULLA", "ELIMINA"}));
    // The focus starts on ANNULLA here, so removing takes a deliberate Tab before Return. In the
    // plain confirmation the same two keys lead to the refusal.
    UserDriver::press(Qt::Key_Tab);
    UserDriver::press(Qt::Key_Return);
    ASSERT_TRUE(finished(answer));
    EXPECT_TRUE(answer->value);
}

TEST_F(CommonDialogs, AScanIntoATextDialogIsItsCodeNotKeysTypedOntoItsText) {
    QApplication::setActiveWindow(host.get());
    auto answer = launch(editDialog(host.get(), QStringLiteral("Codice"), QStringLiteral("vecchio"),
                                    std::nullopt, requireLeadingEight));
    auto* dialog = qobject_cast<FieldDialog*>(shown());
    ASSERT_NE(dialog, nullptr);

    // These are keystrokes, not an event, yet the result must match a scan from the event bus: the
    // code replaces "vecchio" instead of being added to it, and the check then refuses it.
    UserDriver::scan(QStringLiteral("ABC-1234"), std::chrono::milliseconds(60));
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(answer->done);
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("ABC-1234"));
    EXPECT_EQ(dialog->field()->errorText(), QStringLiteral("Codice non valido"));

    // Differs from the first scan in pace, 5 ms a key instead of 60, and in its end key. Both must
    // be recognised as a scan and confirm a valid code.
    UserDriver::scan(QStringLiteral("8001234567890"), std::chrono::milliseconds(5),
                     UserDriver::Terminator::At);
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, QStringLiteral("8001234567890"));
}

TEST_F(CommonDialogs, TheTextAndBarcodeDialogsTakeEveryCodeWholeAsTheirText) {
    QApplication::setActiveWindow(host.get());
    for (const bool barcode : {false, true}) {
        for (const QString& code : scannedCodes) {
            for (const auto pace : scannerPaces) {
                SCOPED_TRACE(testing::Message()
                             << (barcode ? "barcode dialog: " : "text dialog: ") << code.toStdString()
                             << " at " << pace.count() << " ms a key");
                RecordedSounds sounds;
                // An accepted scan closes the dialog, so every code and pace needs a new one. The
                // text dialog starts with "L-1", which would show up in the answer if the scan
                // were added to it or lost its first keys.
                auto answer =
                    launch(barcode ? barcodeDialog(host.get())
                                   : editDialog(host.get(), QStringLiteral("Lotto"), QStringLiteral("L-1")));
                ASSERT_NE(shown(), nullptr);
                UserDriver::scan(code, pace);
                ASSERT_TRUE(finished(answer));
                EXPECT_EQ(answer->value, asTyped(code));
                // An accepted scan makes no error sound; only refused ones do.
                EXPECT_EQ(sounds.errors(), 0);
                processEventsUntil([] { return DialogDriver::visible<AlertDialog>() == nullptr; });
            }
        }
    }
}

TEST_F(CommonDialogs, WhatAPersonTypesIsKeptWholeAndConfirmedAtAnyPersonsPace) {
    QApplication::setActiveWindow(host.get());
    for (const auto pace : personPaces) {
        SCOPED_TRACE(testing::Message() << pace.count() << " ms a key");
        for (const QString text :
             {"mario.rossi@esempio.it", "info@esempio.it", "Consegna al piano terra, grazie."}) {
            SCOPED_TRACE(text.toStdString());
            // Over the old text, all of it selected first: the new one may begin as the old one did.
            auto answer =
                launch(editDialog(host.get(), QStringLiteral("E-mail"), QStringLiteral("mario.rossi")));
            ASSERT_NE(shown(), nullptr);
            UserDriver::press(Qt::Key_A, Qt::ControlModifier);
            // The closing "\r" comes at the same pace as the letters, much like the end key of a
            // scan. At a person's pace it must still count as an ordinary Return after ordinary
            // typing.
            UserDriver::type(text + QStringLiteral("\r"), pace);
            ASSERT_TRUE(finished(answer));
            EXPECT_EQ(answer->value, text);
            processEventsUntil([] { return DialogDriver::visible<AlertDialog>() == nullptr; });
        }
        // A few digits and an end key also look like a short code, which the number dialog would
        // refuse with an error sound. Both ways of entering are tried: "125" with Return and
        // "12,5" with the keypad's Enter.
        const struct {
            QString typed;
            Qt::KeyboardModifiers enter; // the keypad's Enter, or Return
            double value;
        } quantities[] = {{"125", Qt::NoModifier, 125}, {"12,5", Qt::KeypadModifier, 12.5}};
        for (const auto& q : quantities) {
            SCOPED_TRACE(q.typed.toStdString());
            RecordedSounds sounds;
            auto answer = launch(numberDialog(host.get(), 2, 0));
            ASSERT_NE(shown(), nullptr);
            UserDriver::type(q.typed, pace);
            // The keypad's Enter is a key of its own in Qt, sent together with the keypad
            // modifier, so both key and modifier follow from q.enter.
            UserDriver::press(q.enter == Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return, q.enter, pace);
            ASSERT_TRUE(finished(answer));
            EXPECT_EQ(answer->value, q.value);
            EXPECT_EQ(sounds.errors(), 0);
            processEventsUntil([] { return DialogDriver::visible<AlertDialog>() == nullptr; });
        }
    }
}

TEST_F(CommonDialogs, ARefusedScanLeavesWhatThePersonTypedAndItsUndo) {
    QApplication::setActiveWindow(host.get());
    auto answer = launch(numberDialog(host.get(), 2, 7));
    auto* dialog = qobject_cast<FieldDialog*>(shown());
    ASSERT_NE(dialog, nullptr);
    QLineEdit* field = dialog->field()->lineEdit();
    // Typing replaces the 7 the dialog opened with, so the field reads "12" when the scan begins.
    UserDriver::type(QStringLiteral("12"), std::chrono::milliseconds(80));
    UserDriver::scan(QStringLiteral("ART 00123"), std::chrono::milliseconds(5));
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    // The cursor is back behind the two typed digits, so the person can go on typing where the
    // scan broke in.
    EXPECT_EQ(field->cursorPosition(), 2);
    // One undo must lead from "12" straight back to "7". If the refused scan had left steps of its
    // own in the field's history, this would undo those instead.
    UserDriver::press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("7")) << "the person's typing is undone";
    EXPECT_FALSE(answer->done);
}

namespace {
// A scanner whose first key is a blank, or whose blank comes late: the run of keys is judged a scan only
// at its end key, while the blank has long reached the focused button. Or a blank first while the
// application is too busy to hear the keys after it in time.
enum class AwkwardBlank { First, Late, FirstWhileBusy };

// Names the case in the failure trace. The return after the switch only serves a value outside the
// enumeration.
const char* awkwardBlankName(AwkwardBlank blank) {
    switch (blank) {
    case AwkwardBlank::First:
        return "blank first";
    case AwkwardBlank::Late:
        return "blank 80 ms late";
    case AwkwardBlank::FirstWhileBusy:
        return "blank first, the application held up after it";
    }
    return "";
}

void scanWithAnAwkwardBlank(AwkwardBlank blank) {
    using std::chrono::milliseconds;
    switch (blank) {
    case AwkwardBlank::First:
        UserDriver::scan(QStringLiteral(" 1234"), milliseconds(20));
        return;
    case AwkwardBlank::FirstWhileBusy: {
        // Has to exist while the scan is sent, so it shares the block with it. Key 0 is the blank,
        // and a delay of twice longestHold outlasts the longest time the watch holds a key back.
        HeldUpAfterKey heldUp(0, WedgeScanWatch::longestHold * 2);
        UserDriver::scan(QStringLiteral(" 1234"), milliseconds(20));
        return;
    }
    case AwkwardBlank::Late:
        // Six keys and six pauses, each pause before its key: "1" after aimPause, "2" after 20 ms,
        // the blank after 80 ms, then "3", "4" and the end key at 20 ms again.
        UserDriver::send(QStringLiteral("12 34\r"), {UserDriver::aimPause, milliseconds(20), milliseconds(80),
                                                     milliseconds(20), milliseconds(20), milliseconds(20)});
        return;
    }
}
} // namespace

TEST_F(CommonDialogs, AScanWithABlankFirstOrLatePressesNoButtonOfAQuestion) {
    QApplication::setActiveWindow(host.get());
    for (const bool deletion : {false, true}) {
        for (const AwkwardBlank blank :
             {AwkwardBlank::First, AwkwardBlank::Late, AwkwardBlank::FirstWhileBusy}) {
            SCOPED_TRACE(testing::Message() << (deletion ? "deletion question" : "confirmation") << ", "
                                            << awkwardBlankName(blank));
            RecordedSounds sounds;
            auto answer = launch(deletion ? confirmDeletionDialog(host.get(), QStringLiteral("Elimino?"))
                                          : confirmDialog(host.get(), QStringLiteral("Confermi?")));
            AlertDialog* dialog = shown();
            ASSERT_NE(dialog, nullptr);
            scanWithAnAwkwardBlank(blank);
            // A blank that was held back and then let go would press the focused button only after
            // the hold is over, so the wait has to be longer than longestHold.
            processEventsFor(WedgeScanWatch::longestHold + std::chrono::milliseconds(50));
            EXPECT_FALSE(answer->done) << "a key of the scan pressed a button";
            EXPECT_EQ(sounds.errors(), 1);
            // The question must still answer to a person after the scan. Escape gives false in
            // both kinds of dialog.
            UserDriver::press(Qt::Key_Escape);
            ASSERT_TRUE(finished(answer));
            EXPECT_FALSE(answer->value);
            processEventsUntil([] { return DialogDriver::visible<AlertDialog>() == nullptr; });
        }
    }
}

TEST_F(CommonDialogs, AnAddressTypedQuicklyIsKeptWholeWithItsAt) {
    QApplication::setActiveWindow(host.get());
    for (const int perKey : {50, 60, 80}) {
        SCOPED_TRACE(testing::Message() << perKey << " ms a key");
        auto answer = launch(editDialog(host.get(), QStringLiteral("E-Mail"), QString()));
        auto* dialog = qobject_cast<FieldDialog*>(shown());
        ASSERT_NE(dialog, nullptr);
        // The "@" falls in the middle of the text, and at 50 or 60 ms a key the letters before it
        // come as fast as a slow scan. Taking the "@" for an end key would confirm the dialog with
        // only the first part.
        UserDriver::type(QStringLiteral("mario.rossi@esempio.it"), std::chrono::milliseconds(perKey));
        // Keys may be held back while it is undecided whether they are a scan, so the field is
        // read only after the longest hold has passed.
        processEventsFor(WedgeScanWatch::longestHold + std::chrono::milliseconds(50));
        EXPECT_EQ(dialog->field()->text(), QStringLiteral("mario.rossi@esempio.it"));
        EXPECT_FALSE(answer->done) << "the \"@\" confirmed the dialog";
        UserDriver::press(Qt::Key_Return);
        ASSERT_TRUE(finished(answer));
        EXPECT_EQ(answer->value, QStringLiteral("mario.rossi@esempio.it"));
        processEventsUntil([] { return DialogDriver::visible<AlertDialog>() == nullptr; });
    }
}

TEST_F(CommonDialogs, AQuickCorrectionAfterBackspacesIsThePersonsTyping) {
    QApplication::setActiveWindow(host.get());
    const auto quick = std::chrono::milliseconds(60);
    auto answer = launch(editDialog(host.get(), QStringLiteral("E-Mail"), QStringLiteral("info@marino1.it")));
    ASSERT_NE(shown(), nullptr);
    UserDriver::press(Qt::Key_End);
    UserDriver::press(Qt::Key_Backspace, Qt::NoModifier, quick);
    UserDriver::press(Qt::Key_Backspace, Qt::NoModifier, quick);
    // Three letters and a Return at 60 ms a key could pass for a scan, whose code replaces the
    // whole text, and the answer would be just "com". The Backspaces before them mark a person, so
    // the letters have to join the text that is left.
    UserDriver::type(QStringLiteral("com\r"), quick);
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, QStringLiteral("info@marino1.com"));
}
