/*
 * Checks how open items are settled: ticked against an amount on the page, split over the cash
 * registers in the till dialog, then saved. A test calls open() for the parameters and openPage()
 * for a party, taps rows, and goes on with conferma() and confirmTill(); the order matters, since
 * each step works on what the one before left. Amounts are checked in the items, in the texts on
 * screen and in the tables IncassiPagamenti, Scadenze and Sommario. An item's importoSelezionato
 * has the opposite sign of its open amount, so settling 60 in full is -60.
 */
#include "screens/incassi/EstrattoContoEditDialog.h"
#include "DialogDriver.h"
#include "IncassiFixture.h"
#include "core/PrefManager.h"
#include "screens/incassi/EstrattoContoConfirmDialog.h"
#include "screens/incassi/EstrattoContoFragment.h"
#include "screens/incassi/EstrattoContoListItem.h"
#include "shell/ScaffoldBloc.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/NumberDialog.h"
#include "widgets/PosNegText.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {
// Two customer items due 60 and 70 and one of 50, a supplier item of 80; three cash registers and
// the write-off register, with the summary right.
class EstrattoContoEditDialogTest : public IncassiFixture {
protected:
    // A customer's items are positive and a supplier's negative. The letter of the party's code is
    // stored apart from the rest: C00001 is saved as flagCF "C" and clienteFornitore "00001".
    void SetUp() override {
        party("C00001", "Rossi Mario");
        party("F00002", "Fornitore Srl");
        scadenza("C00001", "0000000101", 60, 1);
        scadenza("C00001", "0000000102", 70, 2);
        scadenza("C00001", "0000000103", 50, 3);
        scadenza("F00002", "0000000201", -80, 4);
    }

    // The given columns replace the defaults of the same name and leave the others alone, so
    // {"cassa1", ""} takes away only the code of the first register.
    void open(const QVariantMap& columns = {}, const QVariantMap& rights = {{"sommario", true}}) {
        QVariantMap row{{"cassa1", "CON"},
                        {"cassa1Name", "Contanti"},
                        {"cassa2", "BAN"},
                        {"cassa2Name", "Banca"},
                        {"cassaAbbuoni", "ABB"}};
        row.insert(columns);
        openParams(row, rights);
    }

    QString amount(EstrattoContoListItem* row, const char* name) const {
        return texts(row->findChild<QWidget*>(QString::fromLatin1(name)));
    }

    // Gives caption and value joined by a bar, as in "RESIDUO|€ 100,00". A dash means that the
    // title or the cell is not there, which lets a test expect its absence.
    QString appBarInfo(const char* name) const {
        const auto& provider = page()->scaffoldBloc().provider();
        QWidget* title = provider.titleWidget;
        QWidget* cell = title ? title->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
        if (!cell)
            return QStringLiteral("-");
        return texts(cell);
    }

    // Checks nothing itself, because tests use it both where the till dialog opens and where a
    // toast refuses. The pause lets either of them appear.
    void conferma() {
        tap(page()->confermaButton());
        processEventsFor(300ms);
    }

    // 100 typed, the items of 60 and 70 ticked, CONFERMA: the till dialog.
    EstrattoContoConfirmDialog* tillOfTheFirstTwo() {
        open();
        openPage("C00001", 100);
        // The first item takes 60 and the second the other 40 of its 70. Nothing is left to
        // assign, so CONFERMA goes through.
        tap(rows()[0]);
        tap(rows()[1]);
        conferma();
        return tillDialog();
    }

    QStringList toastTexts() const { return toasts(); }
};
} // namespace

TEST_F(EstrattoContoEditDialogTest, AForcedAmountIsAllocatedInTickOrderUntilUsedUp) {
    open();
    ASSERT_NE(openPage("C00001", 100), nullptr);
    QList<EstrattoContoListItem*> shown = rows();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(appBarInfo("residuoInfo"), QStringLiteral("RESIDUO|€ 100,00"));

    // From the 100 typed the first item takes 60, the second gets the remaining 40 and stays open
    // for 30, and the third finds nothing left and does not stay ticked.
    tap(shown[0]);
    tap(shown[1]);
    tap(shown[2]);
    EXPECT_TRUE(shown[0]->checked());
    EXPECT_TRUE(shown[1]->checked());
    EXPECT_FALSE(shown[2]->checked());
    // The box is checked apart from the row's own state: the tap must not leave a tick that the
    // allocation refused.
    EXPECT_FALSE(shown[2]->checkBox()->isChecked());
    EXPECT_EQ(shown[0]->item().importoSelezionato, -60);
    EXPECT_EQ(shown[1]->item().importoSelezionato, -40);
    EXPECT_EQ(EstrattoContoEditDialogState::residuoDopoIncasso(shown[1]->item()), 30);
    EXPECT_EQ(shown[2]->item().importoSelezionato, 0);
    EXPECT_EQ(amount(shown[1], "residuo"), QStringLiteral("€ 30,00"));
    EXPECT_EQ(appBarInfo("importoInfo"), QStringLiteral("IMPORTO|€ 100,00"));
    EXPECT_EQ(appBarInfo("residuoInfo"), QStringLiteral("RESIDUO|€ 0,00"));

    // Unticking gives the amount back, which the third item may then take.
    tap(shown[0]);
    EXPECT_FALSE(shown[0]->checked());
    EXPECT_EQ(EstrattoContoEditDialogState::residuoDopoIncasso(shown[0]->item()), 60);
    // The 60 given back cover the third item's 50 and leave 10. This tap goes to the box itself,
    // the earlier ones to the row; both tick it.
    tap(shown[2]->checkBox());
    EXPECT_TRUE(shown[2]->checked());
    EXPECT_EQ(shown[2]->item().importoSelezionato, -50);
    EXPECT_EQ(appBarInfo("residuoInfo"), QStringLiteral("RESIDUO|€ 10,00"));
}

TEST_F(EstrattoContoEditDialogTest, NoItemTakesMoreThanItHasOpenNorHasItRaised) {
    // A credit note of 100 lets the 100 typed settle more than it covers, until it is unticked.
    scadenza("C00001", "0000000104", -100, 5);
    open();
    ASSERT_NE(openPage("C00001", 100), nullptr);
    QList<EstrattoContoListItem*> shown = rows();
    ASSERT_EQ(shown.size(), 4);
    // The credit note comes first: its 100 on top of the 100 typed make 200, enough for the 60 and
    // the 70 in full, with 70 left.
    tap(shown[3]);
    tap(shown[0]);
    tap(shown[1]);
    EXPECT_EQ(shown[3]->item().importoSelezionato, 100);
    EXPECT_EQ(shown[1]->item().importoSelezionato, -70);
    // Taking the 100 back from the 70 that were left gives -30, while the other two items keep
    // what they have.
    tap(shown[3]);
    EXPECT_EQ(appBarInfo("residuoInfo"), QStringLiteral("RESIDUO|€ -30,00"));

    // With -30 left there is nothing to give. Handing that to the item would raise its open 50 to
    // 80, so it must stay unticked at 50.
    tap(shown[2]);

    EXPECT_FALSE(shown[2]->checked());
    EXPECT_EQ(shown[2]->item().importoSelezionato, 0);
    EXPECT_EQ(EstrattoContoEditDialogState::residuoDopoIncasso(shown[2]->item()), 50);
    // CONFERMA wants a remainder of exactly zero when an amount was typed; below zero is refused
    // like above it.
    conferma();
    EXPECT_TRUE(toasts().contains(EstrattoContoEditDialogState::residuoRefused));
    EXPECT_EQ(DialogDriver::visible<EstrattoContoConfirmDialog>(), nullptr);
}

TEST_F(EstrattoContoEditDialogTest, FiscalAndOffTheBooksItemsAreNeverMixed) {
    scadenza("C00001", "0000000104", 20, 5, {{"flagExtra", -1}});
    open();
    // No amount is typed, so the refusal can only come from the kind of the item and not from a
    // lack of money to assign.
    openPage("C00001");
    QList<EstrattoContoListItem*> shown = rows();
    ASSERT_EQ(shown.size(), 4);
    tap(shown[0]);
    tap(shown[3]);
    EXPECT_FALSE(shown[3]->checked());
    EXPECT_EQ(shown[3]->item().importoSelezionato, 0);
    EXPECT_TRUE(toasts().contains(QStringLiteral("Impossibile selezionare scadenza di tipo diverso")));
}

TEST_F(EstrattoContoEditDialogTest, ConfermaRefusesWhatMayNotBeSaved) {
    struct Case {
        // Without a value no amount is typed and each ticked item is taken in full; ticks counts
        // the rows to tap from the top.
        std::optional<double> importo;
        QVariantMap columns;
        int ticks;
        QString toast;
    };
    // In the second case 500 less 60 and 70 leaves 370 unassigned. In the third the ticks are in
    // order and only the code of the first register is missing.
    const QList<Case> cases{
        {std::nullopt, {}, 0, QStringLiteral("Nessuna scadenza selezionata")},
        {500, {}, 2, QStringLiteral("Esiste un residuo da assegnare")},
        {std::nullopt, {{"cassa1", ""}}, 1, QStringLiteral("Nessuna cassa valida definita nei parametri")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        // open() stores the parameters anew in each round, so those of the round before are
        // cleared first.
        company.db().execute("DELETE FROM Params");
        company.db().execute("DELETE FROM Listini");
        company.db().execute("DELETE FROM Pagamenti");
        open(c.columns);
        openPage("C00001", c.importo);
        for (int i = 0; i < c.ticks; ++i)
            tap(rows()[i]);
        conferma();
        EXPECT_EQ(DialogDriver::visible<EstrattoContoConfirmDialog>(), nullptr);
        EXPECT_TRUE(toasts().contains(c.toast));
        // A refusal leaves the page open with its result pending. The test then goes back by
        // itself, so the next round can open a page of its own.
        EXPECT_FALSE(pageResult->done);
        page()->back();
        ASSERT_TRUE(processEventsUntil([this] { return pageResult->done; }));
        processEventsFor(350ms);
    }
    EXPECT_TRUE(company.rows("IncassiPagamenti").isEmpty());
}

TEST_F(EstrattoContoEditDialogTest, TheFirstRegisterTakesWhatTheOthersLeave) {
    EstrattoContoConfirmDialog* dialog = tillOfTheFirstTwo();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->codes(), (QStringList{"CON", "BAN", "ABB"}));
    EXPECT_TRUE(texts(dialog).startsWith(QStringLiteral("Conferma Incasso")));
    // Read as text to tell a register never touched, "", from one that was set to zero, "0".
    auto importi = [dialog] {
        return QStringList{dialog->importi().value("CON").toString(),
                           dialog->importi().value("BAN").toString()};
    };
    // The first register starts with the whole total, so a plain cash payment needs no entry at
    // all.
    EXPECT_EQ(importi(), (QStringList{"100", ""}));

    // 150 is more than the total of 100, so BAN is taken down to 100 and CON falls to 0.
    tap(dialog->registerRow("BAN"));
    answerNumber("150");
    EXPECT_EQ(importi(), (QStringList{"0", "100"}));
    // Of the 100 in all BAN now keeps 30, and the other 70 go back to CON.
    tap(dialog->registerRow("BAN"));
    answerNumber("30");
    EXPECT_EQ(importi(), (QStringList{"70", "30"}));
    EXPECT_EQ(texts(dialog->registerRow("BAN")->findChild<QWidget*>("cassaImporto")),
              QStringLiteral("€ 30,00"));
    // A tap on the first register asks for no number: it takes everything back, and BAN, now at
    // zero, shows an empty text.
    tap(dialog->registerRow("CON"));
    EXPECT_EQ(importi(), (QStringList{"100", "0"}));
    EXPECT_EQ(texts(dialog->registerRow("BAN")->findChild<QWidget*>("cassaImporto")), QString());

    // Leaving the dialog saves nothing and keeps the page as it was.
    DialogDriver::pressKey(dialog, Qt::Key_Escape);
    processEventsFor(300ms);
    EXPECT_FALSE(pageResult->done);
    EXPECT_TRUE(rows()[1]->checked());
    EXPECT_TRUE(company.rows("IncassiPagamenti").isEmpty());
}

// What is left of the total for a register is what the first one holds and what it had itself: an
// amount above that is taken down to it, one below zero is refused with a message and changes nothing,
// zero gives the register's part back.
TEST_F(EstrattoContoEditDialogTest, ARegisterTakesNoAmountBelowZeroNorMoreThanIsLeft) {
    EstrattoContoConfirmDialog* dialog = tillOfTheFirstTwo();
    ASSERT_NE(dialog, nullptr);
    const auto importi = [dialog] {
        return QStringList{dialog->importi().value("CON").toString(),
                           dialog->importi().value("BAN").toString(),
                           dialog->importi().value("ABB").toString()}
            .join('|')
            .toStdString();
    };
    struct Case {
        QString code;
        QString typed;       // a minus in it is refused: the amount is not taken, the register left alone
        std::string importi; // of "CON", "BAN" and "ABB" afterwards
    };
    // The order matters, as each case starts from the registers the one before left. After 150 BAN
    // holds all 100 and CON nothing, so the 0,01 for ABB is cut to 0; the 0 for BAN gives its 100
    // back to CON, and 30 then splits them into 70 and 30.
    const Case cases[] = {
        {"BAN", "-50", "100||"},   {"BAN", "150", "0|100|"}, {"ABB", "0,01", "0|100|0"},
        {"ABB", "5-0", "0|100|0"}, {"BAN", "0", "100|0|0"},  {"BAN", "30", "70|30|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        RecordedSounds sounds;
        tap(dialog->registerRow(c.code));
        ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<NumberDialog>() != nullptr; }));
        // Lets the number dialog settle before anything is typed into it.
        processEventsFor(200ms);
        NumberDialog* number = DialogDriver::visible<NumberDialog>();
        UserDriver::type(c.typed);
        UserDriver::press(Qt::Key_Return);
        if (c.typed.contains('-')) {
            processEventsFor(200ms);
            // The same dialog has to be in front still: Return must not confirm the digits around
            // a refused minus, such as the 50 of "-50" or of "5-0".
            ASSERT_EQ(DialogDriver::visible<NumberDialog>(), number)
                << "the amount after the minus was taken";
            EXPECT_FALSE(number->field()->text().contains('-'));
            EXPECT_EQ(number->field()->errorText(), EstrattoContoEditDialogState::importoRefused);
            EXPECT_EQ(sounds.errors(), 1);
            // Gives the entry up, so the register keeps the amount it had before this case.
            UserDriver::press(Qt::Key_Escape);
        }
        ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<NumberDialog>() == nullptr; }));
        processEventsFor(200ms);

        EXPECT_EQ(importi(), c.importi);
    }

    // Saves the registers as the last case left them, 70|30|0, to show that the record takes the
    // corrected amounts and not the typed ones.
    confirmTill();
    const QList<QVariantMap> records = company.rows("IncassiPagamenti");
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first()["importoCassa1"].toDouble(), 70);
    EXPECT_EQ(records.first()["importoCassa2"].toDouble(), 30);
    EXPECT_EQ(records.first()["importoCassaAbbuoni"].toDouble(), 0);
}

TEST_F(EstrattoContoEditDialogTest, TheSaveWritesRecordSettledRowsOpenItemsAndSummaryTogether) {
    EstrattoContoConfirmDialog* dialog = tillOfTheFirstTwo();
    ASSERT_NE(dialog, nullptr);
    tap(dialog->registerRow("BAN"));
    answerNumber("30");
    confirmTill();
    ASSERT_TRUE(pageResult->done);
    EXPECT_TRUE(pageResult->value);

    const QList<QVariantMap> records = company.rows("IncassiPagamenti");
    ASSERT_EQ(records.size(), 1);
    const QVariantMap& record = records.first();
    EXPECT_EQ(record["flagCF"].toString(), "C");
    EXPECT_EQ(record["clienteFornitore"].toString(), "00001");
    EXPECT_EQ(record["importoCassa1"].toDouble(), 70);
    EXPECT_EQ(record["importoCassa2"].toDouble(), 30);
    EXPECT_EQ(record["flagInviato"].toInt(), -3);
    EXPECT_EQ(record["isDDT"].toInt(), 0);
    const qint64 id = record["id"].toLongLong();
    // The rows written by the save are filed under the record's id, filled with zeros to ten
    // digits: id 1 becomes "0000000001". scadenzeOf() finds them by it.
    const QString serial = QString::number(id).rightJustified(10, QLatin1Char('0'));

    const QList<QVariantMap> settled = scadenzeOf(serial);
    ASSERT_EQ(settled.size(), 2);
    // One row for each ticked item, in tick order: its number, the amount taken with its sign
    // turned, and the item it refers to in scadenzaRif.
    const QList<std::tuple<int, double, QString>> expected{{1, -60, "0000000101"}, {2, -40, "0000000102"}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(settled[i]["local"].toInt(), -1);
        EXPECT_EQ(settled[i]["numeroScad"].toInt(), std::get<0>(expected[i]));
        EXPECT_EQ(settled[i]["importo"].toDouble(), std::get<1>(expected[i]));
        EXPECT_EQ(settled[i]["scadenzaRif"].toString(), std::get<2>(expected[i]));
        EXPECT_EQ(settled[i]["tipo"].toString(), "P");
        // The settling row has nothing open itself; what is still owed stays on the original item.
        EXPECT_EQ(settled[i]["residuo"].toDouble(), 0);
        EXPECT_EQ(settled[i]["tipoDoc"].toString(), "FT");
    }
    // The first item is settled in full and goes; the second, an instalment of 70, stays open for 30.
    EXPECT_TRUE(scadenzeOf("0000000101").isEmpty());
    const QList<QVariantMap> second = scadenzeOf("0000000102");
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.first()["importo"].toDouble(), 70);
    EXPECT_EQ(second.first()["residuo"].toDouble(), 30);
    // The item that was not ticked keeps its whole 50.
    EXPECT_EQ(scadenzeOf("0000000103").first()["residuo"].toDouble(), 50);

    const QList<QVariantMap> summary = company.db().select("SELECT * FROM Sommario WHERE idIncPag = ?", {id});
    EXPECT_EQ(summary.size(), 2);
}

TEST_F(EstrattoContoEditDialogTest, AReceiptThatFailsAfterTheCommitClosesThePageWithOneRecord) {
    open();
    ASSERT_TRUE(PrefManager::changePrinter(PrinterType::BLUETOOTH));
    // Only the printing fails. The record is committed by then, so the page must report success
    // and close; staying open would invite a second save of the same money.
    prints->fail = true;
    openPage("C00001");
    tap(rows()[2]);
    conferma();
    confirmTill();
    ASSERT_TRUE(pageResult->done);
    EXPECT_TRUE(pageResult->value);
    EXPECT_EQ(company.rows("IncassiPagamenti").size(), 1);
    EXPECT_TRUE(toasts().contains(QStringLiteral("Si è verificato un errore")));
    EXPECT_EQ(page(), nullptr);
}

TEST_F(EstrattoContoEditDialogTest, TheReceiptOfTheSavedRecordIsPrintedOnTheBluetoothPrinter) {
    open();
    ASSERT_TRUE(PrefManager::changePrinter(PrinterType::BLUETOOTH));
    openPage("C00001");
    tap(rows()[0]);
    conferma();
    confirmTill();
    ASSERT_TRUE(pageResult->done);
    const qint64 id = company.rows("IncassiPagamenti").first()["id"].toLongLong();
    // The list must hold this one id and nothing else, so the receipt is printed once and for the
    // record just saved.
    EXPECT_EQ(prints->ricevute, QList<qint64>{id});
}

TEST_F(EstrattoContoEditDialogTest, AFailedTransactionLeavesDatabaseAndItemsAsTheyWere) {
    open();
    // The trigger makes one of the save's writes fail, the one into Sommario. The record and the
    // changed items belong to the same transaction and have to disappear with it.
    company.db().execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON Sommario BEGIN SELECT RAISE(ABORT, 'no'); END");
    openPage("C00001", 100);
    tap(rows()[0]);
    tap(rows()[1]);
    conferma();
    confirmTill(false);
    EXPECT_FALSE(pageResult->done);
    EXPECT_TRUE(toasts().contains(QStringLiteral("Si è verificato un errore")));
    EXPECT_TRUE(company.rows("IncassiPagamenti").isEmpty());
    // The four items of SetUp: none removed, no settling row added.
    EXPECT_EQ(company.rows("Scadenze").size(), 4);
    QList<EstrattoContoListItem*> shown = rows();
    // The items in memory must be as before the attempt too, with their ticks still allocated,
    // since the page stays open and works on with them.
    EXPECT_EQ(shown[0]->item().importo, 60);
    EXPECT_EQ(shown[0]->item().importoSelezionato, -60);
    EXPECT_EQ(shown[1]->item().importo, 70);
    EXPECT_EQ(shown[1]->item().residuo, 70);
    EXPECT_EQ(EstrattoContoEditDialogState::residuoDopoIncasso(shown[1]->item()), 30);

    // Once the fault is gone the same allocation saves once.
    company.db().execute("DROP TRIGGER refuse");
    // Nothing is ticked again: the allocation that survived the failure is used as it is.
    conferma();
    confirmTill();
    ASSERT_TRUE(pageResult->done);
    EXPECT_EQ(company.rows("IncassiPagamenti").size(), 1);
    // 70 less 40, taken off once; had the failed attempt left its mark on the item, less would be
    // open here.
    EXPECT_EQ(scadenzeOf("0000000102").first()["residuo"].toDouble(), 30);
}

TEST_F(EstrattoContoEditDialogTest, ASupplierPaymentShowsANegativeAmountAndStoresPositiveRegisters) {
    open();
    openPage("F00002");
    tap(rows()[0]);
    // No amount was typed, so the item of -80 is taken whole: +80 on the item, -80 in the title,
    // and no RESIDUO cell, as there is nothing to use up.
    EXPECT_EQ(appBarInfo("importoInfo"), QStringLiteral("IMPORTO|€ -80,00"));
    EXPECT_EQ(appBarInfo("residuoInfo"), QStringLiteral("-"));
    EXPECT_EQ(rows()[0]->item().importoSelezionato, 80);
    conferma();
    EstrattoContoConfirmDialog* dialog = tillDialog();
    ASSERT_NE(dialog, nullptr);
    // The registers hold the plain amount, 80, for a payment as for a cash-in; flagCF tells the
    // two apart.
    EXPECT_EQ(dialog->importi().value("CON").toDouble(), 80);
    EXPECT_TRUE(texts(dialog).startsWith(QStringLiteral("Conferma Pagamento")));
    confirmTill();
    ASSERT_TRUE(pageResult->done);
    const QVariantMap record = company.rows("IncassiPagamenti").first();
    EXPECT_EQ(record["importoCassa1"].toDouble(), 80);
    EXPECT_EQ(record["flagCF"].toString(), "F");
    const QString serial = QString::number(record["id"].toLongLong()).rightJustified(10, QLatin1Char('0'));
    const QVariantMap settled = scadenzeOf(serial).first();
    EXPECT_EQ(settled["tipo"].toString(), "P");
    EXPECT_EQ(settled["importo"].toDouble(), 80);
}

// In this mode the same steps mark the record with isDDT and flagAnticipo at -1, and the settling
// row has tipo "I" where an ordinary cash-in writes "P".
TEST_F(EstrattoContoEditDialogTest, ACustomerCashInInTransportDocumentModeWritesDdtRows) {
    open({{"contabilitaDDT", -1}});
    openPage("C00001");
    tap(rows()[0]);
    conferma();
    confirmTill();
    ASSERT_TRUE(pageResult->done);
    const QVariantMap record = company.rows("IncassiPagamenti").first();
    EXPECT_EQ(record["isDDT"].toInt(), -1);
    EXPECT_EQ(record["flagAnticipo"].toInt(), -1);
    const QString serial = QString::number(record["id"].toLongLong()).rightJustified(10, QLatin1Char('0'));
    const QVariantMap settled = scadenzeOf(serial).first();
    EXPECT_EQ(settled["tipo"].toString(), "I");
    EXPECT_EQ(settled["isDDT"].toInt(), -1);
}

TEST_F(EstrattoContoEditDialogTest, BackDropsTheAllocationAndSavesNothing) {
    open();
    // The page is opened by hand instead of through openPage(), so that the test holds the very
    // items the page works on and can look at them after it has closed.
    QList<std::shared_ptr<Scadenze>> items = loaded("C00001");
    window.resize(400, 700);
    window.show();
    pageResult = launch(EstrattoContoEditDialog::show(&window, "C", "00001", items, std::nullopt));
    processEventsUntil([] { return page() && page()->statement()->modelsBloc().state().isLoaded(); });
    processEventsFor(400ms);
    tap(rows()[0]);
    tap(page()->scaffoldBloc().provider().leftIcon);
    // Going back ends the page with false, which tells its caller that nothing was saved.
    ASSERT_TRUE(processEventsUntil([this] { return pageResult->done; }));
    EXPECT_FALSE(pageResult->value);
    EXPECT_TRUE(company.rows("IncassiPagamenti").isEmpty());
    // The items outlive the page, so the tick made on it must be undone: nothing selected, and the
    // open amount equal to the full one again.
    for (const auto& item : items) {
        EXPECT_EQ(item->importoSelezionato, 0);
        EXPECT_EQ(item->residuo, item->importo);
    }
}
