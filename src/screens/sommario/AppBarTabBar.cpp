/*
 * Lays out the tabs and refits them to the bar. A change of width leads to fitTabs, which measures
 * the captions and hands a type size and padding to restyle. That method keeps the last pair, so
 * an unchanged choice does not set the style sheet again.
 */
#include "screens/sommario/AppBarTabBar.h"

#include "widgets/AppColors.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

AppBarTabBar::AppBarTabBar(const QStringList& texts, int current, QWidget* parent) : QTabBar(parent) {
    setObjectName(QStringLiteral("appBarTabs"));
    setExpanding(false);
    setUsesScrollButtons(true);
    setDrawBase(false);
    setDocumentMode(true);
    for (const QString& text : texts)
        addTab(text);
    setCurrentIndex(current);
    restyle(QFontInfo(font()).pixelSize(), maxPadding);
}

void AppBarTabBar::resizeEvent(QResizeEvent* event) {
    QTabBar::resizeEvent(event);
    if (event->oldSize().width() != event->size().width())
        fitTabs();
}

void AppBarTabBar::fitTabs() {
    // The largest type and the widest padding at which every tab fits the bar; the arrows only when
    // even the least do not.
    const int largest = QFontInfo(font()).pixelSize();
    // A base font already under minPixelSize lowers the bound too: at 9 pixels the loop runs once,
    // at 9.
    for (int size = largest; size >= std::min(largest, minPixelSize); --size) {
        QFont caption = font();
        caption.setPixelSize(size);
        // Matches the style sheet's font-weight of 500; another weight would measure widths that
        // are not the ones drawn.
        caption.setWeight(QFont::Medium);
        const QFontMetrics metrics(caption);
        int texts = 0;
        for (int i = 0; i < count(); ++i)
            texts += metrics.horizontalAdvance(tabText(i));
        // Shares the spare width between both sides of each tab, less one pixel: 400 wide with
        // five captions totalling 300 gives 100 / 10 - 1 = 9. Without tabs the division is
        // skipped.
        const int padding = count() > 0 ? (width() - texts) / (2 * count()) - 1 : maxPadding;
        if (padding >= minPadding) {
            restyle(size, std::min(padding, int(maxPadding)));
            return;
        }
    }
    restyle(std::min(largest, minPixelSize), minPadding);
}

void AppBarTabBar::restyle(int pixelSize, int padding) {
    if (pixelSize == m_pixelSize && padding == m_padding)
        return;
    m_pixelSize = pixelSize;
    m_padding = padding;
    setStyleSheet(QStringLiteral("QTabBar { background: %1; }"
                                 "QTabBar::tab { color: rgba(255, 255, 255, 179); font-weight: 500;"
                                 " font-size: %2px; padding: 8px %3px; }"
                                 "QTabBar::tab:selected { color: white; }"
                                 // The scroll arrows sit on the bar's colour, drawn in white.
                                 "QTabBar QToolButton { background: %1; border: none; color: white; }"
                                 "QTabBar QToolButton:hover { background: rgba(255, 255, 255, 40); }")
                      .arg(AppColors::primary.name())
                      .arg(pixelSize)
                      .arg(padding));
}
