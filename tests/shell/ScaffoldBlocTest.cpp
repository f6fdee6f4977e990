/*
 * Publishes app bar changes through a ScaffoldBloc and checks what reaches a Scaffold. The fixture
 * connects the two: each appBarPublished signal has its title noted and is then drawn by the
 * frame. Signals arrive from the event loop and not inside the publishing call, so the tests call
 * deliver after publishing and before looking at the frame. Several tests also follow who deletes
 * the widgets handed to the bar, using QPointer to see them go.
 */
#include "shell/ScaffoldBloc.h"

#include "shell/Scaffold.h"
#include "shell/ScaffoldAppBar.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class ScaffoldBlocTest : public ::testing::Test {
protected:
    ScaffoldBlocTest() {
        QObject::connect(&bloc, &ScaffoldBloc::appBarPublished, &frame,
                         [this](const AppBarProvider* provider) {
                             // The title is read when the signal arrives, not when it was
                             // published, so the list shows the provider's state at delivery.
                             published << provider->title;
                             frame.redraw(*provider);
                         });
        frame.resize(400, 600);
    }

    // Runs the queued publications, then the deletions they asked for. The second step is needed
    // because processEvents does not carry out deleteLater requests when no event loop is running
    // above it.
    void deliver() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The frame is declared first because the bloc is built with its address; being destroyed in
    // reverse order, the bloc goes before the frame.
    Scaffold frame;
    ScaffoldBloc bloc{&frame};
    QStringList published;
};
} // namespace

TEST_F(ScaffoldBlocTest, PublicationsArriveAfterTheCallInOrderWithTheSameProvider) {
    const AppBarProvider* seen = nullptr;
    QObject::connect(&bloc, &ScaffoldBloc::appBarPublished, &frame,
                     [&seen](const AppBarProvider* provider) { seen = provider; });
    bloc.appBarTitle(QStringLiteral("Primo"), QStringLiteral("sotto"));
    bloc.appBarTitle(QStringLiteral("Secondo"));
    EXPECT_TRUE(published.isEmpty()) << "nothing is delivered inside the publishing call";
    deliver();
    // Each delivery reads the provider as it is then.
    EXPECT_EQ(published, QStringList({"Secondo", "Secondo"}));
    EXPECT_EQ(seen, &bloc.provider());
    EXPECT_TRUE(bloc.provider().subtitle.isEmpty()) << "a missing subtitle becomes empty";
}

TEST_F(ScaffoldBlocTest, AReplacedWidgetIsDeletedAndAKeptOneStays) {
    QPointer<QWidget> first = new QToolButton();
    QPointer<QWidget> kept = new QToolButton();
    bloc.appBarActions({first, kept});
    deliver();
    frame.show();
    // Leaving the first button out of the new list is what gives it up for deletion, while the one
    // listed again has to survive the redraw.
    bloc.appBarActions({kept});
    deliver();
    EXPECT_FALSE(first);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->isVisible());
    EXPECT_TRUE(frame.appBar()->isAncestorOf(kept));
}

TEST_F(ScaffoldBlocTest, WidgetsTheFrameNeverDrewGoWithTheChannel) {
    QPointer<QWidget> icon = new QToolButton();
    {
        // Nothing is connected to this channel, so no frame ever takes the icon over and the
        // channel has to delete it itself.
        ScaffoldBloc lonely(nullptr);
        lonely.appBarLeftIcon(icon);
        EXPECT_TRUE(icon);
    }
    EXPECT_FALSE(icon);
}

TEST_F(ScaffoldBlocTest, TheLeadingControlReplacesTheDrawerButton) {
    frame.setDrawerBuilder([] { return new QLabel(QStringLiteral("drawer")); });
    frame.show();
    bloc.appBarTitle(QStringLiteral("Titolo"));
    deliver();
    EXPECT_TRUE(frame.appBar()->drawerButton()->isVisible());
    auto* back = new QToolButton();
    bloc.appBarLeftIcon(back);
    deliver();
    EXPECT_FALSE(frame.appBar()->drawerButton()->isVisible());
    EXPECT_TRUE(back->isVisible());
}

TEST_F(ScaffoldBlocTest, ATitleWidgetTakesThePlaceOfTheTitle) {
    frame.show();
    auto* search = new QLabel(QStringLiteral("Trova..."));
    bloc.appBarTitle(QStringLiteral("Articoli"), QStringLiteral("sotto"), search);
    deliver();
    EXPECT_EQ(frame.appBar()->titlePlace(), search);
    bloc.appBarTitle(QStringLiteral("Articoli"));
    deliver();
    // The place is recognised by its object name and not compared with search, which may have been
    // deleted when it was replaced.
    EXPECT_NE(frame.appBar()->titlePlace(), nullptr);
    EXPECT_EQ(frame.appBar()->titlePlace()->objectName(), QStringLiteral("appBarTitle"));
}

TEST_F(ScaffoldBlocTest, TheTabBarShowsUnderTheBarUntilRemoved) {
    frame.show();
    QPointer<QTabBar> tabs = new QTabBar();
    tabs->addTab(QStringLiteral("Uno"));
    bloc.appBarBottom(tabs);
    deliver();
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(tabs->isVisible());
    // Only the difference in height matters: the bar must shrink again once the tabs are gone,
    // whatever its own height is.
    const int withTabs = frame.appBar()->sizeHint().height();
    bloc.appBarBottom(nullptr);
    deliver();
    EXPECT_FALSE(tabs);
    EXPECT_LT(frame.appBar()->sizeHint().height(), withTabs);
}

TEST_F(ScaffoldBlocTest, TheFilterDrawerOpensOnlyWhileTheFrameIsShown) {
    auto* filters = new QLabel(QStringLiteral("Filtri"));
    bloc.setFilterDrawer(filters);
    deliver();
    // Asking while the frame is hidden must have no effect. The same request after show opens the
    // drawer at once, although its slide takes longer.
    bloc.showFilterDrawer();
    EXPECT_FALSE(frame.isEndDrawerOpen());
    frame.show();
    bloc.showFilterDrawer();
    EXPECT_TRUE(frame.isEndDrawerOpen());
    // QRect::right is x + width - 1, so a drawer resting against the edge of a frame 400 wide ends
    // at 399.
    EXPECT_TRUE(processEventsUntil([&] { return filters->geometry().right() == frame.width() - 1; }));
}

TEST_F(ScaffoldBlocTest, NothingIsDeliveredAfterDispose) {
    // One title is still queued when dispose is called and the other is published after it;
    // neither may arrive.
    bloc.appBarTitle(QStringLiteral("Prima"));
    bloc.dispose();
    bloc.appBarTitle(QStringLiteral("Dopo"));
    deliver();
    EXPECT_TRUE(published.isEmpty());
}
