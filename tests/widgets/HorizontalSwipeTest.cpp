/*
 * Checks which mouse drags turn pages in an area and which are left to the widgets below the
 * pointer. The fixture lays out one widget of each kind, puts a swipe detector on the area and
 * another on the area nested in it, and records the steps of each separately. Every row of the
 * table at the end is one drag, with the steps and button clicks that it must produce.
 */
#include "widgets/HorizontalSwipe.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A page area with a button, a text field, a slider, a marked widget and a nested page area, beside a
// label outside the area; each drag goes from the centre of one of them (or an empty spot of the area).
struct Drag {
    const char* name;
    const char* from;
    QPoint delta;
    bool backToStart; // released where it began, after going the whole way
    QList<int> steps;
    QList<int> nestedSteps;
    int clicks;
};

// GoogleTest finds this by argument type and prints the drag's name in failures, instead of the
// raw bytes.
void PrintTo(const Drag& drag, std::ostream* out) {
    *out << drag.name;
}

class HorizontalSwipeTest : public ::testing::TestWithParam<Drag> {
protected:
    void SetUp() override {
        window.resize(400, 300);
        auto* area = new QWidget(&window);
        area->setGeometry(0, 0, 300, 300);
        auto* button = place(new QPushButton(QStringLiteral("Tocca"), area), "button", {10, 10, 200, 40});
        // place returns a plain QWidget, so the button has to be cast back before its signal can
        // be connected.
        QObject::connect(static_cast<QPushButton*>(button), &QPushButton::clicked, [this] { ++clicks; });
        place(new QLineEdit(QStringLiteral("Via Roma 1"), area), "field", {10, 60, 200, 30});
        place(new QSlider(Qt::Horizontal, area), "slider", {10, 100, 200, 30});
        HorizontalSwipe::setOwnsHorizontalDrag(place(new QLabel(area), "marked", {10, 140, 200, 30}), true);
        auto* nested = place(new QWidget(area), "nestedArea", {10, 180, 200, 60});
        place(new QLabel(QStringLiteral("Foto"), nested), "nested", {0, 0, 200, 60});
        place(new QLabel(area), "empty", {220, 100, 70, 100});
        place(new QLabel(&window), "outside", {300, 0, 100, 300});

        QObject::connect(new HorizontalSwipe(area), &HorizontalSwipe::swiped,
                         [this](int step) { steps << step; });
        // The inner area has its own detector and its own list, so a drag handled by both areas
        // would show up in both lists.
        QObject::connect(new HorizontalSwipe(nested), &HorizontalSwipe::swiped,
                         [this](int step) { nestedSteps << step; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The object name is the key that a Drag's from field is looked up by, so the two must match.
    QWidget* place(QWidget* widget, const char* name, const QRect& geometry) {
        widget->setObjectName(QString::fromLatin1(name));
        widget->setGeometry(geometry);
        return widget;
    }

    void drag(const Drag& d) {
        QWindow* handle = window.windowHandle();
        auto* from = window.findChild<QWidget*>(QString::fromLatin1(d.from));
        ASSERT_NE(from, nullptr);
        const QPoint start = from->mapTo(&window, from->rect().center());
        const QPoint end = start + d.delta;
        // Events go to the window and not to the widget, so that Qt picks the receiver below the
        // pointer as it does for a user.
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(handle, start + (end - start) * step / 8);
        // With backToStart the moves still cover the whole way, and only the release returns to
        // the beginning.
        QTest::mouseRelease(handle, Qt::LeftButton, {}, d.backToStart ? start : end);
        QCoreApplication::processEvents();
    }

    QWidget window;
    QList<int> steps;
    QList<int> nestedSteps;
    int clicks = 0;
};
} // namespace

TEST_P(HorizontalSwipeTest, ADragTurnsThePagesOnlyWhenItIsASwipeOverTheArea) {
    const Drag& d = GetParam();
    drag(d);
    EXPECT_EQ(steps, d.steps);
    EXPECT_EQ(nestedSteps, d.nestedSteps);
    EXPECT_EQ(clicks, d.clicks);
    // The button must not stay pressed after a swipe that took the mouse away from it.
    EXPECT_FALSE(window.findChild<QPushButton*>()->isDown()) << "the button was let go";
}

// Steps are 1 for a drag to the left and -1 to the right. The sideways part must be more than
// twice the vertical one: 40 by 19 counts, 40 by 20 does not. broughtBack ends where it began and
// turns nothing. fromAButton is released still over the button, near x = 29, so its zero clicks
// show that the swipe cancelled the press. fromOutside ends inside the area, near x = 269, but the
// press was outside, so it does not count.
INSTANTIATE_TEST_SUITE_P(Drags, HorizontalSwipeTest,
                         ::testing::Values(Drag{"tooShort", "empty", {-31, 0}, false, {}, {}, 0},
                                           Drag{"leftMostlySideways", "empty", {-40, 19}, false, {1}, {}, 0},
                                           Drag{"leftTooSteep", "empty", {-40, 20}, false, {}, {}, 0},
                                           Drag{"right", "empty", {80, -10}, false, {-1}, {}, 0},
                                           Drag{"broughtBack", "empty", {-80, 0}, true, {}, {}, 0},
                                           Drag{"fromAButton", "button", {-80, 0}, false, {1}, {}, 0},
                                           Drag{"tapOnAButton", "button", {0, 0}, false, {}, {}, 1},
                                           Drag{"shortOnAButton", "button", {-20, 0}, false, {}, {}, 1},
                                           Drag{"fromATextField", "field", {-80, 0}, false, {}, {}, 0},
                                           Drag{"fromASlider", "slider", {-80, 0}, false, {}, {}, 0},
                                           Drag{"fromAMarkedWidget", "marked", {-80, 0}, false, {}, {}, 0},
                                           Drag{"fromANestedArea", "nested", {-80, 0}, false, {}, {1}, 0},
                                           Drag{"fromOutside", "outside", {-80, 0}, false, {}, {}, 0}),
                         [](const ::testing::TestParamInfo<Drag>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique.
                             return std::string(info.param.name);
                         });
