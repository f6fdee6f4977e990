/*
 * Checks that an exception thrown inside an event handler is reported and announced to the user,
 * and that the event loop goes on. The fixture redirects both the reports and the notices into
 * lists, which the tests read after running events.
 */
#include "widgets/GuardedApplication.h"

#include "core/ErrorReport.h"
#include "support/TestEnvironment.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {
class FailingPaint : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        // Counts before it throws, so a test can tell that the paint was attempted.
        throw std::runtime_error("paint failed");
    }

public:
    int paints = 0;
};

struct Report {
    QString text;
    QVariantMap context;
};

class GuardedApplicationTest : public ::testing::Test {
protected:
    GuardedApplicationTest() {
        ErrorReport::install({{}, [this](const QString& text, const QVariantMap& context) {
                                  reports.push_back({text, context});
                              }});
        m_previousNotice =
            GuardedApplication::setFailureNotice([this](const QString& text) { notices << text; });
    }
    // Both callbacks capture this fixture, so they are taken out here, before its lists are
    // destroyed. The earlier notice is put back for the tests that follow.
    ~GuardedApplicationTest() override {
        GuardedApplication::setFailureNotice(std::move(m_previousNotice));
        ErrorReport::uninstall();
    }

    std::vector<Report> reports;
    QStringList notices;

private:
    GuardedApplication::FailureNotice m_previousNotice;
};
} // namespace

TEST_F(GuardedApplicationTest, TheTestsRunOnTheGuardedApplication) {
    // The other tests depend on this: under a plain QApplication their exceptions would not be
    // caught.
    EXPECT_NE(qobject_cast<GuardedApplication*>(QCoreApplication::instance()), nullptr);
}

TEST_F(GuardedApplicationTest, AFailingPaintIsReportedAndTheApplicationRunsOn) {
    FailingPaint widget;
    widget.resize(100, 100);
    widget.show();
    ASSERT_TRUE(processEventsUntil([&] { return widget.paints > 0; }));
    // Paints again at once, which must fail and be reported a second time without ending the
    // program.
    widget.repaint();

    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[0].text, "paint failed");
    // FailingPaint has no Q_OBJECT macro, so its meta object is the one of QWidget.
    EXPECT_EQ(reports[0].context.value("receiver"), "QWidget");
    EXPECT_EQ(reports[0].context.value("event"), int(QEvent::Paint));
    EXPECT_EQ(notices.first(), QStringLiteral("Si è verificato un errore"));

    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    EXPECT_TRUE(processEventsUntil([&] { return timerRan; }));
}

TEST_F(GuardedApplicationTest, AFailingTimerHandlerIsReportedAndLaterTimersStillRun) {
    QTimer::singleShot(0, [] { throw std::logic_error("timer failed"); });
    // An int is not a std::exception and carries no message, so the fixed text is reported for it.
    QTimer::singleShot(5, [] { throw 42; });
    int later = 0;
    QTimer repeating;
    QObject::connect(&repeating, &QTimer::timeout, [&] { ++later; });
    repeating.start(10);

    // Three ticks take about 30 ms, by which time both failing timers are due.
    EXPECT_TRUE(processEventsUntil([&] { return later >= 3; }));

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].text, "timer failed");
    EXPECT_EQ(reports[1].text, "Unknown exception");
    EXPECT_EQ(notices.size(), 2);
}
