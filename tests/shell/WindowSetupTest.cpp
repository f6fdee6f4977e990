/*
 * Checks that WindowSetup::prepare() leaves a window normal, titled and visible on the screen
 * under the pointer: centred at its own size when it fits, and brought within the screen when it
 * does not.
 */
#include "shell/WindowSetup.h"
#include "QtPrinters.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

TEST(WindowSetup, BringsTheWindowBackNormalCentredTitledAndShown) {
    for (const Qt::WindowStates state :
         {Qt::WindowStates(Qt::WindowMaximized), Qt::WindowStates(Qt::WindowMinimized),
          Qt::WindowStates(Qt::WindowFullScreen)}) {
        QWidget window;
        window.resize(400, 300);
        window.setWindowState(state);
        WindowSetup::prepare(window);

        // Only these three flags are compared, since a shown window may also carry WindowActive.
        EXPECT_EQ(window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen),
                  Qt::WindowNoState);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvane Mobile"));
        const QRect available = WindowSetup::screenUnderPointer()->availableGeometry();
        EXPECT_EQ(window.size(), QSize(400, 300));
        // QRect::center() rounds to whole pixels: a width of 400 starting at 0 has its centre at
        // 199, so one pixel of difference is accepted.
        EXPECT_NEAR(window.frameGeometry().center().x(), available.center().x(), 1);
        EXPECT_NEAR(window.frameGeometry().center().y(), available.center().y(), 1);
    }
}

TEST(WindowSetup, AWindowLargerThanTheScreenIsFittedToIt) {
    QWidget window;
    window.resize(5000, 4000);
    WindowSetup::prepare(window);
    // The frame geometry is used so that title bar and borders have to fit too.
    EXPECT_TRUE(WindowSetup::screenUnderPointer()->availableGeometry().contains(window.frameGeometry()))
        << ::testing::PrintToString(window.frameGeometry());
}
