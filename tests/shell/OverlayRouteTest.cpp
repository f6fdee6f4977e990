/*
 * Pushes pages over a plain window through OverlayRoute and checks how presses, keys and scans are
 * shared between the page and what lies below it. launch starts the push and returns an outcome
 * that the tests poll: done tells whether the route has finished, value holds what it gave back.
 * The fixtures push their page in the constructor, so a test body begins with the route already
 * open or still moving. Waits of 350 ms let a slide finish, while shorter ones look at the state
 * in the middle of it.
 */
#include "shell/OverlayRoute.h"
#include "DialogDriver.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "support/TestEnvironment.h"
#include "widgets/BarcodeScanRouter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// A sheet whose page is a plain column with a caption: presses on it are not taken by any control, so
// they travel up to the route.
class OverlayRouteTest : public ::testing::TestWithParam<OverlayRoute::Kind> {
protected:
    OverlayRouteTest() {
        window.resize(400, 700);
        window.show();
        processEventsFor(20ms);
        auto page = std::make_unique<QWidget>();
        caption = new QLabel(QStringLiteral("Nuova riga"));
        (new QVBoxLayout(page.get()))->addWidget(caption);
        // Ownership of the page moves into the route here, so caption is a borrowed pointer that
        // lasts only as long as the route keeps the page.
        result = launch(OverlayRoute::push(&window, std::move(page), GetParam()));
        processEventsFor(350ms);
    }

    QWidget window;
    QLabel* caption = nullptr;
    std::shared_ptr<Outcome<std::any>> result;
};
} // namespace

TEST_P(OverlayRouteTest, APressOnThePageItselfLeavesItOpen) {
    QTest::mouseClick(caption, Qt::LeftButton);
    processEventsFor(350ms);
    EXPECT_FALSE(result->done);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OverlayRouteTest,
                         ::testing::Values(OverlayRoute::Kind::Sheet, OverlayRoute::Kind::Page));

TEST(OverlayRouteFocusTest, TheKeysGoBackWhereTheyWentOnceThePageHasGone) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    column->addWidget(first);
    column->addWidget(second);
    window.resize(400, 700);
    window.show();
    // Keyboard focus is only reported for the active window, so without this wait the focus check
    // at the end would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The second field is used on purpose: focus that merely fell to the first field of the window
    // would fail the test.
    second->setFocus();
    auto page = std::make_unique<QLineEdit>();
    QLineEdit* field = page.get();
    const auto result = launch(OverlayRoute::push(&window, std::move(page), OverlayRoute::Kind::Page));
    processEventsFor(350ms);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
    EXPECT_EQ(QApplication::focusWidget(), second);
}

namespace {
// A window whose own content holds a field with the keyboard focus, and a page to push over it; both
// listen for scans.
class OverlayRouteLeaving : public ::testing::Test {
protected:
    OverlayRouteLeaving() {
        window.resize(400, 700);
        below = new QLineEdit(&window);
        // The field covers the whole window, so a hit test at the centre finds it once the pushed
        // page no longer takes the taps.
        below->setGeometry(window.rect());
        belowScans =
            BarcodeScanRouter::listen(below, [this](const QString& code) { heard << "below " + code; });
        window.show();
        QApplication::setActiveWindow(&window);
        below->setFocus();
        processEventsFor(20ms);
        auto content = std::make_unique<QLineEdit>();
        page = content.get();
        pageScans = BarcodeScanRouter::listen(page, [this](const QString& code) { heard << "page " + code; });
        result = launch(OverlayRoute::push(&window, std::move(content), OverlayRoute::Kind::Page));
    }

    void scan() {
        eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234567890")));
        processEventsFor(30ms);
    }

    QWidget window;
    QLineEdit* below = nullptr;
    // The page is deleted once its slide out has ended, at a moment the test does not control.
    // QPointer turns null then, where a plain pointer would dangle.
    QPointer<QLineEdit> page;
    QStringList heard;
    BarcodeScanRouter::Subscription belowScans;
    BarcodeScanRouter::Subscription pageScans;
    std::shared_ptr<Outcome<std::any>> result;
};
} // namespace

TEST_F(OverlayRouteLeaving, APageStillSlidingInOrShownTakesTheScansAndTheKeys) {
    // The first scan comes about 100 ms after the push, with the page still sliding in. The second
    // comes at about 100 + 30 + 300 = 430 ms, when it stands still, the 30 ms being spent inside
    // scan.
    for (const auto wait : {100ms, 300ms}) {
        SCOPED_TRACE(wait.count());
        processEventsFor(wait);
        scan();
        EXPECT_EQ(QApplication::focusWidget(), page.data());
    }
    EXPECT_EQ(heard, (QStringList{"page 8001234567890", "page 8001234567890"}));
}

TEST_F(OverlayRouteLeaving, AClosedPageStillSlidingAwayLeavesScansKeysAndTapsToThePageBelow) {
    processEventsFor(350ms);
    OverlayRoute::pop(page, QStringLiteral("fatto"));
    processEventsFor(30ms);
    // Everything after this line is about the slide out, so the test stops here if the page has
    // already gone.
    ASSERT_TRUE(page && page->isVisible()) << "the page slides away for a while";
    EXPECT_TRUE(result->done);
    EXPECT_EQ(std::any_cast<QString>(result->value), QStringLiteral("fatto"));
    EXPECT_EQ(QApplication::focusWidget(), below);
    scan();
    EXPECT_EQ(heard, QStringList{"below 8001234567890"});
    // childAt names the widget a tap at the centre would reach, although the closing page is still
    // drawn there.
    EXPECT_EQ(window.childAt(window.rect().center()), below);
}
