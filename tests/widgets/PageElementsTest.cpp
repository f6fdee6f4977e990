/*
 * Checks a page wrapper that asks a coroutine before it lets the user leave, and a button that
 * opens a file chooser and hands the picked path to a callback. The leave checks are small
 * coroutines that answer yes, answer no or throw, and a signal spy counts the leaves that follow.
 * Qt events run between an action and its check, because the results arrive through the event
 * loop.
 */
#include "DialogDriver.h"

#include "support/TestEnvironment.h"
#include "widgets/BackGuard.h"
#include "widgets/CameraFab.h"

#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
QCoro::Task<bool> answer(bool yes) {
    co_return yes;
}
QCoro::Task<bool> failingCheck() {
    // The co_return below is never reached, but it makes this function a coroutine, so the
    // exception is kept in the task and reaches whoever awaits it.
    throw std::runtime_error("no answer");
    co_return true;
}
} // namespace

TEST(BackGuard, BackKeyLeavesOnlyWhenTheCheckSaysYes) {
    const struct {
        BackGuard::LeaveCheck check;
        Qt::Key key;
        int leaves;
    } cases[] = {
        {[] { return answer(true); }, Qt::Key_Escape, 1},
        {[] { return answer(true); }, Qt::Key_Back, 1},
        {[] { return answer(false); }, Qt::Key_Escape, 0},
        {[] { return failingCheck(); }, Qt::Key_Escape, 0},
    };
    for (const auto& c : cases) {
        BackGuard page(new QLabel(QStringLiteral("Scheda contabile")), c.check);
        QSignalSpy left(&page, &BackGuard::leaveAccepted);
        page.show();
        QTest::keyClick(page.content(), c.key);
        processEventsFor(std::chrono::milliseconds(20));
        EXPECT_EQ(left.count(), c.leaves) << c.key;
    }
}

TEST(BackGuard, PageNoLongerShownDoesNotLeave) {
    BackGuard page(new QLabel(QStringLiteral("Scheda")), [] { return answer(true); });
    QSignalSpy left(&page, &BackGuard::leaveAccepted);
    // The check would say yes, yet a page that was not shown refuses to leave and sends no signal.
    EXPECT_FALSE(QCoro::waitFor(page.requestLeave()));
    EXPECT_EQ(left.count(), 0);
    page.show();
    EXPECT_TRUE(QCoro::waitFor(page.requestLeave()));
    EXPECT_EQ(left.count(), 1);
}

TEST(CameraFab, ChosenPictureGoesToTheUploadAndCancelDoesNothing) {
    const QString picture = testRoot() + QStringLiteral("/foto.png");
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    QWidget page;
    page.resize(400, 600);
    QStringList uploaded;
    auto* fab = new CameraFab([&uploaded](const QString& path) { uploaded << path; }, &page);
    page.show();

    for (const bool choose : {false, true}) {
        DialogDriver::click(fab);
        QFileDialog* chooser = nullptr;
        ASSERT_TRUE(
            processEventsUntil([&] { return (chooser = DialogDriver::visible<QFileDialog>()) != nullptr; }));
        if (choose) {
            chooser->selectFile(picture);
            // QFileDialog::accept is protected; the call through QDialog is allowed and, being
            // virtual, still runs the chooser's own version.
            static_cast<QDialog*>(chooser)->accept();
        } else {
            chooser->reject();
        }
        processEventsFor(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(uploaded, QStringList{picture});
}
