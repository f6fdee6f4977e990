/*
 * Runs the part of a list page that does not know the record type: it owns the list model, shows a
 * body for each state of it and keeps the app bar in step with the search. Set-up makes the model,
 * ties its stateChanged signal to showContent and posts the first fetch. From then on scrolling,
 * the End key, the search and refresh events only send requests to the model, and the new body
 * comes back through that signal. m_bloc is null until initEventBus has run, so the methods that
 * use it need set-up first.
 */
#include "shell/BaseFragmentStateListBase.h"

#include "core/AppEvents.h"
#include "core/ErrorReport.h"
#include "data/ListModelBlocBase.h"
#include "shell/OVMDrawerFilters.h"
#include "shell/OverlayRoute.h"
#include "shell/ScaffoldBloc.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppIcons.h"
#include "widgets/BackGuard.h"
#include "widgets/BarcodeScanRouter.h"
#include "widgets/CircularProgressIndicator.h"
#include "widgets/ContentErrorWidget.h"
#include "widgets/EmptyResultImageWidget.h"
#include "widgets/SearchTitleWidget.h"

#include <QApplication>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

BaseFragmentStateListBase::BaseFragmentStateListBase(BaseListFragment view, QWidget* parent)
    : BaseAppBarFragment(view, parent), m_isForSelect(view.isForSelect) {
    // The focus given to the page around the list (the page opening, a scan capture taking it back)
    // goes on to the list, once the focus has settled.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only a widget that contains the list passes: a field or button beside it is not its
        // ancestor and keeps the focus. `now` is null when no widget of the application holds the
        // focus.
        if (now && m_layoutView && now != m_layoutView && now->isAncestorOf(m_layoutView))
            QMetaObject::invokeMethod(this, &BaseFragmentStateListBase::takeFocusFromAround,
                                      Qt::QueuedConnection);
    });
}

// Each limit belongs to the smaller count: 600 gives 2 columns, 601 gives 3, 1720 gives 6, and any
// wider window stays at 7.
int BaseFragmentStateListBase::gridColumnsForWidth(int windowWidth) {
    if (windowWidth <= 600)
        return 2;
    if (windowWidth <= 880)
        return 3;
    if (windowWidth <= 1140)
        return 4;
    if (windowWidth <= 1440)
        return 5;
    if (windowWidth <= 1720)
        return 6;
    return 7;
}

// The grid's own width is ignored: in a window 1000 wide the grid gets 4 columns even if a side
// panel leaves it less room.
int BaseFragmentStateListBase::gridColumns(int) const {
    return gridColumnsForWidth(window()->width());
}

bool BaseFragmentStateListBase::onListScroll(const ScrollNotification& notification) {
    // With an extent of 2000, position 1600 is 400 from the end and asks for nothing; position
    // 1750 is 250 away, within the 300 of scrollThreshold, and asks for a page.
    const double distance = notification.maxScrollExtent - notification.pixels;
    // A NaN distance compares false with the threshold, so without its own test it would go on to
    // a fetch.
    if (std::isnan(distance) || distance > scrollThreshold)
        return false;
    // Scrolling near the end sends many notifications; while a fetch runs they must not ask for
    // the same page again.
    if (m_bloc->fetching())
        return false;
    m_bloc->post(ListModelEvent::fetch(loadedCount(), true, false));
    return false;
}

// The field is made once for each opening and handed back on later calls, so a rebuilt app bar
// does not cost the user the cursor or the focus. Null means that no search is open.
QWidget* BaseFragmentStateListBase::titleWidget() {
    if (!m_searchOpen)
        return nullptr;
    if (!m_searchField) {
        // The callbacks are plain functions kept by the field, with no connection to end them when
        // the page goes, so each one checks the page first.
        QPointer<BaseFragmentStateListBase> self(this);
        m_searchField = new SearchTitleWidget(
            m_bloc->searchText(),
            [self] {
                if (self)
                    self->closeSearch();
            },
            [self](const QString& text) {
                if (self)
                    self->changeSearchText(text);
            },
            m_autofocus);
        // Down goes from the search to its results, the first one current.
        m_searchField->setDownAction([self] {
            // The list view can live on hidden while the empty or error body shows, so it must
            // also be the current content.
            if (self && self->m_layoutView && self->m_content == self->m_layoutView)
                self->m_layoutView->focusRow(0);
        });
    }
    m_searchField->setSearchText(m_bloc->searchText());
    return m_searchField;
}

QWidget* BaseFragmentStateListBase::actionButton(int icon, const QString& name,
                                                 const std::function<void()>& action) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(AppIcons::icon(static_cast<AppIcons::Icon>(icon), 24, Qt::white));
    button->setIconSize(QSize(24, 24));
    QPointer<BaseFragmentStateListBase> self(this);
    // The button is the context, so the connection ends with it. The page is checked apart,
    // because the actions passed in capture a bare `this`.
    connect(button, &QToolButton::clicked, button, [self, action] {
        if (self)
            action();
    });
    return button;
}

QList<QWidget*> BaseFragmentStateListBase::buildActions() {
    QList<QWidget*> actions;
    // openSearch can be called on a screen without a search icon; the close button must appear
    // there too.
    if (searchIcon() || m_searchOpen) {
        if (m_searchOpen)
            actions << actionButton(int(AppIcons::Icon::Close), QStringLiteral("closeSearchAction"),
                                    [this] { closeSearch(); });
        else
            actions << actionButton(int(AppIcons::Icon::Search), QStringLiteral("searchAction"),
                                    [this] { openSearch(true); });
    }
    if (addIcon())
        actions << actionButton(int(AppIcons::Icon::Add), QStringLiteral("addAction"),
                                [this] { onAddIconPressed(); });
    if (filterIcon())
        actions << actionButton(int(AppIcons::Icon::FilterList), QStringLiteral("filterAction"),
                                [this] { showFilterDrawer(); });
    if (refreshIcon())
        actions << actionButton(int(AppIcons::Icon::Refresh), QStringLiteral("refreshAction"),
                                [] { eventbus().fire(NeedRefreshEvent()); });
    if (actions.isEmpty()) {
        // The actions are never an empty list.
        auto* none = new QWidget;
        none->setObjectName(QStringLiteral("noAction"));
        none->setFixedSize(0, 0);
        actions << none;
    }
    return actions;
}

QWidget* BaseFragmentStateListBase::buildRightDrawer() {
    const FilterItems items = buildFilterDrawerItems();
    if (items.isEmpty())
        return nullptr;
    return new OVMDrawerFilters(*this, items);
}

// Also the way to reload for NeedRefreshEvent and reloadOnNew, not only for a change of filters.
void BaseFragmentStateListBase::filtersChanged() {
    m_bloc->filtersChanged();
}

void BaseFragmentStateListBase::openSearch(bool autofocus) {
    // titleWidget reads the flag when it makes the field, so it has to be set before the app bar
    // is refreshed.
    m_autofocus = autofocus;
    m_searchOpen = true;
    refreshAppBar();
    m_autofocus = true;
}

void BaseFragmentStateListBase::closeSearch() {
    m_searchOpen = false;
    // The app bar lets go of the field (and deletes it later); the next opening makes a new one.
    m_searchField = nullptr;
    // The model keeps its own search text and titleWidget fills a new field from it, so it has to
    // be cleared as well.
    m_bloc->changeSearchText(QString(), true);
    refreshAppBar();
}

void BaseFragmentStateListBase::changeSearchText(const QString& text, bool debounce) {
    m_bloc->changeSearchText(text, debounce);
    refreshAppBar();
}

// Only an open search is closed; this method leaves the entries of additiveFilters alone.
void BaseFragmentStateListBase::cleanFilters() {
    if (m_searchOpen)
        closeSearch();
}

void BaseFragmentStateListBase::showFilterDrawer() {
    if (ScaffoldBloc* bloc = view().scaffoldBloc)
        bloc->showFilterDrawer();
}

// Hands out the model's own map. Writing to it tells nobody, so call filtersChanged afterwards.
QVariantMap& BaseFragmentStateListBase::additiveFilters() {
    return m_bloc->additiveFilters();
}

void BaseFragmentStateListBase::redrawCells() {
    if (!m_layoutView)
        return;
    // The same two calls as an append in layoutViewFor, with the count unchanged; reset would
    // start the list again.
    m_layoutView->invalidateFrom(0);
    m_layoutView->setCount(m_layoutView->count());
}

void BaseFragmentStateListBase::toastError(const QString& text) {
    WidgetViewContext(this).toastError(text);
}

void BaseFragmentStateListBase::reportReadFailure(const std::exception& error) {
    ErrorReport::captureException(error);
}

void BaseFragmentStateListBase::relayout() {
    showContent(buildForState());
}

QWidget* BaseFragmentStateListBase::buildEmpty() const {
    auto* empty = new EmptyResultImageWidget;
    empty->setObjectName(QStringLiteral("emptyBody"));
    return empty;
}

QWidget* BaseFragmentStateListBase::buildError() const {
    auto* error = new ContentErrorWidget(std::nullopt, true);
    error->setObjectName(QStringLiteral("errorBody"));
    return error;
}

QWidget* BaseFragmentStateListBase::buildBottomLoader() {
    constexpr int box = 33;
    constexpr int inset = 4;
    auto* loader = new QWidget;
    loader->setObjectName(QStringLiteral("bottomLoader"));
    // The spinner's 33 plus an inset of 4 above and below makes a height of 41.
    loader->setFixedHeight(box + 2 * inset);
    auto* layout = new QVBoxLayout(loader);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(new CircularProgressIndicator(QColor(0xF2943E), box, 1.5), 0, Qt::AlignCenter);
    return loader;
}

// A view of another mode is replaced, a missing one is made, and one that fits is kept. For
// example, appending with `keepBefore` 20 and `count` 41 keeps cells 0 to 19 and drops those from
// 20 on.
LazyListView* BaseFragmentStateListBase::layoutViewFor(LazyListView::Mode mode, int count, bool append,
                                                       int keepBefore) {
    if (m_layoutView && m_layoutView->mode() != mode) {
        // Forgotten as the body too, so that showContent does not handle a view that is already on
        // its way out.
        if (m_content == m_layoutView)
            m_content = nullptr;
        // Out of sight at once: its deletion waits for the event loop.
        m_layoutView->hide();
        m_layoutView->deleteLater();
        // deleteLater leaves the pointer set until the event loop runs, so it is cleared by hand
        // for the test below to make a new view.
        m_layoutView = nullptr;
    }
    if (!m_layoutView) {
        // The mode is captured by value, so a view asks for cells of the mode it was made with.
        m_layoutView = new LazyListView(mode, [this, mode](int index) { return buildCell(mode, index); });
        m_layoutView->setObjectName(QStringLiteral("layoutView"));
        m_layoutView->setColumnCount([this](int width) { return gridColumns(width); });
        m_layoutView->setGridAspect(gridTileAspect());
        connect(m_layoutView, &LazyListView::scrolled, this,
                [this](const ScrollNotification& notification) { onListScroll(notification); });
        connect(m_layoutView, &LazyListView::endWanted, this,
                [this] { m_bloc->post(ListModelEvent::fetchToEnd()); });
        m_layoutView->setCount(count);
        return m_layoutView;
    }
    if (append) {
        m_layoutView->invalidateFrom(keepBefore);
        m_layoutView->setCount(count);
    } else {
        m_layoutView->reset(count);
    }
    return m_layoutView;
}

QWidget* BaseFragmentStateListBase::buildHasData() {
    if (!m_guard) {
        auto* host = new QWidget;
        host->setObjectName(QStringLiteral("listHost"));
        m_hostLayout = new QVBoxLayout(host);
        m_hostLayout->setContentsMargins(0, 0, 0, 0);
        QPointer<BaseFragmentStateListBase> self(this);
        auto* guard = new BackGuard(host, [self]() -> QCoro::Task<bool> {
            return self ? self->willPop() : []() -> QCoro::Task<bool> {
                co_return false;
            }();
        });
        connect(guard, &BackGuard::leaveAccepted, this, [this] { OverlayRoute::pop(this); });
        m_guard = guard;
        // showContent puts nothing up until m_hostLayout exists, so the present state is shown
        // here; later ones arrive through stateChanged.
        showContent(buildForState());
    }
    return m_guard;
}

QCoro::Task<bool> BaseFragmentStateListBase::willPop() {
    // While the search is open, leaving closes the search instead.
    if (m_searchOpen) {
        closeSearch();
        // False keeps the page open: the first attempt to leave closes the search, and the next
        // one reaches onWillPopCallback.
        co_return false;
    }
    auto asking = onWillPopCallback();
    co_return co_await std::move(asking);
}

// Bodies other than the list view serve once and are deleted when replaced, so buildForState must
// not hand back one that was replaced earlier.
void BaseFragmentStateListBase::showContent(QWidget* content) {
    // layoutViewFor returns the same view when only its rows changed; there is nothing to swap
    // then, and the focus stays put.
    if (content == m_content || !m_hostLayout)
        return;
    if (m_content) {
        // A list about to hide gives the focus back to where it took it from, not to a chance control.
        if (m_content == m_layoutView && m_layoutView->hasFocus() && m_focusGiver &&
            m_focusGiver->isVisible())
            m_focusGiver->setFocus(Qt::OtherFocusReason);
        m_hostLayout->removeWidget(m_content);
        m_content->hide();
        // The layout view outlives the other bodies, so that pages appended keep the scroll place.
        if (m_content != m_layoutView)
            m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        m_hostLayout->addWidget(content, 1);
        content->show();
    }
    // Comes after the view has its place in the host: before that, a new view has no widget around
    // it to take the focus from.
    if (content && content == m_layoutView)
        takeFocusFromAround();
}

void BaseFragmentStateListBase::takeFocusFromAround() {
    // The keys of a page that holds the focus itself (a page just opened, a screen's scan capture) reach
    // its list at once: the list takes the focus from the widget around it. A field or a control keeps it.
    QWidget* focused = QApplication::focusWidget();
    if (focused && m_layoutView && m_content == m_layoutView && focused != m_layoutView &&
        focused->isAncestorOf(m_layoutView) && BarcodeScanRouter::isInFront(m_layoutView)) {
        m_focusGiver = focused;
        // This raises focusChanged again, but with the list itself as the new holder, which the
        // constructor's handler ignores.
        m_layoutView->setFocus(Qt::OtherFocusReason);
    }
}

void BaseFragmentStateListBase::initEventBus() {
    // Made before the base set-up and the subscription, since the methods they can lead to use
    // m_bloc without a null check.
    m_bloc = createModelsBlocBase();
    connect(m_bloc.get(), &ListModelBlocBase::stateChanged, this, [this] { showContent(buildForState()); });
    BaseAppBarFragment::initEventBus();
    m_needRefresh = eventbus().listen<NeedRefreshEvent>(this, [this](const NeedRefreshEvent& event) {
        // The event's filters are merged only while mounted, but the reload below runs either way.
        // insert replaces an equal key and leaves the others: {a: 1, b: 2} with {b: 3} becomes {a:
        // 1, b: 3}.
        if (mounted() && event.filters) {
            for (auto it = event.filters->cbegin(); it != event.filters->cend(); ++it)
                m_bloc->additiveFilters().insert(it.key(), it.value());
        }
        filtersChanged();
    });
    cleanFilters();
    m_bloc->post(ListModelEvent::fetch(-1, true, false));
}

void BaseFragmentStateListBase::doneEventBus() {
    // BaseState tears down only what was set up, so the model exists here. It is closed now but
    // destroyed with the page.
    m_bloc->close();
    m_needRefresh.cancel();
    BaseAppBarFragment::doneEventBus();
}
