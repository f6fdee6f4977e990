/*
 * Lays the bar out in a shown window and checks it from outside: the labels have to fit their
 * buttons, and a click has to report the index of the entry pressed. The layout test feeds each
 * button's own text, font and size back into fitLabel, so it judges the fit for the geometry the
 * buttons have once the window is shown. The click test listens to the tapped signal instead.
 */
#include "widgets/BottomNavigationBar.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
QPixmap square(const QColor& color) {
    QPixmap pixmap(BottomNavigationBar::iconSize, BottomNavigationBar::iconSize);
    pixmap.fill(color);
    return pixmap;
}

// The pages of a customer with balances and documents, the longest bar there is.
const QStringList partyPages{"Scheda", "Destinazioni", "Estratto conto", "Scheda Contabile", "Documenti"};
} // namespace

TEST(BottomNavigationBar, EveryLabelShowsWholeInNarrowAndWideWindows) {
    for (const int width : {400, 1200}) {
        for (int current = 0; current < partyPages.size(); ++current) {
            QWidget window;
            window.resize(width, BottomNavigationBar::barHeight);
            QList<BottomNavigationBar::Item> items;
            for (const QString& label : partyPages)
                items << BottomNavigationBar::Item{label, square};
            // The window is the bar's parent and deletes it at the end of each round.
            auto* bar = new BottomNavigationBar(items, &window);
            bar->resize(width, BottomNavigationBar::barHeight);
            bar->setCurrentIndex(current);
            window.show();
            for (int i = 0; i < partyPages.size(); ++i) {
                QToolButton* entry = bar->button(i);
                const auto fitted = BottomNavigationBar::fitLabel(entry->text(), entry->font(),
                                                                  entry->width(), entry->height());
                const QString where =
                    QStringLiteral("%1 px, entry %2, current %3").arg(width).arg(i).arg(current);
                // Joined with blanks, the fitted lines must give the label back, so a shortened or
                // dropped word fails here even if what is left fits.
                EXPECT_EQ(fitted.lines.join(QLatin1Char(' ')), partyPages.at(i)) << where.toStdString();
                const QFontMetrics metrics(fitted.font);
                for (const QString& line : fitted.lines)
                    EXPECT_LE(metrics.horizontalAdvance(line), entry->width()) << where.toStdString();
                EXPECT_LE(BottomNavigationBar::iconSize + int(fitted.lines.size()) * metrics.height(),
                          entry->height())
                    << where.toStdString();
                EXPECT_EQ(fitted.lines.size(), 1) << where.toStdString();
            }
        }
    }
}

TEST(BottomNavigationBar, ATapAsksForThatPage) {
    QWidget window;
    window.resize(400, BottomNavigationBar::barHeight);
    auto* bar = new BottomNavigationBar({{"Scheda", square}, {"Scheda Contabile", square}}, &window);
    bar->resize(400, BottomNavigationBar::barHeight);
    window.show();
    // The spy has to be connected before the click, since it records only what is emitted while it
    // listens.
    QSignalSpy tapped(bar, &BottomNavigationBar::tapped);
    QTest::mouseClick(bar->button(1), Qt::LeftButton);
    ASSERT_EQ(tapped.size(), 1);
    EXPECT_EQ(tapped.first().first().toInt(), 1);
}
