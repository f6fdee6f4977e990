/*
 * Runs the periodic analysis screen against the fixture's server and a clock frozen on 6 March
 * 2024, then checks both the widgets and the requests sent. A test first stores the answer for a
 * dimension, then opens the screen, waits until the current page's model is loaded, and reads
 * labels by object name. The server's request log shows which days and which dimension were asked
 * for. Answers, failures and global flags have to be set before the screen opens, because opening
 * it already sends the first request.
 */
#include "screens/sommario/AnalisiPeriodicaFragment.h"
#include "DialogDriver.h"
#include "SommarioFixture.h"
#include "core/Clock.h"
#include "core/Globals.h"
#include "screens/sommario/AnalisiPeriodicaListItem.h"
#include "screens/sommario/DateRangeDialog.h"
#include "shell/ScaffoldBloc.h"
#include "support/TestEnvironment.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QCalendarWidget>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {
// Builds one row of a server answer, deriving ricavo and media from the other figures. For 120, 80
// and 4 it gives a ricavo of 40 and a media of 30; a count of zero gives a media of 0 instead of
// dividing by it.
QJsonObject line(const QString& description, double venduto, double costo, int count) {
    return {{"description", description},
            {"venduto", venduto},
            {"costo", costo},
            {"count", count},
            {"ricavo", venduto - costo},
            {"media", count ? venduto / count : 0}};
}

class AnalisiPeriodicaFragmentTest : public SommarioFixture {
protected:
    // The clock is frozen before a test builds its screen, since the expected days, weekday names
    // and calendar limit all depend on today being Wednesday 6 March 2024.
    void SetUp() override {
        openParams();
        Clock::setNowForTests(QDateTime(QDate(2024, 3, 6), QTime(15, 30)));
    }
    // Clears the override so that the frozen time does not leak into tests that run later in the
    // same process.
    void TearDown() override { Clock::setNowForTests(std::nullopt); }

    // The screen member must be set before waitPage runs, because the wait reads the current page
    // through it. The width is a parameter because one test needs a wide layout.
    void showAnalisi(int width = 400) {
        BaseFragment view;
        view.scaffoldBloc = bloc.get();
        screen = new AnalisiPeriodicaFragment(view);
        showScreen(screen, width);
        waitPage();
    }

    // A timed out ASSERT leaves only this helper, so the calling test carries on with the failure
    // recorded. The null check comes first because there may be no current page yet.
    void waitPage() {
        ASSERT_TRUE(processEventsUntil([this] {
            return screen->currentPage() && screen->currentPage()->modelsBloc().state().isLoaded();
        }));
        // Gives work queued by the state change time to run before the tests read the widgets.
        processEventsFor(50ms);
    }

    // The query of each request to the dimension's endpoint, "from" and "to" as days.
    QStringList asked(const QString& type) const {
        // The first ten characters of a timestamp are its date, so one request becomes a string
        // such as "2024-03-06 2024-03-06 false", in the order from, to, extra. Tests also use the
        // size of the list to count requests.
        QStringList queries;
        for (const auto& request : server.requestsAt("/statistiche/analisiperiodica/" + type)) {
            const QUrlQuery& query = request.query;
            queries << query.queryItemValue("from").left(10) + " " + query.queryItemValue("to").left(10) +
                           " " + query.queryItemValue("extra");
        }
        return queries;
    }

    // The totals line is an item of this type too, so two rows of data give three entries here.
    QList<AnalisiPeriodicaListItem*> linesShown() const {
        return shown<AnalisiPeriodicaListItem>(screen->currentPage());
    }

    // The cell is looked up first because its inner label is named "value" in several cells. Both
    // lookups are dereferenced unchecked, so the names must exist in the item.
    static QString cellValue(QWidget* item, const QString& cell) {
        return item->findChild<QWidget*>(cell)->findChild<ShrinkToFitLabel*>("value")->text();
    }

    QStringList dateBarTexts() const {
        QStringList texts;
        for (QLabel* label : shown<QLabel>(screen->currentPage()->dateBar()))
            texts << label->text();
        return texts;
    }

    AnalisiPeriodicaFragment* screen = nullptr;
};
} // namespace

TEST_F(AnalisiPeriodicaFragmentTest, StartsOnTodayUnderSediWithOneLineAndNoTotals) {
    server.analisi.insert("sedi", QJsonArray{line("", 120, 80, 4)});
    showAnalisi();

    EXPECT_EQ(title(), "Analisi Periodica");
    EXPECT_EQ(actionNames(), (QStringList{"dateRangeButton", "refreshButton"}));
    EXPECT_EQ(screen->tabBar()->tabText(0), "SEDI");
    EXPECT_EQ(screen->pager()->currentPage(), 365);
    EXPECT_EQ(screen->currentPage()->objectName(), "InternalAnalisiPeriodicaFragment_365");
    // A single day is sent as a period whose two ends are the same date.
    EXPECT_EQ(asked("sedi"), QStringList{"2024-03-06 2024-03-06 false"});
    EXPECT_EQ(dateBarTexts(), (QStringList{"06/03/2024", "Mercoledì"}));

    const auto lines = linesShown();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0]->findChild<ShrinkToFitLabel*>("description")->text(), "<Vuoto>");
    EXPECT_EQ(lines[0]->findChild<QLabel*>("venduto")->text(), "€ 120,00");
    EXPECT_EQ(cellValue(lines[0], "count"), "4");
    EXPECT_EQ(cellValue(lines[0], "media"), "€ 30,00");
    EXPECT_EQ(cellValue(lines[0], "ricavo"), "€ 40,00");
    EXPECT_EQ(screen->currentPage()->findChildren<QWidget*>("lastRowLine").size(), 1);
}

TEST_F(AnalisiPeriodicaFragmentTest, TwoLinesGetATotalsLineWhoseMediaIsSummedSalesOverSummedCount) {
    server.analisi.insert("sedi", QJsonArray{line("Milano", 100, 60, 3), line("Roma", 50, 30, 1)});
    showAnalisi(1200);
    const auto lines = linesShown();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2]->objectName(), "analisiTotals");
    EXPECT_EQ(lines[2]->findChild<ShrinkToFitLabel*>("description")->text(), "Totale");
    EXPECT_EQ(lines[2]->findChild<QLabel*>("venduto")->text(), "€ 150,00");
    EXPECT_EQ(cellValue(lines[2], "count"), "4");
    // The totals media is 150 / 4 = 37.50. Averaging the two row medias, 33.33 and 50, would give
    // about 41.67 instead.
    EXPECT_EQ(cellValue(lines[2], "media"), "€ 37,50");
    EXPECT_EQ(cellValue(lines[2], "ricavo"), "€ 60,00");
    EXPECT_EQ(lines[2]->height(), 78);
}

TEST_F(AnalisiPeriodicaFragmentTest, ATotalCountOfZeroGivesAMediaOfZero) {
    // Calls the static totals function directly, so no screen or server answer is needed. Sales
    // still add up to 30 while the division by a summed count of 0 has to be avoided.
    const AnalisiPeriodica totals =
        AnalisiPeriodicaListItem::totals({AnalisiPeriodica::fromJson(line("A", 10, 5, 0).toVariantMap()),
                                          AnalisiPeriodica::fromJson(line("B", 20, 5, 0).toVariantMap())});
    EXPECT_EQ(totals.count, 0);
    EXPECT_DOUBLE_EQ(totals.media, 0);
    EXPECT_DOUBLE_EQ(totals.venduto, 30);
}

TEST_F(AnalisiPeriodicaFragmentTest, ATabChangeAsksTheServerForTheNewDimension) {
    server.analisi.insert("clienti", QJsonArray{line("Ditta Rossi", 10, 5, 1)});
    // Set before the screen opens so that its requests carry extra as true.
    globals().showExtra = true;
    showAnalisi();
    screen->tabBar()->setCurrentIndex(3);
    // The wait for the request comes before waitPage, which could otherwise return at once on the
    // model still loaded for the previous tab.
    ASSERT_TRUE(processEventsUntil([this] { return asked("clienti").size() == 1; }));
    waitPage();
    EXPECT_EQ(asked("clienti"), QStringList{"2024-03-06 2024-03-06 true"});
    ASSERT_EQ(linesShown().size(), 1);
    EXPECT_EQ(linesShown()[0]->line().description, "Ditta Rossi");

    // A new page keeps the tab's dimension.
    screen->pager()->setPage(364);
    waitPage();
    // Page 365 is today, so page 364 asks for one day earlier, 5 March.
    EXPECT_EQ(asked("clienti").last(), "2024-03-05 2024-03-05 true");
}

TEST_F(AnalisiPeriodicaFragmentTest, APeriodPickedInTheCalendarShowsBothDatesUntilAnotherDayIsShown) {
    showAnalisi();
    QTest::mouseClick(action("dateRangeButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<DateRangeDialog>() != nullptr; }));
    auto* dialog = DialogDriver::visible<DateRangeDialog>();
    EXPECT_EQ(dialog->calendar()->maximumDate(), QDate(2024, 3, 6));
    EXPECT_EQ(dialog->calendar()->minimumDate(), QDate(1970, 1, 1));
    // Two selections make the period: the first gives its start, the second its end.
    dialog->select(QDate(2024, 3, 1));
    dialog->select(QDate(2024, 3, 4));
    DialogDriver::clickButton(dialog, "OK");
    // The first request came from opening the screen, so the second one belongs to the chosen
    // period.
    ASSERT_TRUE(processEventsUntil([this] { return asked("sedi").size() == 2; }));
    waitPage();
    EXPECT_EQ(asked("sedi").last(), "2024-03-01 2024-03-04 false");
    // Choosing a period changes the dates of the page shown but not its number.
    EXPECT_EQ(screen->pager()->currentPage(), 365);
    EXPECT_EQ(dateBarTexts(), (QStringList{"01/03/2024", "04/03/2024", "Venerdì", "Lunedì"}));
    EXPECT_NE(screen->currentPage()->dateBar()->findChild<QWidget*>("dateDivider"), nullptr);

    // The move is counted from today and not from the chosen period: page 364 shows 5 March, a
    // single day, although the period ended on 4 March.
    QTest::keyClick(screen->pager(), Qt::Key_Left);
    waitPage();
    EXPECT_EQ(screen->pager()->currentPage(), 364);
    EXPECT_EQ(dateBarTexts(), (QStringList{"05/03/2024", "Martedì"}));
}

TEST_F(AnalisiPeriodicaFragmentTest, ACancelledCalendarAsksNothingAndRefreshAsksAgain) {
    showAnalisi();
    QTest::mouseClick(action("dateRangeButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<DateRangeDialog>() != nullptr; }));
    DialogDriver::clickButton(DialogDriver::visible<DateRangeDialog>(), "ANNULLA");
    // A request that must not happen cannot be waited for, so a fixed delay gives a stray one time
    // to show up in the log.
    processEventsFor(200ms);
    EXPECT_EQ(asked("sedi").size(), 1);

    QTest::mouseClick(action("refreshButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([this] { return asked("sedi").size() == 2; }));
    EXPECT_EQ(asked("sedi").last(), "2024-03-06 2024-03-06 false");
}

TEST_F(AnalisiPeriodicaFragmentTest, AServerFailureShowsTheErrorView) {
    server.failWithStatus("/statistiche/analisiperiodica/sedi", 500);
    // The opening steps are repeated here because showAnalisi waits for a loaded state, while this
    // page is expected to end in the error state.
    BaseFragment view;
    view.scaffoldBloc = bloc.get();
    screen = new AnalisiPeriodicaFragment(view);
    showScreen(screen);
    ASSERT_TRUE(processEventsUntil([this] {
        return screen->currentPage() && screen->currentPage()->modelsBloc().state().kind() ==
                                            ListModelState<AnalisiPeriodica>::Kind::Error;
    }));
    processEventsFor(50ms);
    EXPECT_FALSE(screen->currentPage()->dateBar()->isVisible());
    EXPECT_TRUE(linesShown().isEmpty());
}
