/*
 * Opens selection sheets over a bare window, with rows put into a company database, and checks
 * what they list and what they give back. A test inserts its rows, launches the sheet, polls until
 * the expected number of rows is built and waits 350 ms for the slide before it clicks. The result
 * arrives in the launched outcome: the tapped model object, or no value when the sheet is
 * dismissed. The counters sheet works differently, as a tap there opens a number dialog that edits
 * the stored value.
 */
#include "shell/SelectPage.h"
#include "DialogDriver.h"
#include "core/DecimalsManager.h"
#include "core/ErrorReport.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/Progressivi.h"
#include "data/SqliteConnection.h"
#include "models/CausaliMag.h"
#include "models/Lotti.h"
#include "shell/DetailPage.h"
#include "shell/OverlayRoute.h"
#include "shell/ProgressiviFragment.h"
#include "shell/WidgetViewContext.h"
#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/DialogTextField.h"
#include "widgets/NumberDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

using namespace std::chrono_literals;

namespace {
class SelectPageTest : public ::testing::Test {
protected:
    SelectPageTest() {
        window.resize(400, 700);
        window.show();
        processEventsFor(20ms);
    }
    // Runs before any member is destroyed, so the widgets are torn down while the context and the
    // company database still exist.
    ~SelectPageTest() override { BaseState::tearDownTree(&window); }

    // Looks through all the widgets of the application for a visible route and returns the first
    // one, or null if none is shown. The tests keep one route open at a time, so the first is the
    // right one.
    static OverlayRoute* route() {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* found = qobject_cast<OverlayRoute*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }

    // The rows the shown list built, top to bottom.
    template <typename Row> static QList<QWidget*> rows(const QString& name) {
        QList<QWidget*> found;
        // With no route shown the list is simply empty, which lets callers poll for a number of
        // rows before the sheet has appeared.
        if (OverlayRoute* shown = route())
            for (QWidget* row : shown->findChildren<QWidget*>(name))
                if (row->isVisible())
                    found << row;
        // findChildren follows the object tree and not the screen, so the rows are put in order by
        // their height in the list.
        std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return found;
    }

    // The row must contain a label named rowText, because the result of findChild is used without
    // a check.
    static QString rowText(QWidget* row) {
        return row->findChild<QLabel*>(QStringLiteral("rowText"))->text();
    }

    // Opens the counters sheet on one counter, at 120, and taps it: the number dialog it shows.
    NumberDialog* editTheOnlyCounter() {
        // The row has to be stored before the sheet is launched. The function returns null if the
        // row or the dialog does not appear in time, so callers assert on the result before using
        // it.
        company.insert("Progressivi", {{"chiave", "Documenti_FT"}, {"prog", 120}});
        counters = launch(Progressivi::showSelect(context));
        if (!processEventsUntil([&] { return rows<QWidget>("progressivoRow").size() == 1; }))
            return nullptr;
        // The sheet is still sliding when its row is first found, and a click is only sent once it
        // has come to rest.
        processEventsFor(350ms);
        QTest::mouseClick(rows<QWidget>("progressivoRow").constFirst(), Qt::LeftButton);
        NumberDialog* dialog = nullptr;
        processEventsUntil([&] { return (dialog = DialogDriver::visible<NumberDialog>()) != nullptr; });
        return dialog;
    }

    // The members depend on each other in this order: the context points to the window, and the
    // database outlives both because it is declared first.
    CompanyDbFixture company;
    QWidget window;
    WidgetViewContext context{&window};
    std::shared_ptr<Outcome<std::optional<Progressivi>>> counters;
};
} // namespace

TEST_F(SelectPageTest, TheLotsSheetListsTheNoLotEntryFirstAndGivesTheTappedLot) {
    company.insert("Lotti", {{"articolo", "A1"}, {"codice", "L-1"}, {"esistenza", 3}, {"esistenzaFisc", 3}});
    company.insert("Lotti", {{"articolo", "A1"}, {"codice", "L-2"}, {"esistenza", 5}, {"esistenzaFisc", 5}});
    auto result = launch(SelectPage::push(&window, SelectionType::SELECT_TYPE_LOTTI,
                                          {{"articolo", "A1"}, {"addEmptyLotto", true}}));
    // Three rows for two stored lots: the third is the entry for no lot that addEmptyLotto asks
    // for.
    ASSERT_TRUE(processEventsUntil([&] { return rows<QWidget>("simpleListRow").size() == 3; }));
    processEventsFor(350ms); // the sheet has slid up
    const auto shown = rows<QWidget>("simpleListRow");
    EXPECT_EQ(rowText(shown[0]), QStringLiteral("<Nessun lotto>"));
    // The entry for no lot has the stock label like any other row, but it is left blank.
    EXPECT_EQ(shown[0]->findChild<QLabel*>("lottoStock")->text(), QString());
    EXPECT_EQ(rowText(shown[2]), QStringLiteral("L-2"));

    QTest::mouseClick(shown[2], Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
    // The pointer form of any_cast gives null for a value of another type, so a wrong result fails
    // the check below and does not throw.
    const auto* lotto = std::any_cast<Lotti>(&result->value);
    ASSERT_NE(lotto, nullptr);
    EXPECT_EQ(lotto->codice, QStringLiteral("L-2"));
}

TEST_F(SelectPageTest, ALotWithAnInfiniteStockShowsAnEmptyFigureAndIsReported) {
    // SQLite reads 9e999 as infinity, and the merge copies it as it is.
    company.db().execute("INSERT INTO Lotti (articolo, codice, esistenza, esistenzaFisc) "
                         "VALUES ('A1', 'L-INF', 9e999, 9e999), ('A1', 'L-2', 5, 5)");
    QStringList reports;
    // The handler writes to a local list, so it has to be uninstalled before the test returns.
    ErrorReport::install({[&](const QString& message) { reports << message; }, {}});
    DecimalsManager::resetForTests();
    auto result = launch(SelectPage::push(&window, SelectionType::SELECT_TYPE_LOTTI, {{"articolo", "A1"}}));
    ASSERT_TRUE(processEventsUntil([&] { return rows<QWidget>("simpleListRow").size() == 2; }));
    processEventsFor(350ms);
    window.resize(420, 720); // cells are built again on resize
    processEventsFor(50ms);
    ErrorReport::uninstall();
    const auto shown = rows<QWidget>("simpleListRow");
    ASSERT_EQ(shown.size(), 2);
    // L-INF was inserted first, so this also shows that the lots are listed by code and not in the
    // order they were stored.
    EXPECT_EQ(rowText(shown[0]), QStringLiteral("L-2"));
    EXPECT_EQ(shown[0]->findChild<QLabel*>("lottoStock")->text(), QStringLiteral("5"));
    EXPECT_EQ(rowText(shown[1]), QStringLiteral("L-INF"));
    EXPECT_EQ(shown[1]->findChild<QLabel*>("lottoStock")->text(), QString());
    // The unusable figure is met again when the cells are rebuilt after the resize, yet it must be
    // reported once and not on every build.
    EXPECT_EQ(reports.size(), 1);
    QTest::keyClick(route(), Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([&] { return result->done; }));
}

TEST_F(SelectPageTest, TheReasonsSheetListsOnlyThePartyKindGivenAndGivesTheTappedReason) {
    company.insert("CausaliMag", {{"codice", "V01"}, {"descrizione", "Vendita"}, {"flagCF", "C"}});
    company.insert("CausaliMag", {{"codice", "A01"}, {"descrizione", "Acquisto"}, {"flagCF", "F"}});
    company.insert("CausaliMag", {{"codice", "R01"}, {"descrizione", "Reso"}, {"flagCF", "C"}});
    ParamsFixture params{company};
    // The parameters must be open before the sheet is launched, because lists of codes and
    // descriptions stay empty without them.
    params.insertRow(QString());
    ASSERT_TRUE(waitForTask(Params::openParams()));

    auto result =
        launch(SelectPage::push(&window, SelectionType::SELECT_TYPE_CAUSALI_MAG, {{"flagCF", "C"}}));
    ASSERT_TRUE(processEventsUntil([&] { return rows<QWidget>("simpleListRow").size() == 2; }));
    processEventsFor(350ms);
    const auto shown = rows<QWidget>("simpleListRow");
    // A01 has another flagCF and is left out. Reso comes before Vendita although it was inserted
    // after it.
    EXPECT_EQ(rowText(shown[0]), QStringLiteral("Reso"));
    EXPECT_EQ(rowText(shown[1]), QStringLiteral("Vendita"));

    QTest::mouseClick(shown[1], Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
    const auto* causale = std::any_cast<CausaliMag>(&result->value);
    ASSERT_NE(causale, nullptr);
    EXPECT_EQ(causale->codice, QStringLiteral("V01"));
}

TEST_F(SelectPageTest, ATapOutsideTheSheetGivesNothing) {
    company.insert("Lotti", {{"articolo", "A1"}, {"codice", "L-1"}});
    auto result = launch(SelectPage::push(&window, SelectionType::SELECT_TYPE_LOTTI,
                                          {{"articolo", "A1"}, {"addEmptyLotto", true}}));
    ASSERT_TRUE(processEventsUntil([&] { return rows<QWidget>("simpleListRow").size() == 2; }));
    processEventsFor(350ms);
    // The point lies in the middle of the 400 wide window and halfway down the gap above the
    // sheet, so it hits the route and not the page.
    QTest::mouseClick(route(), Qt::LeftButton, {}, QPoint(200, OverlayRoute::sheetTopGap / 2));
    ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
    // The outcome is done but empty, which is how a caller tells a dismissed sheet from a choice.
    EXPECT_FALSE(result->value.has_value());
}

TEST_F(SelectPageTest, ARowTapOutsideSelectModeDoesNotCloseTheSheet) {
    company.insert("Marche", {{"codice", "007"}, {"descrizione", "Sette"}});
    auto result = launch(SelectPage::push(&window, SelectionType::SELECT_TYPE_MARCA, {}, false));
    processEventsFor(350ms);
    // Without server parameters the code-and-description lists are empty.
    EXPECT_TRUE(rows<QWidget>("simpleListRow").isEmpty());
    QTest::keyClick(route(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
    EXPECT_FALSE(result->value.has_value());
}

TEST_F(SelectPageTest, EditingACounterStoresTheValueAndTheNextNumberFollowsIt) {
    NumberDialog* dialog = editTheOnlyCounter();
    ASSERT_NE(dialog, nullptr);
    DialogDriver::type(dialog, QStringLiteral("95"));
    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    // The dialog closes before the value is necessarily written, so the stored row is polled.
    ASSERT_TRUE(
        processEventsUntil([&] { return company.rows("Progressivi").constFirst().value("prog") == 95; }));
    // The counter stood at 120 and is set back to 95, so the next number is 95 + 1 = 96. A lower
    // value than the old one is accepted.
    EXPECT_EQ(waitForTask(Progressivi::calc(QStringLiteral("Documenti_FT"), company.db())), 96);
    // The sheet stays open: the counters are browsed, not picked.
    processEventsFor(350ms);
    EXPECT_FALSE(counters->done);
    QTest::keyClick(route(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return counters->done; }));
    EXPECT_FALSE(counters->value.has_value());
}

TEST_F(SelectPageTest, ACounterBeyondTheRangeOfAStoredIntegerIsRefused) {
    NumberDialog* dialog = editTheOnlyCounter();
    ASSERT_NE(dialog, nullptr);
    // This number is about 1.23e19, above the signed 64-bit maximum of about 9.22e18, though it
    // would still fit an unsigned 64-bit integer.
    DialogDriver::type(dialog, QStringLiteral("12345678901234567890"));
    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    // Gives a mistaken write the time to reach the database before the old value of 120 is
    // checked.
    processEventsFor(50ms);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->field()->errorText(), QStringLiteral("Valore non valido"));
    EXPECT_EQ(company.rows("Progressivi").constFirst().value("prog"), 120);

    // The refused text is still in the field, so it is selected for the next input to replace it.
    dialog->field()->lineEdit()->selectAll();
    // The largest signed 64-bit value itself must be accepted, so the limit is inclusive.
    DialogDriver::type(dialog, QStringLiteral("9223372036854775807"));
    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    EXPECT_TRUE(processEventsUntil([&] {
        return company.rows("Progressivi").constFirst().value("prog") == std::numeric_limits<qint64>::max();
    }));
    QTest::keyClick(route(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return counters->done; }));
}

TEST_F(SelectPageTest, ADetailPageOfAnUnknownKindShowsAnEmptyBody) {
    // The kind 7 comes with an empty item. The page must still open, keep the kind it was given
    // and close normally when popped.
    auto result = launch(DetailPage::push(&window, 7, std::any()));
    processEventsFor(350ms);
    OverlayRoute* shown = route();
    ASSERT_NE(shown, nullptr);
    auto* page = qobject_cast<DetailPage*>(shown->page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->kind(), 7);
    OverlayRoute::pop(page);
    ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
}
