#include "screens/sommario/AppBarTabBar.h"

#include "widgets/AppColors.h"

AppBarTabBar::AppBarTabBar(const QStringList& texts, int current, QWidget* parent) : QTabBar(parent) {
    setObjectName(QStringLiteral("appBarTabs"));
    setExpanding(false);
    setUsesScrollButtons(true);
    setDrawBase(false);
    setDocumentMode(true);
    setStyleSheet(QStringLiteral("QTabBar { background: %1; }"
                                 "QTabBar::tab { color: rgba(255, 255, 255, 179); font-weight: 500; }"
                                 "QTabBar::tab:selected { color: white; }"
                                 // The scroll arrows sit on the bar's colour, drawn in white.
                                 "QTabBar QToolButton { background: %1; border: none; color: white; }"
                                 "QTabBar QToolButton:hover { background: rgba(255, 255, 255, 40); }")
                      .arg(AppColors::primary.name()));
    for (const QString& text : texts)
        addTab(text);
    setCurrentIndex(current);
}
