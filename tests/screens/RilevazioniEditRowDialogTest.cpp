/*
 * Tests the editor of a single count row on its own, with no count page around it. A test opens
 * the editor on a new row from InvT::addRow or on one made by savedRow, types on the pad, and
 * closes it by confirming or cancelling. The Outcome then holds the edited InvR, or an empty
 * optional after a cancel. What is typed is the unit quantity, which is multiplied by the pack
 * size where the row has one.
 */
#include "screens/rilevazioni/RilevazioniEditRowDialog.h"
#include "DialogDriver.h"
#include "RilevazioniFixture.h"
#include "core/TextNotifier.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
class RilevazioniEditRowDialogTest : public RilevazioniFixture {
protected:
    void SetUp() override {
        openParams();
        window.show();
    }

    // Launches the editor and keeps it in the dialog member, which is null if none appeared. Each
    // call replaces the pointer, so an earlier editor should be finished before the next is
    // opened.
    std::shared_ptr<Outcome<std::optional<InvR>>> open(const InvR& row) {
        auto outcome = launch(RilevazioniEditRowDialog::show(&window, row));
        dialog = editor();
        return outcome;
    }

    // Builds a row that carries an id, as a stored one does. The second argument is the number of
    // units or packs, not the total: savedRow(6, 2) stands for 12 pieces, while savedRow(0, 3),
    // with no pack size, stands for 3.
    static InvR savedRow(double qtaConf, double qtaUnitaria) {
        InvR row;
        row.id = 5;
        row.barcode = QStringLiteral("8001");
        row.qtaConf = qtaConf;
        row.changeQuantita(qtaUnitaria);
        return row;
    }

    RilevazioniEditRowDialog* dialog = nullptr;
};
} // namespace

TEST_F(RilevazioniEditRowDialogTest, ANewRowStartsEmptyAndRefusesAZeroQuantity) {
    auto outcome = open(InvT::addRow("8001", "", ""));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("quantitaValue")->text(), QStringLiteral("Digita la quantità"));
    EXPECT_EQ(dialog->actionButton()->text(), QStringLiteral("CONFERMA"));

    for (const QString& keys : {QString(), QStringLiteral("0"), QStringLiteral("0,0")}) {
        SCOPED_TRACE(keys.toStdString());
        // Clears what the round before typed; otherwise "0,0" would be added to the "0" already
        // there.
        dialog->quantita()->setValue(QString());
        tapPad(dialog, keys);
        QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
        processEventsFor(50ms);
        EXPECT_TRUE(toasts().contains(QStringLiteral("Quantità obbligatoria")));
        // A refused quantity leaves the editor open with no result, so the user can correct it.
        EXPECT_FALSE(outcome->done);
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(RilevazioniEditRowDialogTest, TheTitleTellsANewRowFromASavedOne) {
    auto outcome = open(InvT::addRow("8001", "", ""));
    EXPECT_TRUE(dialog->isNew());
    EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains(QStringLiteral("Nuova riga")));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return outcome->done; }));

    auto second = open(savedRow(0, 3));
    EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains(QStringLiteral("Modifica riga")));
}

TEST_F(RilevazioniEditRowDialogTest, ConfirmingSetsTheEnteredQuantity) {
    struct Case {
        const char* name;
        InvR row;
        QString typed; // "" leaves the starting text
        // The whole starting text, compared for equality, not just its beginning. For a pack row
        // it is the number of packs.
        QString startsWith;
        double qtaUnitaria;
        double quantita;
    };
    // In the third case the row starts as "2", "<3" makes it 3, and the total becomes 6 x 3 = 18.
    // Rows with pack size 0 have a total equal to what was typed. Negative numbers are accepted;
    // it is zero that is refused.
    const QList<Case> cases = {
        {"a saved row confirmed unchanged", savedRow(0, 12), "", "12", 12, 12},
        {"a pack row confirmed unchanged keeps 6 x 2", savedRow(6, 2), "", "2", 2, 12},
        {"a pack row counts the typed packs", savedRow(6, 2), "<3", "2", 3, 18},
        {"thousands lose their separator", savedRow(0, 1234.5), "", "1234,5", 1234.5, 1234.5},
        {"a decimal comma", InvT::addRow("8001", "", ""), "1,5", "", 1.5, 1.5},
        {"a negative count passes", savedRow(0, -4), "", "-4", -4, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = open(c.row);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->quantita()->value(), c.startsWith);
        tapPad(dialog, c.typed);
        QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([&] { return outcome->done; }));
        ASSERT_TRUE(outcome->value.has_value());
        EXPECT_DOUBLE_EQ(outcome->value->qtaUnitaria, c.qtaUnitaria);
        EXPECT_DOUBLE_EQ(outcome->value->quantita, c.quantita);
        // Gives the closed editor time to disappear, so that open() finds the new one in the next
        // round.
        processEventsFor(350ms);
    }
}

TEST_F(RilevazioniEditRowDialogTest, ThePadsEnterConfirmsAndClosingGivesNothing) {
    auto outcome = open(InvT::addRow("8001", "", ""));
    tapPad(dialog, "7");
    // No widget may have the focus, for instance when the window is not active; the key then goes
    // to the dialog itself.
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : dialog, Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->value.has_value());
    EXPECT_DOUBLE_EQ(outcome->value->quantita, 7);
    processEventsFor(350ms);

    auto cancelled = open(savedRow(0, 12));
    // The two "<" erase the 12 and a 5 is typed, so there is a real change for the cancel to throw
    // away.
    tapPad(dialog, "<<5");
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return cancelled->done; }));
    EXPECT_FALSE(cancelled->value.has_value());
}

// Text without a number gives 0, the value the editor refuses. "nan" needs its own check because
// number parsers commonly accept it, and a NaN is not equal to zero.
TEST_F(RilevazioniEditRowDialogTest, TheQuantityTextIsReadWithACommaAndAnUnreadableTextIsZero) {
    EXPECT_DOUBLE_EQ(RilevazioniEditRowDialog::quantitaValue("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(RilevazioniEditRowDialog::quantitaValue("-3"), -3);
    EXPECT_DOUBLE_EQ(RilevazioniEditRowDialog::quantitaValue(","), 0);
    EXPECT_DOUBLE_EQ(RilevazioniEditRowDialog::quantitaValue("nan"), 0);
}
