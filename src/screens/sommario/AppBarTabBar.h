#pragma once

#include <QStringList>
#include <QTabBar>

// The tab bar a screen hangs under the page's app bar: white captions on the header colour, the
// current tab underlined in the accent, scrolling sideways when the tabs do not fit.
class AppBarTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit AppBarTabBar(const QStringList& texts, int current = 0, QWidget* parent = nullptr);
};
