#pragma once

#include "shell/BaseAppBarFragment.h"
#include "shell/BaseListFragment.h"
#include "shell/LazyListView.h"
#include "shell/ScrollNotification.h"
#include "widgets/SearchTitleWidget.h"

#include <QPointer>
#include <QVariantMap>
#include <memory>

class ListModelBlocBase;
class OVMDrawerFiltersItem;
class QVBoxLayout;

// The half of the list frame that does not depend on the record type: the app-bar search and actions,
// the filters drawer, the paging on scroll and up to the end on End, the refresh on NeedRefreshEvent
// and the body that follows the list model's state. BaseFragmentStateList adds the rows of its record type.
class BaseFragmentStateListBase : public BaseAppBarFragment {
    Q_OBJECT
public:
    using FilterItems = QList<std::shared_ptr<OVMDrawerFiltersItem>>;

    static constexpr double scrollThreshold = 300.0;

    explicit BaseFragmentStateListBase(BaseListFragment view, QWidget* parent = nullptr);

    bool isForSelect() const { return m_isForSelect; }
    bool isSearchOpen() const { return m_searchOpen; }

    // The columns of the card grid for a window of that logical width.
    static int gridColumnsForWidth(int windowWidth);
    // The card grid's columns for the width the grid has, and how many times as tall as wide its tiles
    // are: by default the columns follow the window's width and the tiles are taller than wide.
    virtual int gridColumns(int gridWidth) const;
    virtual double gridTileAspect() const { return LazyListView::gridAspect; }

    virtual bool searchIcon() const { return true; }
    virtual bool addIcon() const { return false; }
    virtual void onAddIconPressed() {}
    virtual bool filterIcon() const { return false; }
    virtual bool refreshIcon() const { return false; }
    virtual FilterItems buildFilterDrawerItems() { return {}; }
    virtual bool useCardLayout() const { return false; }
    virtual bool useSingleLayout() const { return false; }
    bool useListLayout() const { return !useCardLayout() && !useSingleLayout(); }
    // The paging handler: asks for the next page within scrollThreshold of the end. Yields false.
    virtual bool onListScroll(const ScrollNotification& notification);

    bool backIcon() const override { return m_isForSelect; }
    QWidget* titleWidget() override;
    QList<QWidget*> buildActions() override;
    QWidget* buildRightDrawer() override;
    void filtersChanged() override;

    void openSearch(bool autofocus = true);
    void closeSearch();
    void changeSearchText(const QString& text, bool debounce = true);
    void cleanFilters();
    void showFilterDrawer();
    QVariantMap& additiveFilters();

    ListModelBlocBase& modelsBlocBase() const { return *m_bloc; }
    // The search field while the search is open.
    SearchTitleWidget* searchField() const { return m_searchField; }
    // The layout view (list, grid or pages) while one is shown.
    LazyListView* layoutView() const { return m_layoutView; }
    // What the body shows now.
    QWidget* bodyContent() const { return m_content; }

    // Builds the cells in view again (a record shown changed in place).
    void redrawCells();
    // Shows the loaded rows again in the layout the screen asks for now.
    void relayout();

    QWidget* buildEmpty() const;
    QWidget* buildError() const;
    static QWidget* buildBottomLoader();

protected:
    // Makes the list model; called once at set-up.
    virtual std::unique_ptr<ListModelBlocBase> createModelsBlocBase() = 0;
    // The number of rows loaded.
    virtual int loadedCount() const = 0;
    // The body for the model's current state.
    virtual QWidget* buildForState() = 0;
    // A cell of the layout view: a row of items, or the bottom loader past the last item.
    virtual QWidget* buildCell(LazyListView::Mode mode, int index) = 0;

    // The layout view of that mode, kept between states (a new one when the mode changed), showing
    // `count` cells; `append` keeps the cells built before `keepBefore`, otherwise it starts again.
    LazyListView* layoutViewFor(LazyListView::Mode mode, int count, bool append, int keepBefore);

    QWidget* buildHasData() override;
    void initEventBus() override;
    void doneEventBus() override;

    // A failure the user is told of, over the list.
    void toastError(const QString& text);
    // A record the list could not read again goes to the error report.
    static void reportReadFailure(const std::exception& error);

    // Reloads the list when an event of a record created elsewhere (its `isNew`) arrives while shown;
    // changes of existing records refresh in their rows.
    template <typename Event> [[nodiscard]] EventSubscription reloadOnNew() {
        return eventbus().listen<Event>(this, [this](const Event& event) {
            if (mounted() && event.isNew)
                filtersChanged();
        });
    }

private:
    // The leave check of the page: an open search is closed instead of leaving.
    QCoro::Task<bool> willPop();
    void showContent(QWidget* content);
    void takeFocusFromAround();
    QWidget* actionButton(int icon, const QString& name, const std::function<void()>& action);

    bool m_isForSelect;
    // The widget around the list that held the focus the list took.
    QPointer<QWidget> m_focusGiver;
    std::unique_ptr<ListModelBlocBase> m_bloc;
    bool m_searchOpen = false;
    bool m_autofocus = true;
    QPointer<SearchTitleWidget> m_searchField;
    QPointer<QWidget> m_guard;
    QVBoxLayout* m_hostLayout = nullptr;
    QPointer<QWidget> m_content;
    QPointer<LazyListView> m_layoutView;
    EventSubscription m_needRefresh;
};
