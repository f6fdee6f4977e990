#include "shell/OverlayRoute.h"
#include "DialogDriver.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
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
