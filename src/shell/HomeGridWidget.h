#pragma once

#include "core/EventBus.h"
#include "shell/BaseState.h"
#include "shell/MenuItemDefinition.h"

#include <QList>
#include <QPointer>

class HomeGridCell;
class NavigationDrawerBloc;
class QScrollArea;

// The command grid of the home screen: the grid's menu items as square cards, as many columns as the
// window's width allows (at least two), scrolling when they do not fit. A tap starts the item's
// command without waiting for it. Rebuilt when new data or preferences may change the items.
class HomeGridWidget : public BaseState {
    Q_OBJECT
public:
    static constexpr int margin = 16;
    static constexpr int spacing = 16;
    static constexpr int columnStep = 136;
    static constexpr int minColumns = 2;

    explicit HomeGridWidget(NavigationDrawerBloc& navigation, QWidget* parent = nullptr);

    // The columns for a window of that width.
    static int columnsFor(int windowWidth);
    int columns() const { return m_columns; }
    QList<HomeGridCell*> cells() const;

protected:
    void initEventBus() override;
    void doneEventBus() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    HomeGridCell* _buildGridItem(const MenuItemDefinition& item);
    void place();

    QPointer<NavigationDrawerBloc> m_navigation;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QList<QPointer<HomeGridCell>> m_cells;
    int m_columns = minColumns;
    EventSubscription m_databaseUpdated;
    EventSubscription m_settingsChanged;
};
