/*
 * Exercises the choice of a document type, from the request made through DocumentoDialogs down to
 * the code handed back. The fixture fills a company database with reasons, opens the parameters
 * and shows a window; a test then adds types, launches the choice as an asynchronous outcome and
 * drives the dialog with mouse or keys. The outcome's done flag tells whether an answer was given,
 * and its optional value is empty when nothing was chosen. The parameters must be open before a
 * choice is made, since without them it throws.
 */
#include "widgets/TipiDocDialog.h"

#include "DialogDriver.h"
#include "core/AppErrors.h"
#include "core/Globals.h"
#include "data/Params.h"
#include "models/DocumentoDialogs.h"
#include "screens/documenti/WidgetDocumentoDialogs.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "shell/WidgetViewContext.h"
#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/UserDriver.h"
#include "widgets/DialogsTitle.h"
#include "widgets/FocusRing.h"
#include "widgets/InkWell.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// A company with a sales and a purchase reason, its parameters open, and the window's back end installed.
class TipiDocChoice : public ::testing::Test {
protected:
    void SetUp() override {
        // A type reaches the choice for "C" through its reason: VEN carries that flag, while a
        // type tied to ACQ is left out.
        company.insert("CausaliMag", {{"codice", "VEN"}, {"descrizione", "Vendita"}, {"flagCF", "C"}});
        company.insert("CausaliMag", {{"codice", "ACQ"}, {"descrizione", "Acquisto"}, {"flagCF", "F"}});
        params.insertRow(QString());
        ASSERT_TRUE(waitForTask(Params::openParams()));
        WidgetDocumentoDialogs::install();
        window.resize(600, 700);
        window.show();
    }
    // The back end is set through a static call and would otherwise stay in place after the test.
    void TearDown() override { DocumentoDialogs::install(nullptr); }

    void tipo(const QString& codice, const QString& descrizione, const QString& causale, bool extra = false,
              bool enabled = true) {
        // The flags go into the table as -1 for true and 0 for false.
        company.insert("TipiDoc", {{"codice", codice},
                                   {"descrizione", descrizione},
                                   {"causaleMag", causale},
                                   {"flagExtra", extra ? -1 : 0},
                                   {"enabled", enabled ? -1 : 0}});
    }
    // Launches the choice without waiting for the answer. The test processes events until done is
    // set and can act on the open dialog meanwhile.
    std::shared_ptr<Outcome<std::optional<QString>>> choose(const QString& flagCF) {
        return launch(DocumentoDialogs::showTipiDocDialog(context, flagCF));
    }
    TipiDocDialog* shown() {
        TipiDocDialog* dialog = nullptr;
        // The condition assigns the pointer, so the dialog found by the last poll is the one
        // returned. It stays null if none appears, and the callers assert on that.
        processEventsUntil([&] { return (dialog = DialogDriver::visible<TipiDocDialog>()) != nullptr; });
        QCoreApplication::processEvents();
        return dialog;
    }
    static QStringList descriptions(TipiDocDialog* dialog) {
        QStringList shown;
        for (InkWell* row : dialog->rows())
            shown << row->findChild<QLabel*>("tipiDocDescrizione")->text();
        return shown;
    }
    QStringList toasts() const {
        QStringList texts;
        for (Toast* toast : toastHost.toasts())
            texts << toast->text();
        return texts;
    }

    // Members are built in this order and destroyed in reverse. params needs company, and
    // toastHost and context take the address of window, so company and window must stay ahead of
    // them.
    CompanyDbFixture company;
    ParamsFixture params{company};
    QWidget window;
    ToastHost toastHost{&window};
    WidgetViewContext context{&window};
};
} // namespace

// Three types are stored but one is left: FA hangs on the purchase reason and OLD is disabled, so
// FT is the answer.
TEST_F(TipiDocChoice, TheOnlyEnabledTypeOfThePartyKindIsGivenWithoutADialog) {
    tipo("FT", "Fattura", "VEN");
    tipo("FA", "Fattura acquisto", "ACQ");
    tipo("OLD", "Dismesso", "VEN", false, false);
    auto answer = choose("C");
    ASSERT_TRUE(processEventsUntil([&] { return answer->done; }));
    EXPECT_EQ(answer->value, QStringLiteral("FT"));
    EXPECT_EQ(DialogDriver::visible<TipiDocDialog>(), nullptr);
}

// The only type stored belongs to the other party, so the choice completes with an empty value
// instead of staying pending.
TEST_F(TipiDocChoice, NoTypeToOfferShowsTheToastAndGivesNothing) {
    tipo("FA", "Fattura acquisto", "ACQ");
    auto answer = choose("C");
    ASSERT_TRUE(processEventsUntil([&] { return answer->done; }));
    EXPECT_FALSE(answer->value.has_value());
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Nessun tipo documento abilitato")});
    EXPECT_EQ(DialogDriver::visible<TipiDocDialog>(), nullptr);
}

TEST_F(TipiDocChoice, OffTheBooksTypesAreOfferedOnAGreyRowOnlyWithShowExtra) {
    tipo("FT", "Fattura", "VEN");
    tipo("DT", "Documento di trasporto", "VEN");
    tipo("XX", "Bolla interna", "VEN", true);
    for (const bool showExtra : {false, true}) {
        globals().showExtra = showExtra;
        auto answer = choose("C");
        TipiDocDialog* dialog = shown();
        ASSERT_NE(dialog, nullptr);
        // Rows follow the description, not the insertion: FT is stored first yet listed after DT,
        // and Bolla interna goes to the top when it is offered.
        QStringList expected{QStringLiteral("Documento di trasporto"), QStringLiteral("Fattura")};
        if (showExtra)
            expected.insert(0, QStringLiteral("Bolla interna"));
        EXPECT_EQ(descriptions(dialog), expected) << "show-extra " << showExtra;
        for (InkWell* row : dialog->rows()) {
            const bool extra = row->findChild<QLabel*>()->text() == QStringLiteral("Bolla interna");
            EXPECT_EQ(row->background(), extra ? TipiDocDialog::extraBackground : QColor(Qt::white));
        }
        // The last row is Fattura in both passes, so the answer is FT with or without the extra
        // row.
        QTest::mouseClick(dialog->rows().constLast(), Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([&] { return answer->done; }));
        EXPECT_EQ(answer->value, QStringLiteral("FT"));
        // Gives the answered dialog time to go away, so that shown() does not pick it up in the
        // next pass.
        processEventsFor(200ms);
    }
    // The setting is global and would carry over into later tests.
    globals().showExtra = false;
}

TEST_F(TipiDocChoice, NeitherEscapeNorATapOutsideCloseItButTheCloseIconGivesNothing) {
    tipo("FT", "Fattura", "VEN");
    tipo("DT", "Documento di trasporto", "VEN");
    auto answer = choose("C");
    TipiDocDialog* dialog = shown();
    ASSERT_NE(dialog, nullptr);
    DialogDriver::pressKey(dialog, Qt::Key_Escape);
    DialogDriver::clickOutside(dialog);
    processEventsFor(50ms);
    EXPECT_FALSE(answer->done);
    EXPECT_TRUE(dialog->isVisible());
    DialogDriver::click(dialog->findChild<DialogsTitle*>()->closeButton());
    ASSERT_TRUE(processEventsUntil([&] { return answer->done; }));
    EXPECT_FALSE(answer->value.has_value());
}

TEST_F(TipiDocChoice, AListLongerThanTheWindowScrollsInsideADialogOfAtMostFourFifthsOfItsHeight) {
    // The code is padded to two digits and the description is not: 7 gives T07 and "Tipo 7".
    for (int i = 0; i < 30; ++i)
        tipo(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Tipo %1").arg(i), "VEN");
    for (const int height : {700, 220}) {
        window.resize(600, height);
        auto answer = choose("C");
        TipiDocDialog* dialog = shown();
        ASSERT_NE(dialog, nullptr);
        processEventsFor(50ms);
        const int cardHeight = dialog->card()->height();
        // At 700 the limit is max(200, 560) = 560. At 220 four fifths are only 176, so the limit
        // becomes 200 and the two checks together pin the card to exactly that height.
        EXPECT_LE(cardHeight, std::max(200, int(height * 0.8))) << height;
        EXPECT_GE(cardHeight, 200) << height;
        EXPECT_LE(dialog->card()->width(), TipiDocDialog::maxWidth);
        // A maximum above 0 means the content is taller than its viewport, so the rows scroll.
        EXPECT_GT(dialog->findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0);
        DialogDriver::click(dialog->findChild<DialogsTitle*>()->closeButton());
        ASSERT_TRUE(processEventsUntil([&] { return answer->done; }));
        processEventsFor(200ms);
    }
}

TEST_F(TipiDocChoice, WithoutServerParametersTheChoiceFails) {
    tipo("FT", "Fattura", "VEN");
    // SetUp has opened the parameters, so they are closed again here; the failure comes out of the
    // awaited task as an exception.
    Params::close();
    EXPECT_THROW(waitForTask(DocumentoDialogs::showTipiDocDialog(context, QStringLiteral("C"))),
                 InvalidParamsException);
}

TEST_F(TipiDocChoice, TheKeyboardStartsOnTheFirstRowMovesWithArrowsAndTabAndChoosesWithReturnOrSpace) {
    // The pixel checks below look for the ring, so it has to be installed before a row takes the
    // focus.
    FocusRing::install(*qApp);
    tipo("FT", "Fattura", "VEN");
    tipo("DT", "Documento di trasporto", "VEN");
    tipo("BO", "Bolla", "VEN");
    QApplication::setActiveWindow(&window);
    // The rows are Bolla, Documento di trasporto and Fattura, with the focus on the first. Down,
    // Down, Up goes through rows 1, 2 and back to 1, which is DT; two Tabs end on row 2, which is
    // FT.
    const struct {
        QList<Qt::Key> keys;
        QString chosen;
    } cases[] = {
        {{Qt::Key_Return}, "BO"},
        {{Qt::Key_Down, Qt::Key_Return}, "DT"},
        {{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}, "FT"},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter}, "DT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        auto answer = choose("C");
        TipiDocDialog* dialog = shown();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(descriptions(dialog), (QStringList{"Bolla", "Documento di trasporto", "Fattura"}));
        processEventsFor(200ms);
        for (const Qt::Key key : c.keys) {
            // The ring is checked just before the key that chooses, because that key closes the
            // dialog.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                auto* focused = qobject_cast<InkWell*>(QApplication::focusWidget());
                ASSERT_NE(focused, nullptr) << "no row holds the keyboard";
                // The row holding the keyboard shows it with the focus ring: its two tones all round.
                const QImage drawn = focused->grab().toImage();
                const int w = drawn.width();
                const int h = drawn.height();
                // The dark tone is sampled one pixel in from the middle of each side: a row 100
                // wide is read at x 1 and 98.
                for (const QPoint& dark :
                     {QPoint(1, h / 2), QPoint(w / 2, 1), QPoint(w - 2, h / 2), QPoint(w / 2, h - 2)})
                    EXPECT_EQ(drawn.pixelColor(dark), FocusRing::darkTone) << dark.x() << "," << dark.y();
                // The light tone lies inside the dark one, three pixels in: x 3 and 96 for the
                // same row.
                for (const QPoint& light :
                     {QPoint(3, h / 2), QPoint(w / 2, 3), QPoint(w - 4, h / 2), QPoint(w / 2, h - 4)})
                    EXPECT_EQ(drawn.pixelColor(light), FocusRing::lightTone) << light.x() << "," << light.y();
            }
            UserDriver::press(key);
        }
        ASSERT_TRUE(processEventsUntil([&] { return answer->done; }));
        EXPECT_EQ(answer->value, c.chosen);
        processEventsUntil([] { return DialogDriver::visible<TipiDocDialog>() == nullptr; });
    }
}
