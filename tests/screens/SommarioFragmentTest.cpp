/*
 * Checks the daily summary: the totals on its first tab, the lists of rows on the others, and the
 * confirmation that closes the shift. Tests store rows in Sommario, show the screen and compare
 * the visible texts in reading order, waiting for each tab's data before looking. Rows with gruppo
 * 0 belong to the open shift; confirming prints the totals and gives them another gruppo, after
 * which the screen starts again from zero. The helpers work on the screen that showSommario
 * created last, so it comes before them.
 */
#include "screens/sommario/SommarioFragment.h"
#include "DialogDriver.h"
#include "SommarioFixture.h"
#include "core/PrefManager.h"
#include "data/SqliteConnection.h"
#include "models/RecordPrints.h"
#include "screens/sommario/IncassoPagamentoPlaceholderPage.h"
#include "screens/sommario/SommarioListItem.h"
#include "shell/DetailPage.h"
#include "shell/ScaffoldBloc.h"
#include "support/TestEnvironment.h"
#include "widgets/AlertDialog.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Records the summary prints it is asked for.
class RecordingPrints : public RecordPrints {
public:
    QCoro::Task<bool> printSommario(ViewContext&, PrinterType, QMap<QString, double> totals,
                                    QList<SommariCasse>) override {
        // Keeps the totals, keyed by the kind of row, and reports success so that the confirmation
        // goes on.
        printed << totals;
        co_return true;
    }

    QList<QMap<QString, double>> printed;
};

// The texts shown below `root`, in reading order.
QStringList shownTexts(const QWidget* root) {
    QList<QWidget*> widgets;
    for (QWidget* widget : root->findChildren<QWidget*>())
        if (widget->isVisible() && (qobject_cast<QLabel*>(widget) || qobject_cast<ShrinkToFitLabel*>(widget)))
            widgets << widget;
    std::sort(widgets.begin(), widgets.end(), [](QWidget* a, QWidget* b) {
        // Labels have different parents, so they are compared in global coordinates: first by
        // height, then from left to right. Two captions side by side therefore come before the two
        // amounts below them, provided their tops match exactly.
        const QPoint pa = a->mapToGlobal(QPoint()), pb = b->mapToGlobal(QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList texts;
    for (QWidget* widget : widgets) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        else
            texts << static_cast<ShrinkToFitLabel*>(widget)->text();
    }
    return texts;
}

class SommarioFragmentTest : public SommarioFixture {
protected:
    void SetUp() override { openParams({{"cassa1Name", "Contanti"}, {"cassa2Name", "Bancomat"}}); }

    // Stores a row of the open shift and returns its id; `more` adds columns or replaces the
    // defaults.
    qint64 row(const QString& tipo, double importo, const QString& descrizione,
               const QVariantMap& more = {}) {
        QVariantMap columns = {{"dataOra", "2024-03-05 10:15:00"},
                               {"flagExtra", 0},
                               {"importo", importo},
                               {"riferimento", "Ditta Rossi"},
                               {"descrizione", descrizione},
                               {"cassa", 0},
                               {"gruppo", 0},
                               {"tipo", tipo}};
        // Inserting a map overwrites keys already there, so {"gruppo", 7} takes the place of the
        // default 0.
        columns.insert(more);
        return company.insert("Sommario", columns);
    }

    SommarioFragment* showSommario() {
        BaseFragment view;
        view.scaffoldBloc = bloc.get();
        screen = new SommarioFragment(view);
        showScreen(screen);
        // The totals widget may not exist yet and then loads on its own, so both are awaited.
        EXPECT_TRUE(processEventsUntil(
            [this] { return screen->riepilogo() && screen->riepilogo()->totalsLoaded(); }));
        processEventsFor(50ms);
        return screen;
    }

    QStringList totalsShown() const { return shownTexts(screen->riepilogo()); }

    // For the list tabs only: it waits for a page list. Tests return to the totals on tab 0
    // through the tab bar itself.
    void selectTab(int index) {
        screen->tabBar()->setCurrentIndex(index);
        ASSERT_TRUE(processEventsUntil([this, index] {
            SommarioPageList* page = screen->pageList(index);
            return page && page->modelsBloc().state().isLoaded();
        }));
        processEventsFor(50ms);
    }

    QList<SommarioListItem*> rowsShown() const {
        return shown<SommarioListItem>(screen->pageList(screen->currentIndex()));
    }

    // The gruppo of each stored row in id order, read from the database, so it shows what was
    // saved and not what the screen displays.
    QList<int> gruppi() {
        QList<int> values;
        for (const QVariantMap& stored : company.rows("Sommario", "id"))
            values << stored.value("gruppo").toInt();
        return values;
    }

    // Presses CONFERMA and answers the dialog with the button of that caption.
    void conferma(const QString& answer) {
        QTest::mouseClick(action("confermaButton"), Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<AlertDialog>() != nullptr; }));
        AlertDialog* dialog = DialogDriver::visible<AlertDialog>();
        EXPECT_EQ(dialog->title(), "Conferma prospetto");
        EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains("Azzerare i dati del prospetto?"));
        EXPECT_TRUE(DialogDriver::captions(dialog).contains("AZZERA"));
        DialogDriver::clickButton(dialog, answer);
        // Gives the work behind the answer time to run, so a test that expects nothing to happen
        // would notice if something did.
        processEventsFor(300ms);
    }

    // Set by showSommario and owned by the window's scaffold, which becomes its parent.
    SommarioFragment* screen = nullptr;
};
} // namespace

// Cash-ins add up to 30 + 5 = 35, and the payment of -50 shows as 50. The registers keep their
// sign and follow their numbers: -1 is the write-offs with 5, 1 has -50 and 2 has 30. The document
// rows with cassa 0 add no register.
TEST_F(SommarioFragmentTest, TotalsShowEachKindWithPaymentsNegatedAndEveryRegisterWithWriteOffsAsAbbuoni) {
    row("C", 100, "FT n° 1");
    row("F", 40, "DDT n° 7");
    row("I", 30, "Incasso", {{"cassa", 2}});
    row("I", 5, "Abbuono a cliente", {{"cassa", -1}});
    row("P", -50, "Pagamento", {{"cassa", 1}});
    row("C", 999, "FT n° 0", {{"gruppo", 7}}); // a closed shift's row counts nowhere
    showSommario();

    EXPECT_EQ(title(), "Prospetto giornaliero");
    EXPECT_EQ(actionNames(), QStringList{"confermaButton"});
    // Registers in the order of their numbers.
    EXPECT_EQ(totalsShown(),
              (QStringList{"TOTALE DOCUMENTI", "EMESSI", "RICEVUTI", "€ 100,00", "€ 40,00",
                           "ENTRATE E USCITE", "INCASSI", "PAGAMENTI", "€ 35,00", "€ 50,00", "CASSE",
                           "ABBUONI", "€ 5,00", "CONTANTI", "€ -50,00", "BANCOMAT", "€ 30,00"}));
}

// The headings and zero amounts stay, but nothing follows the CASSE heading because registers come
// only from rows.
TEST_F(SommarioFragmentTest, AnEmptyShiftShowsZeroTotalsAndNoRegisters) {
    showSommario();
    EXPECT_EQ(totalsShown(),
              (QStringList{"TOTALE DOCUMENTI", "EMESSI", "RICEVUTI", "€ 0,00", "€ 0,00", "ENTRATE E USCITE",
                           "INCASSI", "PAGAMENTI", "€ 0,00", "€ 0,00", "CASSE"}));
}

TEST_F(SommarioFragmentTest, ConfermaShowsOnlyOnTheTotalsTabAndEachListPageShowsItsKind) {
    row("C", 100, "FT n° 1");
    row("P", -50, "Pagamento", {{"cassa", 1}, {"flagExtra", -1}, {"note", "FT n° 3 del 01/03/2024"}});
    row("P", -20, "Pagamento vecchio", {{"cassa", 1}, {"gruppo", 4}});
    showSommario();

    // Tab 4 lists the payments, where the amount keeps its minus sign, unlike on the totals. The
    // row with gruppo 4 is left out here too.
    selectTab(4);
    EXPECT_TRUE(actionNames().isEmpty());
    const auto rows = rowsShown();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(shownTexts(rows[0]),
              (QStringList{"Pagamento", "€ -50,00", "Ditta Rossi", "FT n° 3 del 01/03/2024"}));
    // The row stored with flagExtra -1 is grey, and the one with 0 checked below stays
    // transparent. The colour is awaited as it may come after the row.
    EXPECT_TRUE(processEventsUntil([&rows] { return rows[0]->background() == QColor(0xEE, 0xEE, 0xEE); }));

    selectTab(1);
    ASSERT_EQ(rowsShown().size(), 1);
    EXPECT_EQ(rowsShown()[0]->sommario().descrizione, "FT n° 1");
    EXPECT_EQ(rowsShown()[0]->background(), QColor(Qt::transparent));

    screen->tabBar()->setCurrentIndex(0);
    processEventsFor(50ms);
    EXPECT_EQ(actionNames(), QStringList{"confermaButton"});
}

TEST_F(SommarioFragmentTest, DecliningConfermaPrintsNothingAndChangesNothing) {
    auto prints = std::make_shared<RecordingPrints>();
    RecordPrints::install(prints);
    // A printer and a recorder are both in place, so an empty record means that declining stopped
    // the print and not that there was nothing to print with.
    PrefManager::changePrinter(PrinterType::PDF);
    row("C", 100, "FT n° 1");
    showSommario();

    conferma("ANNULLA");
    EXPECT_TRUE(prints->printed.isEmpty());
    EXPECT_EQ(gruppi(), QList<int>{0});
    // A declined confirmation must not open a new shift either, so Turni stays empty.
    EXPECT_EQ(company.rows("Turni", "id").size(), 0);
    EXPECT_TRUE(totalsShown().contains("€ 100,00"));
}

TEST_F(SommarioFragmentTest, ConfirmedConfermaPrintsTheSummaryStampsTheRowsAndShowsZeros) {
    auto prints = std::make_shared<RecordingPrints>();
    RecordPrints::install(prints);
    PrefManager::changePrinter(PrinterType::PDF);
    row("C", 100, "FT n° 1");
    row("I", 30, "Incasso", {{"cassa", 2}});
    showSommario();
    // Opens the cash-in list once before confirming, so that the last check covers a list that
    // already held a row and has to be loaded again.
    selectTab(2);
    ASSERT_EQ(rowsShown().size(), 1);
    screen->tabBar()->setCurrentIndex(0);
    processEventsFor(50ms);
    const QString keyBefore = screen->refreshKey();

    conferma("AZZERA");
    // Done only when no row has gruppo 0 any more, that is, when both have been stamped.
    ASSERT_TRUE(processEventsUntil([this] { return !gruppi().contains(0); }));
    ASSERT_EQ(prints->printed.size(), 1);
    // The totals printed are those from before the stamping: 100 for documents issued and 30 for
    // cash-ins.
    EXPECT_DOUBLE_EQ(prints->printed[0].value("C"), 100);
    EXPECT_DOUBLE_EQ(prints->printed[0].value("I"), 30);
    ASSERT_TRUE(processEventsUntil([this] { return screen->riepilogo()->totalsLoaded(); }));
    processEventsFor(50ms);
    EXPECT_NE(screen->refreshKey(), keyBefore);
    EXPECT_EQ(totalsShown(),
              (QStringList{"TOTALE DOCUMENTI", "EMESSI", "RICEVUTI", "€ 0,00", "€ 0,00", "ENTRATE E USCITE",
                           "INCASSI", "PAGAMENTI", "€ 0,00", "€ 0,00", "CASSE"}));
    selectTab(2);
    EXPECT_TRUE(rowsShown().isEmpty());
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(SommarioFragmentTest, AFailedConfirmationSaysSoAndLeavesTheRowsOpen) {
    row("C", 100, "FT n° 1");
    showSommario();
    // Dropped after the totals are shown, so that the failure comes from the confirmation and not
    // from loading the screen.
    company.db().execute("DROP TABLE Turni");

    conferma("AZZERA");
    ASSERT_TRUE(processEventsUntil([this] { return !toasts().isEmpty(); }));
    EXPECT_EQ(toasts(), QStringList{"Si è verificato un errore"});
    // The row still has gruppo 0, so the shift stays open and can be confirmed again.
    EXPECT_EQ(gruppi(), QList<int>{0});
    EXPECT_TRUE(totalsShown().contains("€ 100,00"));
}

// idIncPag is what leads from a summary row to its registration: the first payment has it, the
// second does not. Their times, 10:00 and 11:00, give them places 0 and 1 in the list.
TEST_F(SommarioFragmentTest, APaymentRowOpensItsRegistrationAndOneWithoutItSaysItIsNotFound) {
    const qint64 registrazione =
        company.insert("IncassiPagamenti", {{"guid", "6f1c0e2a-1b2c-4d3e-8f90-a1b2c3d4e5f6"},
                                            {"flagCF", "F"},
                                            {"clienteFornitore", "00001"},
                                            {"dataReg", "2024-03-05 10:15:00"},
                                            {"flagExtra", 0},
                                            {"importoCassa1", 50.0},
                                            {"flagInviato", 0},
                                            {"tipologia", "N"}});
    row("P", -50, "Pagamento",
        {{"cassa", 1}, {"idIncPag", registrazione}, {"dataOra", "2024-03-05 10:00:00"}});
    row("P", -20, "Pagamento senza registrazione", {{"cassa", 1}, {"dataOra", "2024-03-05 11:00:00"}});
    row("C", 100, "FT n° 1");
    showSommario();

    selectTab(1);
    QTest::mouseClick(rowsShown()[0], Qt::LeftButton);
    // A document row has no page to open, so the test waits a moment and then checks that neither
    // a toast nor a page came up.
    processEventsFor(200ms);
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_TRUE(DialogDriver::allVisible<DetailPage>().isEmpty());

    selectTab(4);
    ASSERT_EQ(rowsShown().size(), 2);
    // The row without a registration is tapped first, while no detail page covers the list.
    QTest::mouseClick(rowsShown()[1], Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([this] { return !toasts().isEmpty(); }));
    EXPECT_EQ(toasts(), QStringList{"Registrazione non trovata"});

    QTest::mouseClick(rowsShown()[0], Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<IncassoPagamentoPlaceholderPage>(); }));
    DetailPage* page = DialogDriver::visible<DetailPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->kind(), 5);
    // Lets the page publish its app bar before the title and the back button are read from its
    // provider.
    processEventsFor(100ms);
    EXPECT_EQ(page->scaffoldBloc().provider().title, "Pagamento");
    QWidget* back = page->scaffoldBloc().provider().leftIcon;
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([] { return DialogDriver::visible<DetailPage>() == nullptr; }));
}
