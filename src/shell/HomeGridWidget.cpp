/*
 * Shows the menu commands as square cells in a vertically scrolling area. rebuild() creates the
 * cells from the menu items and place() computes their geometry, so place() runs after each
 * rebuild and each resize of the viewport. Database and settings events renew the menu items
 * before the cells, and a click hands the cell's command to the navigation.
 */
#include "shell/HomeGridWidget.h"

#include "core/AppEvents.h"
#include "shell/HomeGridCell.h"
#include "shell/MenuItemsManager.h"
#include "shell/NavigationDrawerBloc.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

HomeGridWidget::HomeGridWidget(NavigationDrawerBloc& navigation, QWidget* parent)
    : BaseState(parent), m_navigation(&navigation), m_scroll(new QScrollArea(this)),
      m_content(new QWidget()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_content);
    // The content keeps the size that place() gives it; a resizable area would set the size
    // itself.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->installEventFilter(this);
    m_content->setObjectName(QStringLiteral("homeGrid"));
    rebuild();
}

// Rounds down to whole column steps, but never below the minimum, however narrow the window.
int HomeGridWidget::columnsFor(int windowWidth) {
    return std::max(minColumns, (windowWidth - 2 * margin) / columnStep);
}

QList<HomeGridCell*> HomeGridWidget::cells() const {
    QList<HomeGridCell*> shown;
    for (const QPointer<HomeGridCell>& cell : m_cells)
        if (cell)
            shown << cell;
    return shown;
}

void HomeGridWidget::initEventBus() {
    const auto rebuildItems = [this](const AppEvent&) {
        // Must come before rebuild(), which reads the items from the manager.
        MenuItemsManager::initializeMenuItems();
        rebuild();
    };
    m_databaseUpdated = eventbus().listen<DatabaseUpdated>(this, rebuildItems);
    m_settingsChanged = eventbus().listen<SettingsChanged>(this, rebuildItems);
}

void HomeGridWidget::doneEventBus() {
    m_databaseUpdated.cancel();
    m_settingsChanged.cancel();
}

void HomeGridWidget::rebuild() {
    // Clearing the list alone would leave the old cells on screen, as it holds only guarded
    // pointers and m_content is their parent.
    for (const QPointer<HomeGridCell>& cell : std::as_const(m_cells))
        delete cell.data();
    m_cells.clear();
    for (const MenuItemDefinition& item : MenuItemsManager::getGridMenuItems())
        m_cells << _buildGridItem(item);
    place();
}

HomeGridCell* HomeGridWidget::_buildGridItem(const MenuItemDefinition& item) {
    auto* cell = new HomeGridCell(item, m_content);
    // Copied because the item reference does not outlive the loop in rebuild(), while the click
    // handler does.
    const DrawerCommand command = item.command;
    connect(cell, &HomeGridCell::clicked, this, [this, command] {
        if (m_navigation)
            static_cast<void>(m_navigation->executeCommand(command));
    });
    // A child added to a parent that is already visible stays hidden until it is shown.
    cell->show();
    return cell;
}

void HomeGridWidget::place() {
    // The window's width decides the number of columns, but the viewport's width is what they
    // share.
    m_columns = columnsFor(window()->width());
    const int available = m_scroll->viewport()->width();
    // Held at zero so that a very narrow viewport gives no negative size.
    const int side = std::max(0, (available - 2 * margin - (m_columns - 1) * spacing) / m_columns);
    const QList<HomeGridCell*> shown = cells();
    for (int i = 0; i < shown.size(); ++i) {
        const int row = i / m_columns;
        const int column = i % m_columns;
        shown[i]->setGeometry(margin + column * (side + spacing), margin + row * (side + spacing), side,
                              side);
    }
    // Rounds up to count a partly filled last row: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (static_cast<int>(shown.size()) + m_columns - 1) / m_columns;
    const int height = 2 * margin + rows * side + std::max(0, rows - 1) * spacing;
    m_content->resize(available, height);
}

bool HomeGridWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        place();
    // The resize is passed on, so the scroll area still handles it.
    return BaseState::eventFilter(watched, event);
}
