/*
 * Opens the row editor dialog on rows built by riga, works it through the visible fields and
 * buttons, and checks what it hands back. Rights and parameters are loaded before open(), so that
 * the dialog starts under them. Two things then tell the outcome: result->done says whether the
 * dialog has closed, and result->value holds the row it returned, if there was one. A refused
 * confirmation leaves the dialog on screen, so the tests that run several cases in one window
 * close it with back() before the next case.
 */
#include "screens/documenti/DocumentiEditRowPagesDialog.h"

#include "DocumentiRowFixture.h"
#include "InfoCells.h"
#include "screens/documenti/DocumentiRowSchedaFragment.h"
#include "support/TestEnvironment.h"
#include "support/ui/FocusContrast.h"
#include "support/ui/Screenshot.h"
#include "support/ui/UserDriver.h"
#include "widgets/AlertDialog.h"
#include "widgets/AppColors.h"
#include "widgets/BottomNavigationBar.h"
#include "widgets/ContentErrorWidget.h"
#include "widgets/FocusRing.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;
using RowPages = DocumentiEditRowPagesDialog::PagesType;

namespace {
class DocumentiEditRowPagesDialogTest : public DocumentiRowFixture {
protected:
    // Empty both while the dialog is still open and after it closed without a row; a test that
    // must tell the two apart reads result->done itself.
    std::optional<DocR> confirmed() const { return result->done ? result->value : std::nullopt; }
};
} // namespace

TEST_F(DocumentiEditRowPagesDialogTest, TitleFollowsTheRowAndConfermaWaitsForTheArticle) {
    const DocT doc = vendita();
    // The last argument of riga says whether the row counts as already stored: false gives the
    // title "Nuova riga", true gives "Modifica riga".
    open(doc, riga(doc, "00001", 10, 1, false));
    EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains("Nuova riga"));
    EXPECT_TRUE(dialog->actionButton()->isVisible());
    EXPECT_EQ(dialog->actionButton()->text(), "CONFERMA");
    back();

    open(doc, riga(doc, "00001", 10, 1, true));
    EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains("Modifica riga"));
    back();

    // With an article code the dialog cannot find there is nothing to confirm: the button is
    // hidden, no bottom bar is built and an error widget takes the place of the pages. Going back
    // must still work and yields no row.
    open(doc, riga(doc, "99999", 10, 1, false));
    EXPECT_TRUE(dialog->notFound());
    EXPECT_FALSE(dialog->actionButton()->isVisible());
    EXPECT_EQ(dialog->bottomBar(), nullptr);
    EXPECT_NE(dialog->findChild<ContentErrorWidget*>(), nullptr);
    back();
    EXPECT_FALSE(result->value.has_value());
}

TEST_F(DocumentiEditRowPagesDialogTest, BackLeavesTheRowAsItWasAndConfermaHandsBackTheEdits) {
    const DocT doc = vendita();
    const DocR original = riga(doc, "00001", 10, 2, true);

    open(doc, original);
    enterNumber("Quantità", "5");
    enterText("Descrizione", "Cambiata");
    EXPECT_EQ(dialog->row().quantita, 5) << "the editor works on its copy";
    // Leaving by the back arrow drops the edits: no row comes back, and the caller's row still has
    // quantity 2 and its first description.
    back();
    EXPECT_FALSE(result->value.has_value());
    EXPECT_EQ(original.quantita, 2);
    EXPECT_EQ(original.descrizione, "Riga 00001");

    open(doc, original);
    enterNumber("Quantità", "5");
    enterText("Descrizione", "Cambiata");
    conferma();
    ASSERT_TRUE(confirmed());
    EXPECT_EQ(confirmed()->quantita, 5);
    EXPECT_EQ(confirmed()->descrizione, "Cambiata");
    // The total is worked out again from the edited quantity: 5 at price 10 gives 50, where the
    // original 2 would give 20.
    EXPECT_EQ(confirmed()->totaleRiga, 50);
}

TEST_F(DocumentiEditRowPagesDialogTest, StockCheck) {
    // Total stock 10, fiscal stock 3. The cases sit on either side of these limits: 3 passes and 4
    // is refused on a normal document, 10 passes and 11 is refused when flagExtra is set.
    addSaldo("00001", 10, 3);
    struct Case {
        const char* name;
        bool right;
        bool reso;
        QString tipoMov;
        bool extra;
        bool stored;
        // For a stored row this quantity has already been taken from stock, so it is added back
        // before the check: 3 in stock plus 2 on the row allows 5 and refuses 6.
        double quantitaIniziale;
        QString quantita;
        bool accepted;
    };
    const QList<Case> cases{
        {"new row within fiscal stock", true, false, "S", false, false, 1, "3", true},
        {"new row beyond fiscal stock", true, false, "S", false, false, 1, "4", false},
        {"stored row counts its own quantity", true, false, "S", false, true, 2, "5", true},
        {"stored row raised beyond stock", true, false, "S", false, true, 2, "6", false},
        {"off the books counts total stock", true, false, "S", true, false, 1, "10", true},
        {"off the books beyond total stock", true, false, "S", true, false, 1, "11", false},
        {"a return is never refused", true, true, "S", false, false, 1, "50", true},
        {"a document that does not unload", true, false, "C", false, false, 1, "50", true},
        {"unloading by document kind Y", true, false, "Y", false, false, 1, "4", false},
        {"without the right", false, false, "S", false, false, 1, "50", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadRowParams({{"documenti_check_esistenza", c.right}});
        DocT doc = vendita();
        // Replaces the movement type that vendita() set. "S" and "Y" are checked against stock,
        // while "C" lets 50 through with only 3 available.
        doc.causaleMagTipoMov = c.tipoMov;
        doc.flagExtra = c.extra;
        DocR row = riga(doc, "00001", 10, c.quantitaIniziale, c.stored);
        row.flagReso = c.reso;
        open(doc, row);
        enterNumber("Quantità", c.quantita);
        conferma();
        // The toasts are printed on failure, so that an unexpected refusal shows its reason next
        // to the case name.
        EXPECT_EQ(confirmed().has_value(), c.accepted) << window.toasts().join('|').toStdString();
        if (!c.accepted) {
            // last() needs a non-empty list, hence the assertion before it. Comparing the newest
            // toast keeps those of earlier cases out of the result.
            ASSERT_FALSE(window.toasts().isEmpty());
            EXPECT_EQ(window.toasts().last(), "Impossibile confermare\nEsistenza negativa");
            back();
        }
    }
}

TEST_F(DocumentiEditRowPagesDialogTest, ZeroQuantityIsRefusedANegativeOneIsNot) {
    const DocT doc = vendita();
    open(doc, riga(doc, "00001", 10, 1, false));
    enterNumber("Quantità", "0");
    conferma();
    // Checks done rather than confirmed(), which would also be empty if the dialog had closed
    // without a row.
    EXPECT_FALSE(result->done);
    EXPECT_EQ(window.toasts(), QStringList({"Quantità non valida"}));
    EXPECT_EQ(dialog->row().quantita, 0) << "a refusal leaves the row as edited";

    back();

    // The pad has no sign key: a negative quantity comes with the row (a correction).
    open(doc, riga(doc, "00001", 10, -2, true));
    conferma();
    ASSERT_TRUE(confirmed());
    EXPECT_EQ(confirmed()->quantita, -2);
}

TEST_F(DocumentiEditRowPagesDialogTest, MinimumPrice) {
    struct Case {
        const char* name;
        // When false, a price under the limit is refused outright, whatever tipoPrezzo says; when
        // true, tipoPrezzo decides whether a question comes first.
        bool canDown;
        QString tipoPrezzo;
        std::optional<bool> answer; // the question's answer; none when no question is expected
        bool accepted;
    };
    const QList<Case> cases{
        {"refused when the user may not go below", false, "", std::nullopt, false},
        {"refused for a typed price too", false, "M", std::nullopt, false},
        {"a list price passes without a question", true, "", std::nullopt, true},
        {"a contract price passes without a question", true, "C", std::nullopt, true},
        {"a typed price asks: yes", true, "M", true, true},
        {"a typed price asks: no", true, "M", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadRowParams({{"documenti_marginemin", 10}, {"documenti_marginemin_candown", c.canDown}});
        const DocT doc = vendita();
        // Each case uses the same numbers: price 8, prezzoRif 9 and documenti_marginemin 10. The
        // first two cases show that this price is under the limit, so the differing outcomes come
        // from canDown, tipoPrezzo and the answer alone.
        DocR row = riga(doc, "00001", 8, 1, false);
        row.prezzoRif = 9;
        row.tipoPrezzo = c.tipoPrezzo;
        open(doc, row);
        conferma();
        if (c.answer) {
            AlertDialog* question = DialogDriver::visible<AlertDialog>();
            ASSERT_NE(question, nullptr);
            EXPECT_TRUE(DialogDriver::shownTexts(question).contains("Attenzione"));
            EXPECT_TRUE(DialogDriver::shownTexts(question).contains(
                "Superato il limite del prezzo minimo, confermi?"));
            DialogDriver::clickButton(question, *c.answer ? "OK" : "ANNULLA");
            // The outcome of this wait is not checked, because after ANNULLA the editor need not
            // close; the comparison with c.accepted below decides the case.
            processEventsUntil([this] { return result->done; }, 1s);
        } else {
            EXPECT_EQ(DialogDriver::visible<AlertDialog>(), nullptr);
        }
        EXPECT_EQ(confirmed().has_value(), c.accepted);
        if (!c.canDown) {
            ASSERT_FALSE(window.toasts().isEmpty());
            EXPECT_EQ(window.toasts().last(), "Impossibile confermare, superato limite prezzo");
        }
        // An accepted row has already closed the dialog, and back() would then have nothing to
        // click.
        if (!result->done)
            back();
    }
}

TEST_F(DocumentiEditRowPagesDialogTest, PagesFollowRightsAndParameters) {
    // Only article 00001 gets a size and a colour. 00002 stays without, so the last case shows
    // that the parameters alone do not add the "Taglie e Colori" page.
    company.db().execute("UPDATE Articoli SET taglia = 'M', colore = 'Rosso' WHERE codice = '00001'");
    struct Case {
        const char* name;
        bool movimenti;
        bool taglieColori;
        QString articolo;
        QList<RowPages> pages;
        QStringList labels;
    };
    const QList<Case> cases{
        {"plain",
         false,
         false,
         "00001",
         {RowPages::SCHEDA, RowPages::IMMAGINI, RowPages::NOTE},
         {"Scheda", "Immagini", "Note"}},
        {"movements right",
         true,
         false,
         "00001",
         {RowPages::SCHEDA, RowPages::IMMAGINI, RowPages::NOTE, RowPages::MOVIMENTI},
         {"Scheda", "Immagini", "Note", "Movimenti"}},
        {"sizes and colours",
         false,
         true,
         "00001",
         {RowPages::SCHEDA, RowPages::IMMAGINI, RowPages::NOTE, RowPages::TAGLIECOLORI},
         {"Scheda", "Immagini", "Note", "Taglie e Colori"}},
        {"article without size",
         false,
         true,
         "00002",
         {RowPages::SCHEDA, RowPages::IMMAGINI, RowPages::NOTE},
         {"Scheda", "Immagini", "Note"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both size and colour parameters are switched together, with -1 for on and 0 for off, so
        // these cases do not tell which of the two the page depends on.
        loadRowParams({{"articoli_movimenti", c.movimenti}},
                      {{"gestioneTaglieColori", c.taglieColori ? -1 : 0},
                       {"gestioneTaglieColoriAdv", c.taglieColori ? -1 : 0}});
        const DocT doc = vendita();
        open(doc, riga(doc, c.articolo, 10, 1, false));
        EXPECT_EQ(dialog->pageTypes(), c.pages);
        QStringList labels;
        // The loop stops at the first index for which button() returns null, so a surplus button
        // would show up as an extra label.
        for (int i = 0; dialog->bottomBar()->button(i); ++i)
            labels << dialog->bottomBar()->button(i)->text();
        EXPECT_EQ(labels, c.labels);
        // Index 1 is "Immagini" in all the cases, whichever optional pages follow it.
        QTest::mouseClick(dialog->bottomBar()->button(1), Qt::LeftButton);
        EXPECT_EQ(dialog->currentIndex(), 1);
        back();
    }
}

// Tab brings the focus to the bar's buttons, whose mark stands out from the orange bar all round them, at
// a narrow and a wide window.
TEST_F(DocumentiEditRowPagesDialogTest, TheFocusOnTheBarsButtonsShowsAgainstTheOrange) {
    FocusRing::install(*qApp);
    const DocT doc = vendita();
    for (const int width : {400, 1024}) {
        SCOPED_TRACE(width);
        window.resize(width, 768);
        open(doc, riga(doc, "00001", 18.4, 4, false));
        auto* bar = dialog->findChild<QWidget*>(QStringLiteral("editorAppBar"));
        ASSERT_NE(bar, nullptr);
        // The casts give the braced list a single element type, which the loop needs in order to
        // deduce it.
        for (QWidget* control :
             {static_cast<QWidget*>(dialog->closeButton()), static_cast<QWidget*>(dialog->actionButton())}) {
            SCOPED_TRACE(control->objectName().toStdString());
            // The focus is moved with Tab as a keyboard user would, which also proves that the
            // button can be reached that way.
            ASSERT_TRUE(UserDriver::tabTo([control](const QWidget* focused) { return focused == control; }));
            // Gives the focus mark time to be painted before the window is captured and measured.
            processEventsFor(50ms);
            saveScreenshot(&window,
                           QStringLiteral("row-editor-focus-%1-%2").arg(control->objectName()).arg(width));
            // Each value is tested by itself, so a strong contrast at one place cannot hide a weak
            // one at another.
            for (const double highest : edgeContrasts(bar, control, AppColors::accent))
                EXPECT_GE(highest, 3.0);
        }
        back();
    }
}
