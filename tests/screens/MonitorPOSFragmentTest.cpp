/*
 * Checks the list of stations against a test server whose answer each test sets. showMonitor fills
 * the server, opens the fragment and waits for its first result, and the checks then find rows and
 * labels by object name. The cases run from a single station, through two with a totals row, to an
 * empty list and a failed refresh.
 */
#include "screens/sommario/MonitorPOSFragment.h"
#include "SommarioFixture.h"
#include "screens/sommario/MonitorPOSListItem.h"
#include "shell/ScaffoldBloc.h"
#include "support/TestEnvironment.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// totale_n is derived from the gross: 10 gives about 8.20. Without turnoEnd the field is a JSON
// null, which is how a shift still open is written.
QJsonObject station(const QString& descrizione, bool connected, double totaleLordo,
                    const QJsonValue& turnoEnd = QJsonValue()) {
    return {{"descrizione", descrizione},
            {"connected", connected},
            {"totale_n", totaleLordo / 1.22},
            {"totale_l", totaleLordo},
            {"turno_start", "2024-03-06T08:30:00"},
            {"turno_end", turnoEnd},
            {"sede", "01"}};
}

class MonitorPOSFragmentTest : public SommarioFixture {
protected:
    void SetUp() override { openParams(); }

    // The stations are put on the server before the fragment exists, because it loads them by
    // itself once shown and nothing here asks for them.
    void showMonitor(const QJsonArray& stations) {
        server.monitorPos = stations;
        BaseListFragment view;
        view.scaffoldBloc = bloc.get();
        screen = new MonitorPOSFragment(view);
        showScreen(screen);
        // Waits just for the state to leave Uninitialized, not for loaded rows, because an empty
        // answer has to end the wait too.
        ASSERT_TRUE(processEventsUntil([this] {
            return screen->modelsBloc().state().kind() != ListModelState<MonitorPOS>::Kind::Uninitialized;
        }));
        processEventsFor(50ms);
    }

    QList<MonitorPOSListItem*> rows() const { return shown<MonitorPOSListItem>(screen); }

    // A missing label and a hidden one both give an empty string, so a test that needs the label
    // not to exist looks it up directly.
    static QString text(QWidget* row, const QString& name) {
        auto* label = row->findChild<QLabel*>(name);
        return label && label->isVisible() ? label->text() : QString();
    }

    MonitorPOSFragment* screen = nullptr;
};
} // namespace

TEST_F(MonitorPOSFragmentTest, OneOpenShiftStationHasNoTotalsRowOnlyTheLineUnderIt) {
    showMonitor({station("Cassa 1", true, 10)});
    EXPECT_EQ(title(), "Monitor POS");
    EXPECT_EQ(actionNames(), QStringList{"refreshAction"});
    const auto shownRows = rows();
    ASSERT_EQ(shownRows.size(), 1);
    EXPECT_EQ(shownRows[0]->findChild<ShrinkToFitLabel*>("descrizione")->text(), "Cassa 1");
    EXPECT_EQ(text(shownRows[0], "totaleLordo"), "€ 10,00");
    EXPECT_EQ(text(shownRows[0], "turnoStart"), "06/03/2024 08:30");
    // With the shift still open these labels must not be built at all, and text() could not tell
    // that from hidden ones.
    EXPECT_EQ(shownRows[0]->findChild<QLabel*>("turnoEnd"), nullptr);
    EXPECT_EQ(shownRows[0]->findChild<QLabel*>("turnoEndIcon"), nullptr);
    EXPECT_NE(shownRows[0]->findChild<QWidget*>("connected"), nullptr);
    EXPECT_EQ(shown<QWidget>(screen, "lastRowLine").size(), 1);
}

TEST_F(MonitorPOSFragmentTest, TwoStationsGetATotalsRowWithTheSummedGrossTakings) {
    showMonitor({station("Cassa 1", true, 10), station("Cassa 2", false, 15.5, "2024-03-06T18:05:00")});
    const auto shownRows = rows();
    // Two stations and the totals, which are a MonitorPOSListItem as well and so count as a third
    // row.
    ASSERT_EQ(shownRows.size(), 3);
    EXPECT_NE(shownRows[1]->findChild<QWidget*>("disconnected"), nullptr);
    EXPECT_EQ(text(shownRows[1], "turnoEnd"), "06/03/2024 18:05");
    EXPECT_NE(shownRows[1]->findChild<QLabel*>("turnoEndIcon"), nullptr);
    EXPECT_EQ(shownRows[2]->objectName(), "monitorPosTotals");
    EXPECT_EQ(text(shownRows[2], "descrizione"), "Totale");
    // The sum of 10 and 15.5; the station that is not connected counts too.
    EXPECT_EQ(text(shownRows[2], "totaleLordo"), "€ 25,50");
    EXPECT_EQ(shownRows[2]->height(), 32);
    // The line closes the last station, above the totals.
    const auto lines = shown<QWidget>(screen, "lastRowLine");
    ASSERT_EQ(lines.size(), 1);
    // Compared in global coordinates, so it does not matter whether the line and the row share a
    // parent.
    EXPECT_LT(lines[0]->mapToGlobal(QPoint()).y(), shownRows[2]->mapToGlobal(QPoint()).y());
}

TEST_F(MonitorPOSFragmentTest, NoStationsShowTheEmptyViewAndAFailureTheErrorView) {
    showMonitor({});
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(server.requestsAt("/orvanepos/list").size(), 1u);

    // Set only after the first load has succeeded, so that the refresh is what fails. The counts
    // of 1 and then 2 also show that neither request was repeated.
    server.failWithStatus("/orvanepos/list", 500);
    QTest::mouseClick(action("refreshAction"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil(
        [this] { return screen->modelsBloc().state().kind() == ListModelState<MonitorPOS>::Kind::Error; }));
    EXPECT_EQ(server.requestsAt("/orvanepos/list").size(), 2u);
}
